// Small controls of the main window: the drop-down combo box with the extended keyboard
// interface, the light gray panel that draws sunken frames around its status fields, and the
// combo-box history.
#pragma once

#include <vector>

#include <QComboBox>
#include <QWidget>

class ExtendedCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit ExtendedCombo(QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The main window's client area: the panel colour, and a sunken frame around each field
// named by SetFramedFields.
class Panel : public QWidget {
    Q_OBJECT
  public:
    explicit Panel(QWidget* parent);
    void SetFramedFields(std::vector<QWidget*> fields) { m_framed = std::move(fields); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<QWidget*> m_framed;
};

// Adds text at the top of combo's list unless the list holds it already (compared without
// regard to case), dropping the bottom entry when the list holds limit entries. The edit
// field keeps its text.
void AddToHistory(QComboBox* combo, int limit, const QString& text);

// The history limit of the main window's combo boxes.
inline constexpr int MainHistoryLimit = 8;
