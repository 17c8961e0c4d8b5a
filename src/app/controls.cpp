// The extended combo box, the panel and the combo-box history.
#include "app/controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "platform/qt/sunken.h"

ExtendedCombo::ExtendedCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(false);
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

Panel::Panel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const QWidget* field : m_framed) DrawSunkenFrame(painter, this, field);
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
