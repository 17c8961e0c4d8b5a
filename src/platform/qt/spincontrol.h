// Vaskor's own spin control: two small arrow buttons beside a numeric field. It keeps a
// position within a range and reports every click as a scroll notification; the field's
// owner decides what the click does to the field's number.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class SpinControl : public QWidget {
    Q_OBJECT
  public:
    enum Code { LineUp = 0, LineDown = 1, ThumbTrack = 5 };

    // creationText is "minimum,maximum,position"; missing numbers are 0.
    SpinControl(QWidget* parent, const QString& creationText);

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    int Position() const { return m_position; }
    void SetPosition(int position);
    // Colour index 0 face, 1 arrows, 2 shadow, 3 highlight.
    void SetColor(int index, QColor color);

    // Presses the upper (Up) or lower (Down) button once, as a click does.
    void Click(Code code);

  signals:
    // A click: the code (LineUp or LineDown) and the position after it.
    void Scrolled(int code, int position, SpinControl* sender);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Repeat();
    void DrawButton(QPainter& painter, const QRect& rect, bool up, bool pressed) const;

    int m_minimum = 0;
    int m_maximum = 0;
    int m_position = 0;
    QColor m_colors[4];
    int m_pressed = -1;  // the code of the button held down, -1 none
    QTimer m_repeat;
};
