// The File Info List's rows and their lines made from the records when shown, drawing its
// columns at its tab stops, and measuring texts for the engine.
#include "app/fileinfolist.h"

#include <QAbstractListModel>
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
#include <optional>
#include <string>

#include "platform/intl.h"
#include "platform/paths.h"
#include "ui/displaytext.h"

namespace {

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

// A list line as the list shows it: each column's text as names are shown (a line feed or an
// escape in a name written "\n" or "\x1b"), so that it neither breaks the row nor draws as
// nothing; the tabs between the columns stay.
QString ShownLine(std::string_view line) {
    QStringList columns;
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        columns << DecodeName(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
        if (tab == std::string_view::npos) break;
        from = tab + 1;
    }
    return columns.join(QLatin1Char('\t'));
}

}  // namespace

// The rows of the list: each its record's handle, its mark, and its line once it was shown.
// Rows added by a fill are shown together at its end.
class FileInfoModel : public QAbstractListModel {
  public:
    FileInfoModel(QObject* parent, FoundFileTable& table, const WidthMeasure* measure)
        : QAbstractListModel(parent), m_table(table), m_measure(measure) {}

    struct Row {
        RecordHandle Handle;
        bool Disabled = false;
        bool Made = false;  // Line holds the line as shown
        QString Line;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return QVariant();
        return Text(index.row());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
    }

    // The rows a fill adds wait until it says they may be shown: the views learn of a batch
    // at once, the first of a fill into an empty list without a copy.
    void Add(RecordHandle handle) {
        if (m_pending.empty() && m_rows.empty()) m_pending.reserve(m_table.Used());
        m_pending.push_back(Row{handle, false, false, QString()});
    }
    void Flush() {
        if (m_pending.empty()) return;
        if (m_rows.empty()) {
            beginResetModel();
            m_rows.swap(m_pending);
            endResetModel();
            return;
        }
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + int(m_pending.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(m_pending.begin()),
                      std::make_move_iterator(m_pending.end()));
        m_pending.clear();
        endInsertRows();
    }
    void Clear() {
        m_pending.clear();
        beginResetModel();
        m_rows.clear();
        m_rows.shrink_to_fit();
        endResetModel();
    }
    void Remove(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }

    const Row* At(int row) const {
        return row >= 0 && row < rowCount() ? &m_rows[std::size_t(row)] : nullptr;
    }
    FoundFileRecord* Record(int row) const {
        const Row* r = At(row);
        return r ? m_table.Lookup(r->Handle) : nullptr;
    }
    void SetDisabled(int row, bool disabled) {
        Row& r = m_rows[std::size_t(row)];
        r.Disabled = disabled;
        if (r.Made && !r.Line.isEmpty())
            r.Line[0] = QLatin1Char(disabled ? DisabledMark : EnabledMark);
        emit dataChanged(index(row), index(row));
    }

    // The line made from the record, with the row's mark; none when the record is gone.
    std::optional<std::string> LineBytes(int row, const IntlSettings& intl,
                                         const WidthMeasure* measure) const {
        const Row& r = m_rows[std::size_t(row)];
        const FoundFileRecord* record = m_table.Lookup(r.Handle);
        if (!record) return std::nullopt;
        std::string line = FormatListLine(*record, intl, measure);
        if (r.Disabled && !line.empty()) line[0] = DisabledMark;
        return line;
    }
    // The line as shown, or the one shown last when the record is gone.
    QString ShownLineOf(int row, const IntlSettings& intl, const WidthMeasure* measure) const {
        const Row& r = m_rows[std::size_t(row)];
        const std::optional<std::string> line = LineBytes(row, intl, measure);
        if (!line) return r.Made ? r.Line : QString();
        return ShownLine(*line);
    }
    QString Text(int row) const {
        Row& r = m_rows[std::size_t(row)];
        if (!r.Made) {
            r.Line = ShownLineOf(row, CurrentIntl(), m_measure);
            r.Made = true;
        }
        return r.Line;
    }
    // Lines are made again as they are next shown, from the records as they are then.
    void Remake(const WidthMeasure* measure) {
        m_measure = measure;
        for (Row& r : m_rows)
            if (m_table.Lookup(r.Handle)) r.Made = false;
        if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1));
    }
    void Remake(int row, const WidthMeasure* measure) {
        m_measure = measure;
        Row& r = m_rows[std::size_t(row)];
        if (m_table.Lookup(r.Handle)) r.Made = false;
        emit dataChanged(index(row), index(row));
    }
    void SetMeasure(const WidthMeasure* measure) { m_measure = measure; }

  private:
    FoundFileTable& m_table;
    const WidthMeasure* m_measure;
    mutable std::vector<Row> m_rows;
    std::vector<Row> m_pending;
};

