// The two dialogs of FileView's Options menu: Tabs (341), which sets the tab length of both
// panes, and Set Context Size (359), which sets how many lines an excerpt shows above and below
// the chosen line. Their Help buttons ask FileView for help on the command that opened them.
#pragma once

#include <functional>

#include <QDialog>

class QCheckBox;
class QLineEdit;
class SpinControl;

class TabsDialog : public QDialog {
    Q_OBJECT
  public:
    // tabLength: the number the field starts with; OK stores the field's number into it.
    TabsDialog(QWidget* owner, int& tabLength);
    QWidget* Control(int id) const;
    SpinControl* Spin() const { return m_spin; }

    // OK: the field's whole non-negative number becomes the tab length and the dialog's
    // result; anything else beeps and keeps the dialog open.
    void accept() override;
    void reject() override;  // Cancel: the result is 0

  signals:
    void HelpRequested();

  private:
    int& m_tabLength;
    QLineEdit* m_field = nullptr;
    QCheckBox* m_insertSpaces = nullptr;
    SpinControl* m_spin = nullptr;
};

class ContextSizeDialog : public QDialog {
    Q_OBJECT
  public:
    // The fields start with the two counts; OK stores each valid one as it reads it.
    ContextSizeDialog(QWidget* owner, int& linesAbove, int& linesBelow);
    QWidget* Control(int id) const;

    // OK: each field must hold a whole number from 0 to 1023, else "Error in value(must be
    // less than 1024)." and that field gets the focus; the lines above are taken first.
    void accept() override;

  signals:
    void HelpRequested();

  private:
    bool Take(QLineEdit* field, int& value);

    int& m_linesAbove;
    int& m_linesBelow;
    QLineEdit* m_above = nullptr;
    QLineEdit* m_below = nullptr;
};

// Each runs its dialog through the modal-dialog function, owned by owner; help is called for
// the Help button. Tabs returns the new tab length, or 0 for Cancel (and for a length of 0).
int RunTabsDialog(QWidget* owner, int& tabLength, const std::function<void()>& help);
void RunContextSizeDialog(QWidget* owner, int& linesAbove, int& linesBelow,
                          const std::function<void()>& help);
