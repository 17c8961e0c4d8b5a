// Drawing the File Info List's columns at its tab stops, and measuring texts for the engine.
#include "app/fileinfolist.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

constexpr int HandleRole = Qt::UserRole + 1;

quint64 Packed(RecordHandle handle) {
    return quint64(handle.Generation) << 32 | handle.Slot;
}

RecordHandle Unpacked(quint64 value) {
    return RecordHandle{std::uint32_t(value), std::uint32_t(value >> 32)};
}

// Paints a line's columns: each tab moves to the next stop right of the text so far.
class TabStopDelegate : public QStyledItemDelegate {
  public:
    TabStopDelegate(const FileInfoListBox* list) : QStyledItemDelegate(nullptr), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        DrawColumns(*painter, opt.rect, text, opt.fontMetrics);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        size.setWidth(ColumnsWidth(text, option.fontMetrics) + 4);
        return size;
    }

  private:
    // Where the column after a tab begins: its own stop, or, when the text before it ran past
    // that stop (fonts whose digits are wider than their average letter), just after that text.
    int NextStop(int column, int x, const QFontMetrics& fm) const {
        const std::vector<int>& stops = m_list->TabStops();
        const int gap = fm.horizontalAdvance(QLatin1Char(' '));
        if (column - 1 < int(stops.size())) return qMax(stops[column - 1], x + gap);
        const int tabWidth = fm.averageCharWidth() * 8;
        return (x / tabWidth + 1) * tabWidth;
    }

    int ColumnsWidth(const QString& text, const QFontMetrics& fm) const {
        int x = 0;
        const QStringList columns = text.split(QLatin1Char('\t'));
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0) x = NextStop(i, x, fm);
            x += fm.horizontalAdvance(columns[i]);
        }
        return x;
    }

    void DrawColumns(QPainter& p, const QRect& rect, const QString& text,
                     const QFontMetrics& fm) const {
        int x = 0;
        const QStringList columns = text.split(QLatin1Char('\t'));
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0) x = NextStop(i, x, fm);
            const QRect cell(rect.left() + 2 + x, rect.top(), rect.width(), rect.height());
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columns[i]);
            x += fm.horizontalAdvance(columns[i]);
        }
    }

    const FileInfoListBox* m_list;
};

}  // namespace

QString DecodeText(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

FileInfoListBox::FileInfoListBox(QWidget* parent, const FoundFileTable& table)
    : QListWidget(parent), m_table(table) {
    setItemDelegate(new TabStopDelegate(this));
    itemDelegate()->setParent(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true);
}

void FileInfoListBox::SetTabStops(std::vector<int> pixels) {
    m_tabStops = std::move(pixels);
    viewport()->update();
}

bool FileInfoListBox::AddLine(const std::string& line, const FoundFileRecord&,
                              RecordHandle handle) {
    auto* item = new QListWidgetItem(DecodeText(line));
    item->setData(HandleRole, QVariant::fromValue(Packed(handle)));
    addItem(item);  // the list owns the item
    return true;
}

// Emptying the list is no selection change of the user's (the list box sends none either).
void FileInfoListBox::Clear() {
    const bool blocked = blockSignals(true);
    clear();
    blockSignals(blocked);
}

RecordHandle FileInfoListBox::Handle(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? Unpacked(it->data(HandleRole).value<quint64>()) : RecordHandle{};
}

const FoundFileRecord* FileInfoListBox::Record(int row) const {
    return m_table.Lookup(Handle(row));
}

bool FileInfoListBox::EntryDisabled(int row) const {
    const QListWidgetItem* it = item(row);
    return it && ::EntryDisabled(it->text().left(1).toStdString());
}

void FileInfoListBox::SetEntryDisabled(int row, bool disabled) {
    QListWidgetItem* it = item(row);
    if (!it || it->text().isEmpty()) return;
    QString line = it->text();
    line[0] = QLatin1Char(disabled ? DisabledMark : EnabledMark);
    it->setText(line);
}

int FileInfoListBox::SelectedRow() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

int ListWidthMeasure::TextWidth(const std::string& text) const {
    return m_list->fontMetrics().horizontalAdvance(DecodeText(text));
}

int ListWidthMeasure::AvailableWidth() const {
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return m_list->viewport()->width() - (m_list->verticalScrollBar()->isVisible() ? 0 : scrollBar);
}

int ListWidthMeasure::AverageCharWidth() const {
    return qMax(1, m_list->fontMetrics().averageCharWidth());
}

int LabelWidthMeasure::TextWidth(const std::string& text) const {
    return m_label->fontMetrics().horizontalAdvance(DecodeText(text));
}

int LabelWidthMeasure::AvailableWidth() const {
    return m_label->contentsRect().width();
}

int LabelWidthMeasure::AverageCharWidth() const {
    return qMax(1, m_label->fontMetrics().averageCharWidth());
}
