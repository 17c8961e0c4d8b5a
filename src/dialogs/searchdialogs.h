// The two dialogs of a search: Sub-Directory Level (390), which asks for the depth before a
// further pattern, and Find Results (360), which sums up a finished search.
#pragma once

#include <QDialog>

#include "search/host.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class SpinControl;

class SubDirLevelDialog : public QDialog {
    Q_OBJECT
  public:
    // depthMode 0 none, 1 all, 2 levels; level the number shown in the New Level field.
    SubDirLevelDialog(QWidget* owner, int depthMode, unsigned level);

    // The dialog's result: 0 none, -2 all, a level, or -1 for Cancel.
    bool UseForRest() const { return m_useForRest; }
    QWidget* Control(int id) const;
    SpinControl* Spin() const { return m_spin; }

    void accept() override;  // OK
    void reject() override;  // Cancel

  private:
    void ChooseMode(int mode);

    QRadioButton* m_modes[3] = {};
    QLineEdit* m_level = nullptr;
    SpinControl* m_spin = nullptr;
    QCheckBox* m_rest = nullptr;
    int m_mode = 0;
    bool m_useForRest = false;
};

// Asks the Sub-Directory Level question through the modal-dialog function. Returns the depth
// limit for the next pattern or -1 for Cancel; sets useForRest when the box was checked.
int AskSubDirectoryLevel(QWidget* owner, int depthMode, unsigned level, bool& useForRest);

class FindResultsDialog : public QDialog {
    Q_OBJECT
  public:
    FindResultsDialog(QWidget* owner, const SearchCounters& results);
    QString FieldText(int id) const;
};

// Shows Find Results over owner (horizontally centred on its frame, top below its caption
// and menu bar) through the modal-dialog function.
void ShowFindResults(QWidget* owner, const SearchCounters& results);

// The About box: the name Vaskor and version 2.0, closed with OK.
void ShowAboutBox(QWidget* owner);
