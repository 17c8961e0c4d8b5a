// The Browse Directories dialog and the drive list of the Directory box.
#include "dialogs/browsedirs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

#include "dialogs/common.h"
#include "platform/ascii.h"
#include "platform/dirlist.h"
#include "platform/mounts.h"
#include "platform/paths.h"
#include "platform/qt/dialogunits.h"
#include "platform/qt/drives.h"
#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "ui/displaytext.h"
#include "vaskor_ids.h"

namespace {

constexpr int kPathRole = Qt::UserRole;

// The directory list: the path's directories each indented under the one above, without the
// branch marks of a tree, since nothing in it folds.
class DirectoryList : public QTreeWidget {
  protected:
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
};

std::string PathOf(const QTreeWidgetItem* item) {
    const QByteArray bytes = item->data(0, kPathRole).toByteArray();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The visible sub-directories of dir, sorted as a directory listing reads best: letters
// folded, then exactly.
std::vector<std::string> SubDirectories(const std::string& dir) {
    DirListing listing;
    ReadDirListing(dir, listing);
    std::vector<std::string> names;
    for (const DirEntry& entry : listing.Entries)
        if (entry.Kind == EntryKind::Directory) names.push_back(entry.Name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = AsciiLower(a), lb = AsciiLower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

QPushButton* Button(QDialogButtonBox* box, const char* text, int id,
                    QDialogButtonBox::ButtonRole role) {
    return Tag(box->addButton(QString::fromLatin1(text), role), id);
}

}  // namespace

BrowseDirectoriesDialog::BrowseDirectoriesDialog(QWidget* owner, const std::string& startDirectory,
                                                 std::vector<std::string> drives)
    : QDialog(owner),
      m_mountPoints(std::move(drives)),
      m_driveDirectories(DriveDirectories(m_mountPoints, startDirectory)),
      m_open(startDirectory),
      m_chosen(startDirectory) {
    setWindowTitle(QStringLiteral("Browse Directories"));
    const DialogUnits units = UnitsOfFont(font());
    m_list = Tag(new DirectoryList, ids::CtlBrowseDirectories);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setIndentation(units.X(6));
    m_list->setMinimumSize(units.X(110), units.Y(70));
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Open(PathOf(item)); });
    auto* listLabel = new QLabel(QStringLiteral("&Directories"));
    listLabel->setBuddy(m_list);
    m_drives = Tag(new QComboBox, ids::CtlBrowseDrives);
    for (const std::string& point : m_mountPoints) m_drives->addItem(DecodeName(point));
    connect(m_drives, &QComboBox::activated, this, &BrowseDirectoriesDialog::DriveChosen);
    auto* driveLabel = Tag(new QLabel(QStringLiteral("Dri&ve")), ids::CtlBrowseDriveLabel);
    driveLabel->setBuddy(m_drives);
    auto* buttons = new QDialogButtonBox(Qt::Vertical);
    Button(buttons, "&Select", ids::IdOk, QDialogButtonBox::AcceptRole)->setDefault(true);
    Button(buttons, "&Cancel", ids::IdCancel, QDialogButtonBox::RejectRole);
    QPushButton* help = Button(buttons, "&Help", ids::CtlBrowseHelp, QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &BrowseDirectoriesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { WinHelp(this, HelpCommand::Context, ids::CmdBrowseDirectories); });
    auto* grid = new QGridLayout(this);
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(m_list, 1, 0);
    grid->addWidget(driveLabel, 2, 0);
    grid->addWidget(m_drives, 3, 0);
    grid->addWidget(buttons, 1, 1, 3, 1, Qt::AlignTop);
    Fill();
    resize(sizeHint());
    m_list->setFocus();
}

QTreeWidgetItem* BrowseDirectoriesDialog::AddItem(QTreeWidgetItem* parent, const std::string& path,
                                                  const std::string& name, bool open) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_list);
    item->setText(0, DecodeName(name));
    item->setData(0, kPathRole, QByteArray(path.data(), qsizetype(path.size())));
    item->setIcon(0, style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirIcon));
    return item;
}

// The open directory's ancestors, each the child of the one above, and its sub-directories.
void BrowseDirectoriesDialog::Fill() {
    m_list->clear();
    QTreeWidgetItem* item = AddItem(nullptr, "/", "/", true);
    std::string path;
    std::size_t start = 1;
    while (start < m_open.size()) {
        std::size_t end = m_open.find('/', start);
        if (end == std::string::npos) end = m_open.size();
        const std::string name = m_open.substr(start, end - start);
        path += "/" + name;
        item = AddItem(item, path, name, true);
        start = end + 1;
    }
    QTreeWidgetItem* open = item;
    for (const std::string& name : SubDirectories(m_open))
        AddItem(open, JoinPath(m_open, name), name, false);
    m_list->expandAll();
    m_list->setCurrentItem(open);
    m_list->scrollToItem(open);
    const int drive = DriveIndexOf(m_mountPoints, m_open);
    const QSignalBlocker block(m_drives);
    m_drives->setCurrentIndex(drive);
}

bool BrowseDirectoriesDialog::Open(const std::string& dir) {
    if (!CanEnterDirectory(dir)) {
        QApplication::beep();
        return false;
    }
    m_open = dir;
    const int drive = DriveIndexOf(m_mountPoints, dir);
    if (drive >= 0) m_driveDirectories[std::size_t(drive)] = dir;
    Fill();
    return true;
}

void BrowseDirectoriesDialog::DriveChosen(int index) {
    if (index < 0 || std::size_t(index) >= m_driveDirectories.size()) return;
    if (!Open(m_driveDirectories[std::size_t(index)])) Open(m_mountPoints[std::size_t(index)]);
    m_list->setFocus();
}

void BrowseDirectoriesDialog::accept() {
    const QTreeWidgetItem* item = m_list->currentItem();
    const std::string chosen = item ? PathOf(item) : m_open;
    if (!CanEnterDirectory(chosen)) {
        QApplication::beep();
        return;
    }
    m_chosen = chosen;
    QDialog::accept();
}

// Enter in the list opens the highlighted directory, as a double click does, instead of
// ending the dialog.
bool BrowseDirectoriesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            Open(PathOf(m_list->currentItem()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<std::string> BrowseDirectories(QWidget* owner, const std::string& currentDirectory) {
    BrowseDirectoriesDialog dialog(owner, currentDirectory, ListDrives());
    CenterDialog(&dialog, 0);
    if (RunModalDialog(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

void ListDriveDirectories(QComboBox* box, const std::string& currentDirectory) {
    for (const std::string& dir : DriveDirectories(currentDirectory))
        box->addItem(DecodeText(dir));
}
