// The extended combo box, the panel and the combo-box history.
#include "ui/controls.h"

#include <QSignalBlocker>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

#include "platform/qt/sunken.h"

ExtendedCombo::ExtendedCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(false);
    // Typed text stays as typed: no inline completion, and no entry of the history that
    // matches it but for letter case takes its place when Enter is pressed or the box is left.
    setCompleter(nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
}

void ExtendedCombo::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (plain && event->key() == Qt::Key_Down && count() > 0) {
        showPopup();
        return;
    }
    if (event->key() == Qt::Key_F4) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ExtendedCombo::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

// The panel and its fields take the desktop's palette, light or dark.
Panel::Panel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QFont font = QApplication::font();
    font.setWeight(QFont::Normal);
    setFont(font);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const QWidget* field : m_framed) DrawSunkenFrame(painter, this, field);
}

void Panel::SetBaseSize(QSize size) {
    m_base = size;
    setMinimumSize(size);
    updateGeometry();
}

void Panel::Anchor(QWidget* control, unsigned follow) {
    m_anchored.push_back({control, control->geometry(), follow});
}

void Panel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int dx = qMax(0, width() - m_base.width());
    const int dy = qMax(0, height() - m_base.height());
    for (const Anchored& a : m_anchored) {
        QRect r = a.Base;
        if (a.Follow & MoveRight) r.translate(dx, 0);
        if (a.Follow & Widen) r.setWidth(r.width() + dx);
        if (a.Follow & MoveDown) r.translate(0, dy);
        if (a.Follow & Heighten) r.setHeight(r.height() + dy);
        a.Control->setGeometry(r);
    }
}

void AddToHistory(QComboBox* combo, int limit, const QString& text) {
    if (combo->findText(text, Qt::MatchFixedString) >= 0) return;
    const QString editText = combo->currentText();
    const bool blocked = combo->blockSignals(true);
    if (combo->count() == limit) combo->removeItem(limit - 1);
    combo->insertItem(0, text);
    combo->setCurrentIndex(-1);
    combo->setEditText(editText);
    combo->blockSignals(blocked);
}

int ListRowHeight(QListWidget* list) {
    const QSignalBlocker quiet(list);
    list->addItem(QStringLiteral("Hy"));
    const int height = list->sizeHintForRow(list->count() - 1);
    delete list->takeItem(list->count() - 1);
    return height;
}

int ListRowHeight(const QAbstractItemView* view) {
    QListWidget probe;
    probe.setFont(view->font());
    probe.setStyle(view->style());
    return ListRowHeight(&probe);
}
