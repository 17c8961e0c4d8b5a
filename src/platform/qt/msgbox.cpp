// Message boxes and modal dialogs, shown by Qt or answered by a test's script.
#include "platform/qt/msgbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/accessible.h"
#include "platform/qt/screenfit.h"
#include "vaskor_ids.h"

namespace {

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
        case mb::AbortRetryIgnore:
            box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
            // Qt's own texts for these three have no mnemonic, as Yes and No have.
            box.button(QMessageBox::Abort)->setText(QStringLiteral("&Abort"));
            box.button(QMessageBox::Retry)->setText(QStringLiteral("&Retry"));
            box.button(QMessageBox::Ignore)->setText(QStringLiteral("&Ignore"));
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
}

// A box or dialog that cannot change its size has nothing to minimise or maximise: its frame
// offers the close button alone.
void WithoutSizeButtons(QWidget& window) {
    window.setWindowFlags((window.windowFlags() & ~Qt::WindowMinMaxButtonsHint) |
                          Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

bool FixedSize(QWidget& window) {
    if (window.layout()) window.layout()->activate();
    return window.minimumSize() == window.maximumSize();
}

// The button Esc stands for, as Qt's message box picks it: Cancel, else No, else Abort, else
// the only one.
int EscapeAnswer(unsigned buttons) {
    switch (buttons) {
        case mb::OkCancel:
        case mb::YesNoCancel:
            return ids::IdCancel;
        case mb::YesNo:
            return ids::IdNo;
        case mb::AbortRetryIgnore:
            return ids::IdAbort;
        default:
            return ids::IdOk;
    }
}

// A message box that tells whether Esc or the close button of its frame closed it.
class Box : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool Escaped = false;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool cancel = event->matches(QKeySequence::Cancel);
        QMessageBox::keyPressEvent(event);
        if (cancel && !isVisible()) Escaped = true;
    }
    // The box takes the close only where a button stands for Esc; the close is then an Esc.
    void closeEvent(QCloseEvent* event) override {
        QMessageBox::closeEvent(event);
        if (event->isAccepted()) Escaped = true;
    }
};

int IdOfButton(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Yes:
            return ids::IdYes;
        case QMessageBox::No:
            return ids::IdNo;
        case QMessageBox::Cancel:
            return ids::IdCancel;
        case QMessageBox::Abort:
            return ids::IdAbort;
        case QMessageBox::Retry:
            return ids::IdRetry;
        case QMessageBox::Ignore:
            return ids::IdIgnore;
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
    bool escaped = false;
    return MessageBox(owner, text, caption, flags, escaped);
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
               bool& escaped) {
    const MessageBoxResult result = MessageBox({owner, caption, text, IconOfFlags(flags),
                                                flags & mb::ButtonMask,
                                                (flags & mb::DefButton2) != 0, {}});
    escaped = result.Escaped;
    return result.Answer;
}

MessageBoxResult MessageBox(const MessageBoxRequest& request) {
    if (AnswerScript* script = AnswerScript::Installed()) return script->AnswerBox(request);
    Box box(QtIcon(request.Icon), request.Caption, request.Text, QMessageBox::NoButton,
            request.Owner);
    AddButtons(box, request.Buttons);
    if (request.SecondIsDefault && request.Buttons == mb::YesNo)
        box.setDefaultButton(QMessageBox::No);
    WithoutSizeButtons(box);
    QCheckBox* check = nullptr;
    if (!request.CheckText.isEmpty()) {
        check = new QCheckBox(request.CheckText);
        box.setCheckBox(check);
    }
    FitDialogToScreen(box);
    box.exec();
    return {IdOfButton(box.standardButton(box.clickedButton())), box.Escaped,
            check && check->isChecked()};
}

int RunModalDialog(QDialog& dialog) {
    FitDialogToScreen(dialog);
    if (FixedSize(dialog)) WithoutSizeButtons(dialog);
    NameControls(dialog);
    AnswerScript* script = AnswerScript::Installed();
    if (!script) return dialog.exec();
    dialog.setResult(0);
    dialog.show();
    dialog.activateWindow();
    const int answer = script->AnswerDialog(dialog);
    if (!dialog.isVisible()) return dialog.result();
    dialog.hide();
    return answer;
}

MessageBoxResult AnswerScript::AnswerBox(const MessageBoxRequest& request) {
    int answer = ids::IdOk;
    if (!Answers.empty()) {
        answer = Answers.front();
        Answers.pop_front();
    }
    Boxes.push_back({request, QApplication::focusWidget(), answer});
    if (OnBox) OnBox(request);
    if (answer == Escape) return {EscapeAnswer(request.Buttons), true, false};
    const bool ticked = (answer & Ticked) != 0 && !request.CheckText.isEmpty();
    return {answer & ~Ticked, false, ticked};
}

// The answer leaves the queue before it runs, so that the dialogs it opens take the next ones.
int AnswerScript::AnswerDialog(QDialog& dialog) {
    DialogTitles.push_back(dialog.windowTitle());
    if (Dialogs.empty()) {
        dialog.accept();
        return dialog.result();
    }
    const DialogAnswer answer = std::move(Dialogs.front());
    Dialogs.pop_front();
    return answer(dialog);
}
