// The one way Vaskor shows a message box and the one way it runs a modal dialog, so that tests
// can answer both from a script and read what was shown.
#pragma once

#include <functional>

#include <QString>

#include "search/host.h"

class QDialog;
class QWidget;

// The buttons and icons of a message box, combined as the flags of the platform call.
namespace mb {
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned YesNoCancel = 0x03;
inline constexpr unsigned YesNo = 0x04;
inline constexpr unsigned ButtonMask = 0x0F;
inline constexpr unsigned IconStop = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconExclamation = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned IconMask = 0xF0;
}  // namespace mb

// What a message box shows.
struct MessageBoxRequest {
    QWidget* Owner = nullptr;
    QString Caption;
    QString Text;
    BoxIcon Icon = BoxIcon::None;
    unsigned Buttons = mb::Ok;  // one of the button values of mb
};

// Shows a modal message box and returns the id of the button that closed it (ids::IdOk,
// ids::IdCancel, ids::IdYes, ids::IdNo). With an answerer installed, the answerer is asked
// instead and its answer returned.
int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);
BoxIcon IconOfFlags(unsigned flags);

// Runs dialog modally and returns its result (QDialog::done's value). With an answerer
// installed, the dialog is shown without a nested loop and the answerer works it (fills fields,
// clicks buttons); the result is the dialog's own when the answerer closed it, else the
// answerer's.
int RunModalDialog(QDialog& dialog);

using MessageBoxAnswerer = std::function<int(const MessageBoxRequest&)>;
using DialogAnswerer = std::function<int(QDialog&)>;
// Installs an answerer for every following box or dialog; an empty function removes it.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
void SetDialogAnswerer(DialogAnswerer answerer);
