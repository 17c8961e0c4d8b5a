// The option dialogs of the Options menu: Sort Options (370), FileView Settings (367) and Set
// File Filter (304, FILETYPEDLGPROC). Each edits values in memory only; OK stores them,
// Cancel changes nothing.
#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "dialogs/common.h"
#include "filelist/sort.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class SpinControl;

// Sort Options, with the size of the list: the most files the found-file table holds (0 no
// limit), in a spin field.
class SortOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    SortOptionsDialog(QWidget* owner, const SortOptions& options, std::size_t listSize);
    SortOptions Options() const { return m_options; }
    std::size_t ListSize() const { return m_listSize; }
    void accept() override;

  private:
    QWidget* BuildListSize();

    SortOptions m_options;
    std::size_t m_listSize;
    QRadioButton* m_modes[4] = {};
    QCheckBox* m_ascending = nullptr;
    QCheckBox* m_across = nullptr;
    QLineEdit* m_size = nullptr;
    SpinControl* m_sizeSpin = nullptr;
};

struct ViewerSettings {
    int ViewerChoice = 400;  // ids 400 to 403
    int AskPolicy = 405;     // ids 405 to 407
    std::string EditorProgram;
};

class FileViewSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    // lastFile: the file FileView last took, whose associated program choice 401 names.
    FileViewSettingsDialog(QWidget* owner, const ViewerSettings& settings, std::string lastFile);
    ViewerSettings Settings() const { return m_settings; }
    void accept() override;

  private:
    void ChooseViewer(int id);

    ViewerSettings m_settings;
    std::string m_lastFile;
    QRadioButton* m_viewers[4] = {};
    QRadioButton* m_asks[3] = {};
    QLineEdit* m_path = nullptr;
};

// What Set File Filter edits.
struct FileFilter {
    std::string DefaultFileType = "*.txt";
    QStringList DefaultTypeList = {QStringLiteral("*.txt       "), QStringLiteral("*.c         "),
                                   QStringLiteral("*.c++       "), QStringLiteral("*.pas       "),
                                   QStringLiteral("*.bas       ")};
    std::vector<std::string> ExcludeList;
    bool ExcludeEnabled = false;
};

class FileFilterDialog : public QDialog {
    Q_OBJECT
  public:
    FileFilterDialog(QWidget* owner, const FileFilter& filter);
    FileFilter Filter() const { return m_filter; }
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void EnableExclude(bool on);
    void Add();
    void Delete();

    FileFilter m_filter;
    QComboBox* m_type = nullptr;
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QListWidget* m_list = nullptr;
};

// Adds text to the sorted list unless it holds it already (case aside); with limit entries
// the one that sorts last goes first. The added text is selected.
void AddToExcludeList(QListWidget* list, int limit, const QString& text);

// Each runs its dialog through the modal-dialog function and returns whether OK stored new
// values into the argument. helpContext is what the dialog's Help button opens.
bool RunSortOptions(QWidget* owner, SortOptions& options, std::size_t& listSize,
                    unsigned helpContext);
bool RunFileViewSettings(QWidget* owner, ViewerSettings& settings, const std::string& lastFile,
                         unsigned helpContext);
bool RunFileFilter(QWidget* owner, FileFilter& filter, unsigned helpContext);
