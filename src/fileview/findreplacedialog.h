// FileView's modeless Find (1540) and Replace (1541) dialogs: the find and replace texts with
// their histories, the options, and the buttons that ask FileView for a search or a
// replacement. The dialog keeps the histories and the regular option in the FindReplaceState it
// is given; the searching is FileView's.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "search/findreplace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FindReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    enum Kind { Find, Replace };

    // The Find dialog starts with the state's find text, options and direction; the Replace
    // dialog with its find and replace texts, the options off, Confirm Every File Save on and
    // Review Changes First as reviewChanges (the setting). regular is the main window's Regular
    // option, which the regular box starts with.
    FindReplaceDialog(QWidget* owner, Kind kind, FindReplaceState& state, bool regular,
                      bool reviewChanges = false);

    bool IsReplace() const { return m_kind == Replace; }
    QWidget* Control(int id) const;
    // The texts and options as they stand; the Replace dialog always searches down.
    FindRequest Request() const;
    // "Confirm Every File &Save" (1004), for Replace All Files.
    bool ConfirmEverySave() const;
    // "Re&view changes first" (1005): Replace All Files shows every change before it writes.
    bool ReviewChanges() const;
    // The status line (1003) of the Replace dialog.
    void SetStatus(const QString& text);

  signals:
    // Find Next, Replace, Replace All or Replace All Files was pressed; the texts are in the
    // histories and the regular option in the state already.
    void Pressed(SearchAction action);
    void ReplaceAllFilesPressed();
    // The user checked or unchecked Review Changes First.
    void ReviewChangesToggled(bool on);
    void HelpRequested();

  private:
    QComboBox* TextBox(int id, QLineEdit*& field, const std::string& text,
                       const std::vector<std::string>& history);
    QPushButton* Button(const char* text, int id);
    QLayout* BuildOptions(bool regular, bool reviewChanges);
    void Press(SearchAction action);
    // Puts the find text (and unless findOnly the replace text) into its history and takes the
    // regular option. Returns false, taking nothing, while there is no find text.
    bool TakeTexts(bool findOnly = false);
    void EnableButtons();

    Kind m_kind;
    FindReplaceState& m_state;
    QComboBox* m_findWhat = nullptr;
    QComboBox* m_replaceWith = nullptr;
    QLineEdit* m_findField = nullptr;     // 1152
    QLineEdit* m_replaceField = nullptr;  // 1153
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_regular = nullptr;
    QCheckBox* m_confirmEverySave = nullptr;
    QCheckBox* m_reviewChanges = nullptr;
    QRadioButton* m_down = nullptr;
    QLabel* m_status = nullptr;
    std::vector<QPushButton*> m_needText;  // enabled only while there is a find text
};
