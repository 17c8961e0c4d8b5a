// The Line List box: its entries with their item data, their drawing with tabs expanded, and
// Enter.
#include "fileview/lineview.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "base/limits.h"
#include "ui/displaytext.h"
#include "vaskor_ids.h"

namespace {

constexpr int LineRole = Qt::UserRole + 1;
constexpr int ColumnRole = Qt::UserRole + 2;
constexpr int LengthRole = Qt::UserRole + 3;

// Draws an entry with its tabs expanded, and measures it so, which gives the list the
// horizontal extent of its longest entry.
class EntryDelegate : public QStyledItemDelegate {
  public:
    explicit EntryDelegate(LineView* list) : QStyledItemDelegate(list), m_list(list) {}

    QString displayText(const QVariant& value, const QLocale&) const override {
        return ExpandTabs(value.toString(), m_list->TabLength());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics& fm = option.fontMetrics;
        const QString text = displayText(index.data(), QLocale());
        return QSize(fm.horizontalAdvance(text) + 8, fm.height() + 2);
    }

  private:
    LineView* m_list;
};

// The length of a UTF-8 sequence cut off at the end of bytes, 0 when none is.
std::size_t CutSequenceLength(const std::string& bytes) {
    std::size_t n = 0;
    while (n < bytes.size() && n < 3 &&
           (static_cast<unsigned char>(bytes[bytes.size() - 1 - n]) & 0xC0) == 0x80)
        ++n;
    if (n == bytes.size()) return 0;
    const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - n]);
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return wanted > n + 1 ? n + 1 : 0;
}

}  // namespace

QString EntryText(const std::string& entry) {
    // Only an entry cut at the length limit can end inside a character: a shorter one that
    // ends in a byte of 128 or more is windows-1252 text whose last character is that byte.
    return DecodeText(entry,
                      entry.size() >= limits::LineLengthLimit ? CutSequenceLength(entry) : 0);
}

QString ExpandTabs(const QString& text, int tabLength) {
    if (!text.contains(QLatin1Char('\t'))) return text;
    const int t = tabLength > 0 ? tabLength : 1;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        out += QString(t - int(out.size() % t), QLatin1Char(' '));
    }
    return out;
}

LineView::LineView(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new EntryDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setProperty("ctlId", ids::CtlLineView);
}

void LineView::SetTabLength(int tabLength) {
    m_tabLength = tabLength;
    doItemsLayout();
    viewport()->update();
}

bool LineView::Item(int row, LineListItem& item) const {
    const QListWidgetItem* it = row >= 0 ? this->item(row) : nullptr;
    if (!it) return false;
    item = {it->data(LineRole).toLongLong(), it->data(ColumnRole).toLongLong(),
            it->data(LengthRole).toLongLong()};
    return true;
}

std::vector<LineListItem> LineView::Items() const {
    std::vector<LineListItem> items(static_cast<std::size_t>(count()));
    for (int row = 0; row < count(); ++row) Item(row, items[std::size_t(row)]);
    return items;
}

int LineView::SelectedRow() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void LineView::SelectRow(int row) {
    const QSignalBlocker blocker(this);
    setCurrentRow(row);
    viewport()->update();
}

void LineView::BeginEntries() {}

bool LineView::Append(const std::string& entry, const LineListItem& item) {
    auto* it = new QListWidgetItem(EntryText(entry));
    it->setData(LineRole, qlonglong(item.Line));
    it->setData(ColumnRole, qlonglong(item.Column));
    it->setData(LengthRole, qlonglong(item.Length));
    addItem(it);  // the list owns it
    return true;
}

void LineView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        emit EnterPressed();
        return;
    }
    QListWidget::keyPressEvent(event);
}
