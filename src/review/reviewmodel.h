// The review's files and their changes as the review window's tree shows them: a row per file
// (its path, its number of changes or why it cannot take them, a check box) and below it a row
// per change (its line, the line's text once read, a check box). The files with their check
// marks are the model's own: what Replace writes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

#include "fileview/engine/replacereview.h"

class ReviewModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { PathColumn, ChangesColumn, ColumnCount };

    // Paths are shown from directory on (the directory the listed files share), whole
    // elsewhere.
    explicit ReviewModel(std::string directory, QObject* parent = nullptr);

    // Moves files to the end of the list.
    void Append(std::vector<ReviewedFile>& files);
    const std::vector<ReviewedFile>& Files() const { return m_files; }

    // The file of a row and the change of a change's row (-1 on a file's row); -1 for none.
    int FileOf(const QModelIndex& index) const;
    int ChangeOf(const QModelIndex& index) const;
    QModelIndex FileIndex(int file, int column = PathColumn) const;
    QModelIndex ChangeIndex(int file, int change) const;

    // The texts of the lines of a file's changes, one per change, once its text was read.
    void SetLineTexts(int file, std::vector<QString> texts);
    bool HasLineTexts(int file) const;

    // Checks or unchecks every change of every file that can take them.
    void CheckAll(bool checked);

    // The counts the window shows: changes listed and checked, files listed and to be written.
    std::size_t ChangeCount() const;
    std::size_t CheckedCount() const;
    std::size_t FilesToWrite() const;

    // The path a file's row shows.
    QString ShownPath(int file) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  signals:
    // A check mark of file changed (-1: of every file).
    void ChecksChanged(int file);

  private:
    QVariant FileData(int file, int column, int role) const;
    QVariant ChangeData(int file, int change, int column, int role) const;
    Qt::CheckState FileCheckState(const ReviewedFile& file) const;
    void SetFileChecked(int file, bool checked);
    void SetChangeChecked(int file, int change, bool checked);
    void FileRowsChanged(int file);

    std::string m_directory;  // with its trailing "/"
    std::vector<ReviewedFile> m_files;
    std::vector<std::vector<QString>> m_lineTexts;  // by file; empty until read
};
