// Placing dialogs, their controls, their standard buttons and their help contexts.
#include "dialogs/common.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/help.h"
#include "vaskor_ids.h"

void CenterDialog(QWidget* window, int top) {
    const QWidget* parent = window->parentWidget();
    QRect area;
    if (parent)
        area = QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    const QSize size = window->size();
    const int x = area.left() + (area.width() - size.width()) / 2;
    const int y = top != 0 ? top : area.top() + (area.height() - size.height()) / 2;
    window->move(x, y);
    window->update();
}

void SetHelpContext(QWidget& dialog, unsigned context) {
    dialog.setProperty("helpContext", context);
}

unsigned HelpContextOf(const QWidget* window) {
    return window ? window->property("helpContext").toUInt() : 0;
}

QWidget* DialogControl(const QDialog& dialog, int id) {
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w->property("ctlId").toInt() == id) return w;
    return nullptr;
}

QDialogButtonBox* OkCancelHelp(QDialog* dialog, const std::function<void()>& help) {
    auto* box = new QDialogButtonBox;
    Tag(box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), ids::IdOk)
        ->setDefault(true);
    Tag(box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), ids::IdCancel);
    QPushButton* helpButton = Tag(
        box->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole), ids::CtlHelpButton);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(helpButton, &QPushButton::clicked, dialog, help);
    return box;
}

QDialogButtonBox* StandardButtons(QDialog* dialog) {
    return OkCancelHelp(dialog,
                        [dialog] { WinHelp(dialog, HelpCommand::Context, HelpContextOf(dialog)); });
}
