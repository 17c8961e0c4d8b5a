// The review's tree model. A file's row has internal id 0; a change's row the number of its
// file plus one, so that its parent is found without a table.
#include "review/reviewmodel.h"

#include <algorithm>

#include <QFont>

#include "ui/displaytext.h"

ReviewModel::ReviewModel(std::string directory, QObject* parent)
    : QAbstractItemModel(parent), m_directory(std::move(directory)) {
    if (!m_directory.empty() && m_directory.back() != '/') m_directory += '/';
}

void ReviewModel::Append(std::vector<ReviewedFile>& files) {
    if (files.empty()) return;
    const int first = int(m_files.size());
    beginInsertRows({}, first, first + int(files.size()) - 1);
    for (ReviewedFile& file : files) m_files.push_back(std::move(file));
    m_lineTexts.resize(m_files.size());
    endInsertRows();
    files.clear();
}

int ReviewModel::FileOf(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    return index.internalId() == 0 ? index.row() : int(index.internalId()) - 1;
}

int ReviewModel::ChangeOf(const QModelIndex& index) const {
    return index.isValid() && index.internalId() != 0 ? index.row() : -1;
}

QModelIndex ReviewModel::FileIndex(int file, int column) const {
    return file >= 0 && file < int(m_files.size()) ? createIndex(file, column, quintptr(0))
                                                   : QModelIndex();
}

QModelIndex ReviewModel::ChangeIndex(int file, int change) const {
    if (file < 0 || file >= int(m_files.size())) return {};
    if (change < 0 || change >= int(m_files[std::size_t(file)].Changes.size())) return {};
    return createIndex(change, PathColumn, quintptr(file) + 1);
}

void ReviewModel::SetLineTexts(int file, std::vector<QString> texts) {
    m_lineTexts[std::size_t(file)] = std::move(texts);
    const int changes = rowCount(FileIndex(file));
    if (changes > 0) emit dataChanged(ChangeIndex(file, 0), ChangeIndex(file, changes - 1));
}

bool ReviewModel::HasLineTexts(int file) const {
    return !m_lineTexts[std::size_t(file)].empty();
}

void ReviewModel::CheckAll(bool checked) {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        ReviewedFile& file = m_files[i];
        if (!file.Refusal.empty()) continue;
        file.Checked = checked;
        for (ReviewChange& change : file.Changes) change.Checked = checked;
    }
    if (m_files.empty()) return;
    emit dataChanged(FileIndex(0), FileIndex(int(m_files.size()) - 1, ChangesColumn));
    for (int i = 0; i < int(m_files.size()); ++i) {
        const int changes = rowCount(FileIndex(i));
        if (changes > 0) emit dataChanged(ChangeIndex(i, 0), ChangeIndex(i, changes - 1));
    }
    emit ChecksChanged(-1);
}

std::size_t ReviewModel::ChangeCount() const {
    std::size_t count = 0;
    for (const ReviewedFile& file : m_files) count += file.Changes.size();
    return count;
}

std::size_t ReviewModel::CheckedCount() const {
    std::size_t count = 0;
    for (const ReviewedFile& file : m_files)
        if (file.ToWrite()) count += std::size_t(file.CheckedCount());
    return count;
}

std::size_t ReviewModel::FilesToWrite() const {
    return std::size_t(std::count_if(m_files.begin(), m_files.end(),
                                     [](const ReviewedFile& file) { return file.ToWrite(); }));
}

QString ReviewModel::ShownPath(int file) const {
    const std::string& path = m_files[std::size_t(file)].Path;
    if (!m_directory.empty() && path.compare(0, m_directory.size(), m_directory) == 0)
        return DecodeName(std::string_view(path).substr(m_directory.size()));
    return DecodeName(path);
}

QModelIndex ReviewModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= ColumnCount || row < 0) return {};
    if (!parent.isValid())
        return row < int(m_files.size()) ? FileIndex(row, column) : QModelIndex();
    if (parent.internalId() != 0) return {};
    const ReviewedFile& file = m_files[std::size_t(parent.row())];
    if (row >= int(file.Changes.size())) return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex ReviewModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    return FileIndex(int(child.internalId()) - 1);
}

int ReviewModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(m_files.size());
    if (parent.internalId() != 0 || parent.column() != PathColumn) return 0;
    return int(m_files[std::size_t(parent.row())].Changes.size());
}

int ReviewModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int file = FileOf(index);
    const int change = ChangeOf(index);
    return change < 0 ? FileData(file, index.column(), role)
                      : ChangeData(file, change, index.column(), role);
}

// A file's row: its path with a check box; its number of changes, those checked when not all
// are, or why it cannot take them.
QVariant ReviewModel::FileData(int index, int column, int role) const {
    const ReviewedFile& file = m_files[std::size_t(index)];
    if (column == PathColumn) {
        if (role == Qt::DisplayRole) return ShownPath(index);
        if (role == Qt::CheckStateRole) return FileCheckState(file);
        if (role == Qt::ToolTipRole) return DecodeName(file.Path);
        return {};
    }
    if (role == Qt::FontRole && !file.Refusal.empty()) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    if (role == Qt::ToolTipRole && !file.Refusal.empty()) return DecodeText(file.Refusal);
    if (role != Qt::DisplayRole) return {};
    if (!file.Refusal.empty()) return QStringLiteral("Not replaced: ") + DecodeText(file.Refusal);
    const int total = int(file.Changes.size());
    const int checked = file.Checked ? file.CheckedCount() : 0;
    if (checked == total) return QString::number(total);
    return QStringLiteral("%1 of %2").arg(checked).arg(total);
}

// A change's row: its line, and the line's text once the file was read.
QVariant ReviewModel::ChangeData(int file, int change, int column, int role) const {
    if (column != PathColumn) return {};
    const ReviewedFile& f = m_files[std::size_t(file)];
    const ReviewChange& c = f.Changes[std::size_t(change)];
    if (role == Qt::CheckStateRole) return c.Checked && f.Checked ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    QString text = QStringLiteral("Line %1").arg(c.Line);
    const std::vector<QString>& lines = m_lineTexts[std::size_t(file)];
    if (std::size_t(change) < lines.size())
        text += QStringLiteral(": ") + lines[std::size_t(change)];
    return text;
}

Qt::CheckState ReviewModel::FileCheckState(const ReviewedFile& file) const {
    const int checked = file.Checked && file.Refusal.empty() ? file.CheckedCount() : 0;
    if (checked == 0) return Qt::Unchecked;
    return checked == int(file.Changes.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

// A file's box checks or unchecks all its changes; a change's box checked makes its file one
// to write again.
bool ReviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
    const bool checked = value.toInt() != Qt::Unchecked;
    const int file = FileOf(index);
    if (ChangeOf(index) < 0)
        SetFileChecked(file, checked);
    else
        SetChangeChecked(file, ChangeOf(index), checked);
    FileRowsChanged(file);
    emit ChecksChanged(file);
    return true;
}

void ReviewModel::SetFileChecked(int index, bool checked) {
    ReviewedFile& file = m_files[std::size_t(index)];
    file.Checked = checked;
    for (ReviewChange& change : file.Changes) change.Checked = checked;
}

void ReviewModel::SetChangeChecked(int index, int change, bool checked) {
    ReviewedFile& file = m_files[std::size_t(index)];
    // A file unchecked as a whole had its changes unchecked with it: checking one of them
    // writes that one alone.
    if (checked) file.Checked = true;
    file.Changes[std::size_t(change)].Checked = checked;
}

void ReviewModel::FileRowsChanged(int file) {
    emit dataChanged(FileIndex(file), FileIndex(file, ChangesColumn));
    const int changes = rowCount(FileIndex(file));
    if (changes > 0) emit dataChanged(ChangeIndex(file, 0), ChangeIndex(file, changes - 1));
}

Qt::ItemFlags ReviewModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ReviewedFile& file = m_files[std::size_t(FileOf(index))];
    if (index.column() == PathColumn && file.Refusal.empty()) flags |= Qt::ItemIsUserCheckable;
    if (ChangeOf(index) >= 0 || file.Changes.empty()) flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == PathColumn ? QStringLiteral("File") : QStringLiteral("Changes");
}
