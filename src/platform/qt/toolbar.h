// The toolbar: a row of picture buttons made from button records, driven by the three
// toolbar messages (enable a button, set a check button's state, ask whether a button is
// enabled) and telling its parent of clicks and presses.
#pragma once

#include <map>
#include <span>

#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QToolBar>

class QAction;

// One slot of a toolbar, left to right.
struct ButtonRecord {
    int Image = -1;   // index into the picture strip; -1 for a separator
    int Command = 0;  // the command a click sends; 0 for a separator
    int State = 4;    // 4 enabled
    int Style = 0;    // 0 push button, 1 separator, 2 check button
};
inline constexpr int ButtonEnabled = 4;
inline constexpr int StylePush = 0;
inline constexpr int StyleSeparator = 1;
inline constexpr int StyleCheck = 2;

class Toolbar : public QToolBar {
    Q_OBJECT
  public:
    Toolbar(QWidget* parent, int controlId);

    void EnableButton(int command, bool enable);  // disabled buttons send no command
    void SetCheck(int command, bool down);        // a check button stays as set
    bool IsButtonEnabled(int command) const;
    QAction* Action(int command) const;
    int ControlId() const { return m_controlId; }

    // Builds the buttons; false when a record names a picture the strip lacks.
    bool AddButtons(const QPixmap& strip, int pictures, std::span<const ButtonRecord> records);

  signals:
    void Command(int command);                 // an enabled button was clicked
    void Pressed(int controlId, int command);  // a button was pressed, enabled or not

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int m_controlId;
    std::map<int, QAction*> m_actions;
};

// Creates a toolbar for parent from pictures of 16 x 15 pixels side by side in strip. Returns
// nullptr when it cannot be made.
Toolbar* CreateToolbar(QWidget* parent, int controlId, int pictures, const QPixmap& strip,
                       std::span<const ButtonRecord> records);

// The picture strips Vaskor draws for its toolbars: ids::BmpMainToolbar (9 pictures) and
// ids::BmpFileViewToolbar (9), in the colours of palette (the application's when none is
// given). Returns a null pixmap for any other id.
QPixmap ToolbarStrip(int bitmapId, const QPalette& palette);
QPixmap ToolbarStrip(int bitmapId);
// Vaskor's application icon, the one the desktop shows for it: a magnifier over a page.
QIcon VaskorIcon();
