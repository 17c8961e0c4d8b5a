// The File Info List control: a list box whose lines are tab-separated columns drawn at its
// tab stops, each line carrying the handle of its found file's record in the table the list
// shows. It is the engine's FileInfoList sink and the found entries the application hands out;
// its entries can be dragged out as files. A row holds only its handle and its mark: its line
// is made from the record when the row is first shown, so that a list of hundreds of thousands
// of files fills at once and takes little memory.
#pragma once

#include <vector>

#include <QListView>

#include "filelist/listline.h"
#include "search/host.h"
#include "ui/foundentries.h"

class FileInfoModel;
class QMimeData;

class FileInfoListBox : public QListView, public FileInfoList, public FoundEntries {
    Q_OBJECT
  public:
    // table: the found-file table whose records the lines name; measure shortens the paths of
    // the lines to the list's width (nullptr: whole directories).
    FileInfoListBox(QWidget* parent, FoundFileTable& table, const WidthMeasure* measure = nullptr);
    void SetLineMeasure(const WidthMeasure* measure);

    // Tab stops in pixels from the left edge of a line.
    void SetTabStops(std::vector<int> pixels);
    const std::vector<int>& TabStops() const { return m_tabStops; }
    // Where the text of a column (0 the name, with its mark) begins in a line whose columns fit
    // their stops, in pixels from the line's left edge.
    int ColumnX(int column) const;
    // Where each column of line begins as the list draws it, and last where its text ends.
    std::vector<int> ColumnStarts(const QString& line) const;
    // A column of a line as the list draws it: the name (column 0) cut in the middle with "…"
    // where it is wider than the room before the Size column, so that the columns after it stay
    // under their headers; the others as they are.
    QString ShownColumn(const QStringList& columns, int column) const;
    // Whether the row's name is cut.
    bool NameCut(int row) const;
    // Whether the row's file was no longer there when last looked at (it is drawn grayed).
    bool EntryGone(int row) const;
    // The row's tooltip: its whole name when cut, and that the file is gone; "" for none.
    QString ToolTipOf(int row) const;

    // FileInfoList: the lines are the list's own, made from the records.
    bool AddLine(const std::string& line, const FoundFileRecord& record,
                 RecordHandle handle) override;
    void ShowLines() override;
    void Clear() override;
    bool WantsLineText() const override { return false; }

    // FoundEntries: the lines in list order; a disabled entry's line is marked "-".
    int EntryCount() const override { return count(); }
    RecordHandle Handle(int row) const override;
    FoundFileRecord* Record(int row) const override;
    bool EntryDisabled(int row) const override;
    // Marks the row's entry disabled or enabled; its line keeps its place and its record.
    void SetEntryDisabled(int row, bool disabled);
    // Makes every line again from its record, the path shortened by measure (none: the whole
    // directory); each entry keeps its mark.
    void RemakeLines(const IntlSettings& intl, const WidthMeasure* measure);
    // The same for one row.
    void RemakeLine(int row, const IntlSettings& intl, const WidthMeasure* measure);
    // The row's line made from its record as the clipboard takes it: the names' own characters,
    // not escaped as the list shows them; its text as shown when its record is gone.
    QString LineOf(int row, const IntlSettings& intl, const WidthMeasure* measure) const;
    // The row's line as the list shows it; empty for a row that does not exist.
    QString Text(int row) const;

    // The rows, as a list box counts, selects and removes them.
    int count() const;
    int currentRow() const;
    void setCurrentRow(int row);
    void RemoveRow(int row);
    // The selected row, or -1.
    int SelectedRow() const;
    // Where the row is drawn, in the viewport.
    QRect RowRect(int row) const;

    // The files of the rows' entries, as a drag carries them out: their URLs; nullptr for none.
    QMimeData* MimeDataOf(const std::vector<int>& rows) const;

  signals:
    void SelectionChanged();

  protected:
    void startDrag(Qt::DropActions supportedActions) override;

  private:
    int NameRoom() const;  // the width the Filename column's text has, in pixels

    FileInfoModel* m_model;
    std::vector<int> m_tabStops;
};

// Measures texts as the list draws them, for shortening paths to the list's width.
class ListWidthMeasure : public WidthMeasure {
  public:
    explicit ListWidthMeasure(const QAbstractItemView* list) : m_list(list) {}
    int TextWidth(const std::string& text) const override;
    int AvailableWidth() const override;  // client width less a vertical scroll bar
    int AverageCharWidth() const override;

  private:
    const QAbstractItemView* m_list;
};

// Measures texts for a label (the status line).
class LabelWidthMeasure : public WidthMeasure {
  public:
    explicit LabelWidthMeasure(const QWidget* label) : m_label(label) {}
    int TextWidth(const std::string& text) const override;
    int AvailableWidth() const override;
    int AverageCharWidth() const override;

  private:
    const QWidget* m_label;
};
