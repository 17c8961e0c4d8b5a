// Drawing the File Info List's columns at its tab stops, and measuring texts for the engine.
#include "app/fileinfolist.h"
#include "ui/displaytext.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QUrl>

#include <climits>

#include "platform/paths.h"
#include "ui/displaytext.h"

namespace {

constexpr int HandleRole = Qt::UserRole + 1;

quint64 Packed(RecordHandle handle) {
    return quint64(handle.Generation) << 32 | handle.Slot;
}

RecordHandle Unpacked(quint64 value) {
    return RecordHandle{std::uint32_t(value), std::uint32_t(value >> 32)};
}

// Paints a line's columns where the list lays them out.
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
        // A file that is no longer there is drawn as a disabled entry would be.
        const bool gone = m_list->EntryGone(index.row());
        painter->setPen(opt.palette.color(
            gone ? QPalette::Disabled : QPalette::Normal,
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QStringList columns = text.split(QLatin1Char('\t'));
        const std::vector<int> xs = m_list->ColumnStarts(text);
        for (int i = 0; i < columns.size(); ++i) {
            const QRect cell(opt.rect.left() + xs[i], opt.rect.top(), opt.rect.width(),
                             opt.rect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              m_list->ShownColumn(columns, i));
        }
        painter->restore();
    }

    // The tooltip of an entry: the whole name where the Filename column cuts it, and that the
    // file is gone where it is.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tip = m_list->ToolTipOf(index.row());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(event->globalPos(), tip, view);
        return true;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(m_list->ColumnStarts(index.data().toString()).back() + m_list->ColumnX(0));
        return size;
    }

  private:
    const FileInfoListBox* m_list;
};

// A list line as the list shows it: a control character of a name (a line feed, an escape)
// written as an escape, "\n" or "\x1b", so that it neither breaks the row nor draws as
// nothing; the tabs between the columns stay.
QString ShownLine(QString line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c == u'\t' || !(c < 0x20 || (c >= 0x7F && c <= 0x9F))) continue;
        const QString escape = c == u'\n'   ? QStringLiteral("\\n")
                               : c == u'\r' ? QStringLiteral("\\r")
                                            : QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        line.replace(i, 1, escape);
        i += escape.size() - 1;
    }
    return line;
}

}  // namespace

FileInfoListBox::FileInfoListBox(QWidget* parent, FoundFileTable& table)
    : QListWidget(parent), m_table(table) {
    setItemDelegate(new TabStopDelegate(this));
    itemDelegate()->setParent(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

int FileInfoListBox::ColumnX(int column) const {
    // A line's text stands a little right of its edge, as the list box draws it.
    constexpr int kMargin = 2;
    if (column <= 0 || m_tabStops.empty()) return kMargin;
    return kMargin + m_tabStops[std::min<std::size_t>(column, m_tabStops.size()) - 1];
}

// Each tab moves to the next stop right of the text so far: the column's own stop, or, when
// the text before it ran past that stop, just after that text.
std::vector<int> FileInfoListBox::ColumnStarts(const QString& line) const {
    const QFontMetrics fm = fontMetrics();
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    const int tabWidth = fm.averageCharWidth() * 8;
    std::vector<int> xs;
    int x = ColumnX(0);
    const QStringList columns = line.split(QLatin1Char('\t'));
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0 && i <= int(m_tabStops.size())) x = qMax(ColumnX(i), x + gap);
        if (i > int(m_tabStops.size())) x = (x / tabWidth + 1) * tabWidth;
        xs.push_back(x);
        x += fm.horizontalAdvance(ShownColumn(columns, i));
    }
    xs.push_back(x);
    return xs;
}

int FileInfoListBox::NameRoom() const {
    const int gap = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    return m_tabStops.empty() ? INT_MAX : ColumnX(1) - gap - ColumnX(0);
}

QString FileInfoListBox::ShownColumn(const QStringList& columns, int column) const {
    if (column != 0 || columns.isEmpty()) return columns.value(column);
    return fontMetrics().elidedText(columns[0], Qt::ElideMiddle, NameRoom());
}

bool FileInfoListBox::NameCut(int row) const {
    const QListWidgetItem* it = item(row);
    if (!it) return false;
    const QString name = it->text().section(QLatin1Char('\t'), 0, 0);
    return fontMetrics().horizontalAdvance(name) > NameRoom();
}

bool FileInfoListBox::EntryGone(int row) const {
    const FoundFileRecord* record = Record(row);
    return record && record->Gone;
}

QString FileInfoListBox::ToolTipOf(int row) const {
    const FoundFileRecord* record = Record(row);
    if (!record) return QString();
    QString tip;
    if (NameCut(row)) tip = ShownLine(DecodeText(record->FileName));
    if (record->Gone) {
        if (!tip.isEmpty()) tip += QLatin1Char('\n');
        tip += ShownLine(DecodeText(JoinPath(record->Directory, record->FileName))) +
               QStringLiteral(": the file is no longer there.");
    }
    return tip;
}

void FileInfoListBox::SetTabStops(std::vector<int> pixels) {
    m_tabStops = std::move(pixels);
    viewport()->update();
}

bool FileInfoListBox::AddLine(const std::string& line, const FoundFileRecord&,
                              RecordHandle handle) {
    auto* item = new QListWidgetItem(ShownLine(DecodeText(line)));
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

FoundFileRecord* FileInfoListBox::Record(int row) const {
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

QString FileInfoListBox::LineOf(int row, const IntlSettings& intl,
                                const WidthMeasure* measure) const {
    const FoundFileRecord* record = Record(row);
    if (!record) return item(row) ? item(row)->text() : QString();
    QString line = ShownLine(DecodeText(FormatListLine(*record, intl, measure)));
    if (EntryDisabled(row)) line[0] = QLatin1Char(DisabledMark);
    return line;
}

void FileInfoListBox::RemakeLine(int row, const IntlSettings& intl, const WidthMeasure* measure) {
    if (QListWidgetItem* it = item(row)) it->setText(LineOf(row, intl, measure));
}

void FileInfoListBox::RemakeLines(const IntlSettings& intl, const WidthMeasure* measure) {
    for (int row = 0; row < count(); ++row) item(row)->setText(LineOf(row, intl, measure));
}

QStringList FileInfoListBox::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* FileInfoListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    QList<QUrl> urls;
    for (const QListWidgetItem* it : items) {
        const FoundFileRecord* record = Record(row(it));
        // From the name's bytes as they are, whatever their encoding.
        if (record && !record->FileName.empty())
            urls << QUrl::fromEncoded(
                "file://" + QByteArray::fromStdString(JoinPath(record->Directory, record->FileName))
                                .toPercentEncoding("/"));
    }
    if (urls.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// A drag copies or links the files; it never takes the entry out of the list, and the file
// stays where it is.
void FileInfoListBox::startDrag(Qt::DropActions) {
    QMimeData* data = mimeData(selectedItems());
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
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
