// The small controls the windows and dialogs share: the drop-down combo box with the extended
// keyboard interface, the panel that draws sunken frames around its status fields, the
// combo-box history and the height of a list's rows.
#pragma once

#include <vector>

#include <QComboBox>
#include <QListWidget>
#include <QWidget>

// An editable combo box whose list is a history to choose from: Down opens it, F4 is left to
// the window, and nothing but the user's choice from the list changes the typed text.
class ExtendedCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit ExtendedCombo(QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The wheel would put history entries into the field; they are chosen from the open list.
    void wheelEvent(QWheelEvent* event) override;
};

// A window's client area: the desktop's palette (light or dark) with the control font (the
// dialog font at normal weight), a sunken frame around each field named by
// SetFramedFields, and controls that keep their places at the panel's first size and, as it
// grows, move right or down or take the extra width or height.
class Panel : public QWidget {
    Q_OBJECT
  public:
    // How an anchored control follows the panel's growth.
    enum Follow : unsigned { MoveRight = 1, Widen = 2, MoveDown = 4, Heighten = 8 };

    explicit Panel(QWidget* parent);
    void SetFramedFields(std::vector<QWidget*> fields) { m_framed = std::move(fields); }
    // The first size, also the smallest.
    void SetBaseSize(QSize size);
    // The control follows the panel from where it stands now, at the first size.
    void Anchor(QWidget* control, unsigned follow);

    QSize sizeHint() const override { return m_base; }
    QSize minimumSizeHint() const override { return m_base; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Anchored {
        QWidget* Control;
        QRect Base;
        unsigned Follow;
    };
    std::vector<QWidget*> m_framed;
    std::vector<Anchored> m_anchored;
    QSize m_base;
};

// Adds text at the top of combo's list unless the list holds it already (compared without
// regard to case), dropping the bottom entry when the list holds limit entries. The edit
// field keeps its text.
void AddToHistory(QComboBox* combo, int limit, const QString& text);

// The height of a row of list as it draws its rows, also while it has none.
int ListRowHeight(QListWidget* list);
// The same for a view whose rows are of one height, in its font and style (its rows are drawn
// by a delegate as high as the item views' own).
int ListRowHeight(const QAbstractItemView* view);
