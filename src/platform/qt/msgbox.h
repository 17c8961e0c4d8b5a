// The one way Vaskor shows a message box and the one way it runs a modal dialog, so that tests
// can answer both from a script and read what was shown.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "base/display.h"
#include "platform/testseam.h"

class QDialog;

// The buttons and icons of a message box, combined as the flags of the platform call.
namespace mb {
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned AbortRetryIgnore = 0x02;
inline constexpr unsigned YesNoCancel = 0x03;
inline constexpr unsigned YesNo = 0x04;
inline constexpr unsigned ButtonMask = 0x0F;
inline constexpr unsigned IconStop = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconExclamation = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned IconMask = 0xF0;
inline constexpr unsigned DefButton2 = 0x100;  // the second button is the default (No of Yes/No)
}  // namespace mb

// What a message box shows.
struct MessageBoxRequest {
    QWidget* Owner = nullptr;
    QString Caption;
    QString Text;
    BoxIcon Icon = BoxIcon::None;
    unsigned Buttons = mb::Ok;  // one of the button values of mb
    bool SecondIsDefault = false;  // mb::DefButton2
    QString CheckText;             // a check box of this text under the message; "" for none
};

// How a message box was closed.
struct MessageBoxResult {
    int Answer = 0;        // the button's id, as MessageBox returns it
    bool Escaped = false;  // closed with Esc or the close button of its frame
    bool Checked = false;  // its check box was ticked
};

// Shows a modal message box and returns the id of the button that closed it (ids::IdOk,
// ids::IdCancel, ids::IdYes, ids::IdNo, ids::IdAbort, ids::IdRetry, ids::IdIgnore). While an
// AnswerScript is installed, the script answers instead.
int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);
// The same; escaped tells whether the user closed the box with Esc (the answer is then the
// button Esc stands for: Cancel, else No, else OK).
int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags,
               bool& escaped);
// The same for a request with a check box.
MessageBoxResult MessageBox(const MessageBoxRequest& request);
BoxIcon IconOfFlags(unsigned flags);

// Runs dialog modally and returns its result (QDialog::done's value). A dialog of a fixed size
// has no minimise or maximise button, as a message box has none. While an AnswerScript is
// installed, the dialog is shown without a nested loop and the script's next answer works it
// (fills fields, clicks buttons); the result is the dialog's own when the answer closed it,
// else the answer's.
int RunModalDialog(QDialog& dialog);

using DialogAnswer = std::function<int(QDialog&)>;

// Answers for the message boxes and modal dialogs that follow, for tests. Each kind has its own
// queue, consumed in order, so that a dialog whose answer asks a question that opens another
// dialog gets every answer where it belongs. Installed from construction to destruction, one
// at a time, for the thread that makes it, which is the GUI thread, where every box is shown
// (platform/testseam.h).
class AnswerScript : public ThreadSeam<AnswerScript> {
  public:
    struct Shown {
        MessageBoxRequest Request;
        QPointer<QWidget> Focus;  // the focus widget when the box was asked
        int Answer = 0;           // as queued: a button id or Escape
    };

    AnswerScript() : ThreadSeam(SeamKey{}) {}

    // An answer that closes the box with Esc.
    static constexpr int Escape = -1;
    // Added to a button's id: its check box is ticked before the button is pressed.
    static constexpr int Ticked = 0x10000;

    // The buttons that answer the next message boxes, or Escape; with none left a box is
    // answered OK.
    std::deque<int> Answers;
    // The answers of the next modal dialogs; with none left a dialog is accepted.
    std::deque<DialogAnswer> Dialogs;

    // Runs before each box is answered, as the box is shown.
    std::function<void(const MessageBoxRequest&)> OnBox;

    // What was asked, in order.
    std::vector<Shown> Boxes;
    QStringList DialogTitles;

    QString LastText() const { return Boxes.empty() ? QString() : Boxes.back().Request.Text; }

  private:
    friend MessageBoxResult MessageBox(const MessageBoxRequest&);
    friend int RunModalDialog(QDialog&);
    MessageBoxResult AnswerBox(const MessageBoxRequest& request);
    int AnswerDialog(QDialog& dialog);
};
