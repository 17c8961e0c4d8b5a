// LineView (control 210, the Line List): a list box of the lines that hold the search text,
// each entry carrying its occurrence's line, column and length as item data. It is the
// scanner's Line List sink and draws its entries' tabs at the FileView tab length.
#pragma once

#include <QListWidget>

#include "search/linelist.h"

class LineView : public QListWidget, public LineListSink {
    Q_OBJECT
  public:
    explicit LineView(QWidget* parent);

    // One tab stop every `tabLength` characters of the list's font (a length of 0 counts as 1).
    void SetTabLength(int tabLength);
    int TabLength() const { return m_tabLength; }

    // The item data of row; false when the row does not exist (the list's error).
    bool Item(int row, LineListItem& item) const;
    // The item data of every row, in list order.
    std::vector<LineListItem> Items() const;
    // The selected row, or -1.
    int SelectedRow() const;
    // Selects row without notifying, as a program's selection does.
    void SelectRow(int row);

    void BeginEntries() override;
    bool Append(const std::string& entry, const LineListItem& item) override;

  signals:
    void EnterPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int m_tabLength = 4;
};

// An entry's bytes as text: UTF-8 when they are (a character cut where an entry of the
// longest length ends left out), else windows-1252. (A UTF-16 file's entries are UTF-8.)
QString EntryText(const std::string& entry);
// The text with each tab expanded to spaces up to the next multiple of tabLength (1 for 0).
QString ExpandTabs(const QString& text, int tabLength);
