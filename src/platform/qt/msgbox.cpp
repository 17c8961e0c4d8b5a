// Message boxes and modal dialogs, shown by Qt or answered by a test's script.
#include "platform/qt/msgbox.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include "vaskor_ids.h"

namespace {

MessageBoxAnswerer& BoxAnswerer() {
    static MessageBoxAnswerer answerer;
    return answerer;
}

DialogAnswerer& ModalAnswerer() {
    static DialogAnswerer answerer;
    return answerer;
}

QMessageBox::Icon QtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Stop:
            return QMessageBox::Critical;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::Exclamation:
            return QMessageBox::Warning;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

void AddButtons(QMessageBox& box, unsigned buttons) {
    switch (buttons) {
        case mb::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case mb::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case mb::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
}

int IdOfButton(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Yes:
            return ids::IdYes;
        case QMessageBox::No:
            return ids::IdNo;
        case QMessageBox::Cancel:
            return ids::IdCancel;
        default:
            return ids::IdOk;
    }
}

}  // namespace

BoxIcon IconOfFlags(unsigned flags) {
    switch (flags & mb::IconMask) {
        case mb::IconStop:
            return BoxIcon::Stop;
        case mb::IconQuestion:
            return BoxIcon::Question;
        case mb::IconExclamation:
            return BoxIcon::Exclamation;
        case mb::IconInformation:
            return BoxIcon::Information;
        default:
            return BoxIcon::None;
    }
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
    MessageBoxRequest request{owner, caption, text, IconOfFlags(flags), flags & mb::ButtonMask};
    if (BoxAnswerer()) return BoxAnswerer()(request);
    QMessageBox box(QtIcon(request.Icon), caption, text, QMessageBox::NoButton, owner);
    AddButtons(box, request.Buttons);
    box.exec();
    return IdOfButton(box.standardButton(box.clickedButton()));
}

int RunModalDialog(QDialog& dialog) {
    if (!ModalAnswerer()) return dialog.exec();
    dialog.setResult(0);
    dialog.show();
    dialog.activateWindow();
    const int answer = ModalAnswerer()(dialog);
    if (!dialog.isVisible()) return dialog.result();
    dialog.hide();
    return answer;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
    BoxAnswerer() = std::move(answerer);
}
void SetDialogAnswerer(DialogAnswerer answerer) {
    ModalAnswerer() = std::move(answerer);
}
