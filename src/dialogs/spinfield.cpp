// Creating spin fields and stepping their numbers.
#include "dialogs/spinfield.h"

#include <QEvent>
#include <QLineEdit>

#include "platform/qt/colours.h"
#include "platform/qt/spincontrol.h"

namespace {

// Keeps a spin control beside its field while layouts move the field.
class SpinFollower : public QObject {
  public:
    SpinFollower(SpinControl* spin, QLineEdit* field, int width)
        : QObject(spin), m_spin(spin), m_field(field), m_width(width) {
        field->installEventFilter(this);
        Place();
    }

    void Place() {
        const QRect r = m_field->geometry();
        // One pixel right of the field; the control's own sunken frame lies around that.
        m_spin->setGeometry(r.right() + 1, r.top() - 1, m_width + 2, r.height() + 2);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) Place();
        return false;
    }

  private:
    SpinControl* m_spin;
    QLineEdit* m_field;
    int m_width;
};

}  // namespace

int SpinFieldWidth(const QWidget* dialog) {
    return 2 * dialog->fontMetrics().averageCharWidth() + 1;
}

SpinControl* CreateSpinField(QWidget* dialog, QLineEdit* field, int minimum, int maximum,
                             int value) {
    QWidget* parent = field->parentWidget() ? field->parentWidget() : dialog;
    const QString text = QStringLiteral("%1,%2,%3").arg(minimum).arg(maximum).arg(value);
    auto* spin = new SpinControl(parent, text);             // owned by parent
    new SpinFollower(spin, field, SpinFieldWidth(dialog));  // owned by the spin control
    // The spin control's face, arrows, shadow and light, from the dialog's palette.
    const QPalette& palette = dialog->palette();
    spin->SetColor(0, palette.color(QPalette::Button));
    spin->SetColor(1, palette.color(QPalette::ButtonText));
    spin->SetColor(2, SunkenShadow(palette));
    spin->SetColor(3, SunkenLight(palette));
    // The spin's own position follows the field's number, so that a click steps from it.
    QObject::connect(field, &QLineEdit::textChanged, spin, [spin](const QString& text) {
        bool valid = false;
        const int value = text.trimmed().toInt(&valid);
        if (valid) spin->SetPosition(value);
    });
    spin->show();
    return spin;
}

void SpinStep(SpinControl* spin, QLineEdit* field, int code, int position,
              const SpinControl* sender) {
    if (code == SpinControl::ThumbTrack) return;
    field->setFocus();
    if (sender != spin) return;
    int newValue = position;
    bool valid = false;
    const int current = field->text().trimmed().toInt(&valid);
    if (valid && current >= 1) {
        if (code == SpinControl::LineDown && newValue != current - 1 && spin->Minimum() < current)
            newValue = current - 1;
        if (code == SpinControl::LineUp && newValue != current + 1 && spin->Maximum() > current)
            newValue = current + 1;
    }
    if (!valid || newValue != current) field->setText(QString::number(newValue));
    spin->SetPosition(newValue);
    field->selectAll();
}
