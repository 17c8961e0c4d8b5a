// The File Info List control: a list box whose lines are tab-separated columns drawn at its
// tab stops, each line carrying the found file's record. It is the engine's FileInfoList sink.
#pragma once

#include <vector>

#include <QListWidget>

#include "filelist/listline.h"
#include "search/host.h"

class FileInfoListBox : public QListWidget, public FileInfoList {
    Q_OBJECT
  public:
    explicit FileInfoListBox(QWidget* parent);

    // Tab stops in pixels from the left edge of a line.
    void SetTabStops(std::vector<int> pixels);
    const std::vector<int>& TabStops() const { return m_tabStops; }

    bool AddLine(const std::string& line, FoundFileRecord* record) override;
    void Clear() override;

    FoundFileRecord* Record(int row) const;
    // The selected row, or -1.
    int SelectedRow() const;

  private:
    std::vector<int> m_tabStops;
};

// Measures texts as the list draws them, for shortening paths to the list's width.
class ListWidthMeasure : public WidthMeasure {
  public:
    explicit ListWidthMeasure(const QListWidget* list) : m_list(list) {}
    int TextWidth(const std::string& text) const override;
    int AvailableWidth() const override;  // client width less a vertical scroll bar
    int AverageCharWidth() const override;

  private:
    const QListWidget* m_list;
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

// Text of the user: UTF-8, or Latin-1 where the bytes are not valid UTF-8.
QString DecodeText(const std::string& bytes);