FileInfoListBox::FileInfoListBox(QWidget* parent, FoundFileTable& table,
                                 const WidthMeasure* measure)
    : QListView(parent), m_model(new FileInfoModel(this, table, measure)) {
    setModel(m_model);
    setItemDelegate(new TabStopDelegate(this));
    itemDelegate()->setParent(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every row as high as the first: the view lays out any number of rows without asking
    // each for its size.
    setUniformItemSizes(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileInfoListBox::SelectionChanged);
}

void FileInfoListBox::SetLineMeasure(const WidthMeasure* measure) {
    m_model->SetMeasure(measure);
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
    if (!m_model->At(row)) return false;
    const QString name = Text(row).section(QLatin1Char('\t'), 0, 0);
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
    if (NameCut(row)) tip = DecodeName(record->FileName);
    if (record->Gone) {
        if (!tip.isEmpty()) tip += QLatin1Char('\n');
        tip += DecodeName(JoinPath(record->Directory, record->FileName)) +
               QStringLiteral(": the file is no longer there.");
    }
    return tip;
}

void FileInfoListBox::SetTabStops(std::vector<int> pixels) {
    m_tabStops = std::move(pixels);
    viewport()->update();
}

bool FileInfoListBox::AddLine(const std::string&, const FoundFileRecord&, RecordHandle handle) {
    m_model->Add(handle);
    return true;
}

void FileInfoListBox::ShowLines() {
    m_model->Flush();
}

// Emptying the list is no selection change of the user's (the list box sends none either).
void FileInfoListBox::Clear() {
    const bool blocked = blockSignals(true);
    m_model->Clear();
    blockSignals(blocked);
}

int FileInfoListBox::count() const {
    m_model->Flush();
    return m_model->rowCount();
}

RecordHandle FileInfoListBox::Handle(int row) const {
    const FileInfoModel::Row* r = m_model->At(row);
    return r ? r->Handle : RecordHandle{};
}

FoundFileRecord* FileInfoListBox::Record(int row) const {
    return m_model->Record(row);
}

bool FileInfoListBox::EntryDisabled(int row) const {
    const FileInfoModel::Row* r = m_model->At(row);
    return r && r->Disabled;
}

void FileInfoListBox::SetEntryDisabled(int row, bool disabled) {
    if (m_model->At(row)) m_model->SetDisabled(row, disabled);
}

QString FileInfoListBox::LineOf(int row, const IntlSettings& intl,
                                const WidthMeasure* measure) const {
    if (!m_model->At(row)) return QString();
    const std::optional<std::string> line = m_model->LineBytes(row, intl, measure);
    return line ? DecodeText(*line) : m_model->Text(row);
}

QString FileInfoListBox::Text(int row) const {
    return m_model->At(row) ? m_model->Text(row) : QString();
}

void FileInfoListBox::RemakeLines(const IntlSettings&, const WidthMeasure* measure) {
    m_model->Remake(measure);
}

void FileInfoListBox::RemakeLine(int row, const IntlSettings&, const WidthMeasure* measure) {
    if (m_model->At(row)) m_model->Remake(row, measure);
}

int FileInfoListBox::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void FileInfoListBox::setCurrentRow(int row) {
    m_model->Flush();
    const QModelIndex index = m_model->index(row);
    if (index.isValid()) setCurrentIndex(index);  // selects it, as a list box does
}

void FileInfoListBox::RemoveRow(int row) {
    if (m_model->At(row)) m_model->Remove(row);
}

int FileInfoListBox::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QRect FileInfoListBox::RowRect(int row) const {
    return visualRect(m_model->index(row));
}

QMimeData* FileInfoListBox::MimeDataOf(const std::vector<int>& rows) const {
    QList<QUrl> urls;
    for (int row : rows) {
        const FoundFileRecord* record = Record(row);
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
    const int row = SelectedRow();
    QMimeData* data = row >= 0 ? MimeDataOf({row}) : nullptr;
    if (!data) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

// The texts measured are paths, which the list and the status line show as names are shown.
int ListWidthMeasure::TextWidth(const std::string& text) const {
    return m_list->fontMetrics().horizontalAdvance(DecodeName(text));
}

int ListWidthMeasure::AvailableWidth() const {
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return m_list->viewport()->width() - (m_list->verticalScrollBar()->isVisible() ? 0 : scrollBar);
}

int ListWidthMeasure::AverageCharWidth() const {
    return qMax(1, m_list->fontMetrics().averageCharWidth());
}

int LabelWidthMeasure::TextWidth(const std::string& text) const {
    return m_label->fontMetrics().horizontalAdvance(DecodeName(text));
}

int LabelWidthMeasure::AvailableWidth() const {
    return m_label->contentsRect().width();
}

int LabelWidthMeasure::AverageCharWidth() const {
    return qMax(1, m_label->fontMetrics().averageCharWidth());
}
