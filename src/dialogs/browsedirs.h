// Browse Directories (command 102): a dialog of Vaskor's own with a directory list and a drive
// list (the machine's mount points), which starts in the current directory and gives back the
// directory the user chose; and the Directory box's list of each drive's directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class BrowseDirectoriesDialog : public QDialog {
    Q_OBJECT
  public:
    // drives: the mount points to offer, in the system's order.
    BrowseDirectoriesDialog(QWidget* owner, const std::string& startDirectory,
                            std::vector<std::string> drives);

    // The directory the list shows open: its ancestors from "/" down, then its sub-directories.
    const std::string& OpenDirectory() const { return m_open; }
    // Opens dir as a double click on it does; false (and a beep) when it cannot be entered.
    bool Open(const std::string& dir);
    // The directory Select chose: the highlighted one.
    const std::string& Chosen() const { return m_chosen; }

    QTreeWidget* Directories() const { return m_list; }
    QComboBox* Drives() const { return m_drives; }

    void accept() override;  // Select

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fill();
    void DriveChosen(int index);
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const std::string& path,
                             const std::string& name, bool open);

    std::vector<std::string> m_mountPoints;
    std::vector<std::string> m_driveDirectories;  // each drive's directory, as it was left
    std::string m_open;
    std::string m_chosen;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_drives = nullptr;
};

// Shows Browse Directories over owner, starting in currentDirectory. Returns the directory
// chosen with Select, which the caller makes current, or nullopt for Cancel.
std::optional<std::string> BrowseDirectories(QWidget* owner, const std::string& currentDirectory);

// Adds the directory of every drive to box's list, in the system's order: currentDirectory
// for the drive it lies on, the mount point for every other.
void ListDriveDirectories(QComboBox* box, const std::string& currentDirectory);
