// Drawing, clicks and auto-repeat of the spin control.
#include "platform/qt/spincontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStringList>

#include "platform/qt/colours.h"
#include "platform/qt/sunken.h"
#include "vaskor_ids.h"

SpinControl::SpinControl(QWidget* parent, const QString& creationText) : QWidget(parent) {
    const QStringList parts = creationText.split(QLatin1Char(','));
    m_minimum = parts.value(0).trimmed().toInt();
    m_maximum = parts.value(1).trimmed().toInt();
    m_position = parts.value(2).trimmed().toInt();
    // Until told otherwise, the face, arrows, shadow and light of the palette.
    m_colors[0] = palette().color(QPalette::Button);
    m_colors[1] = palette().color(QPalette::ButtonText);
    m_colors[2] = SunkenShadow(palette());
    m_colors[3] = SunkenLight(palette());
    setProperty("ctlId", ids::CtlSpin);
    setFocusPolicy(Qt::NoFocus);
    m_repeat.setInterval(80);
    connect(&m_repeat, &QTimer::timeout, this, &SpinControl::Repeat);
}

void SpinControl::SetPosition(int position) {
    m_position = qBound(m_minimum, position, m_maximum);
    update();
}

void SpinControl::SetColor(int index, QColor color) {
    if (index < 0 || index > 3) return;
    m_colors[index] = color;
    update();
}

void SpinControl::Click(Code code) {
    if (!isEnabled()) return;
    if (code == LineUp && m_position < m_maximum) ++m_position;
    if (code == LineDown && m_position > m_minimum) --m_position;
    emit Scrolled(code, m_position, this);
}

void SpinControl::Repeat() {
    m_repeat.setInterval(80);
    if (m_pressed >= 0) Click(static_cast<Code>(m_pressed));
}

void SpinControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = event->position().y() < height() / 2 ? int(LineUp) : int(LineDown);
    update();
    Click(static_cast<Code>(m_pressed));
    m_repeat.start(400);
}

void SpinControl::mouseReleaseEvent(QMouseEvent*) {
    m_pressed = -1;
    m_repeat.stop();
    update();
}

void SpinControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void SpinControl::DrawButton(QPainter& p, const QRect& r, bool up, bool pressed) const {
    p.fillRect(r, m_colors[0]);
    const QColor light = pressed ? m_colors[2] : m_colors[3];
    const QColor dark = pressed ? m_colors[3] : m_colors[2];
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
    const int cx = r.center().x(), cy = r.center().y();
    const int half = qMax(2, qMin(r.width(), r.height()) / 4);
    QPolygon arrow;
    if (up)
        arrow << QPoint(cx - half, cy + half / 2) << QPoint(cx + half, cy + half / 2)
              << QPoint(cx, cy - half / 2 - 1);
    else
        arrow << QPoint(cx - half, cy - half / 2) << QPoint(cx + half, cy - half / 2)
              << QPoint(cx, cy + half / 2 + 1);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? m_colors[1] : m_colors[2]);
    p.drawPolygon(arrow);
}

// The control's outermost pixels hold its sunken frame; the two buttons fill the rest.
void SpinControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawSunkenRect(p, rect(), palette());
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int upHeight = inner.height() / 2;
    DrawButton(p, QRect(inner.left(), inner.top(), inner.width(), upHeight), true,
               m_pressed == LineUp);
    DrawButton(
        p, QRect(inner.left(), inner.top() + upHeight, inner.width(), inner.height() - upHeight),
        false, m_pressed == LineDown);
}
