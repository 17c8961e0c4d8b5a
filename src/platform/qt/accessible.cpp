// Accessible names from labels and texts, and the walk over the accessible tree.
#include "platform/qt/accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

QString WithoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

namespace {

std::function<QString(int)>& DescriptionSource() {
    static std::function<QString(int)> source;
    return source;
}

// A control's id, or a toolbar button's command.
int IdOf(const QWidget* widget) {
    if (const int id = widget->property("ctlId").toInt()) return id;
    if (const auto* button = qobject_cast<const QToolButton*>(widget))
        if (const QAction* action = button->defaultAction()) return action->data().toInt();
    return 0;
}

QString SeenName(QWidget* widget, const QList<QLabel*>& labels) {
    for (const QLabel* label : labels)
        if (label->buddy() == widget && !label->text().isEmpty())
            return WithoutMnemonic(label->text()).trimmed();
    if (const auto* button = qobject_cast<QAbstractButton*>(widget))
        return WithoutMnemonic(button->text()).trimmed();
    if (const auto* group = qobject_cast<QGroupBox*>(widget))
        return WithoutMnemonic(group->title()).trimmed();
    return QString();
}

bool IsInteractive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::SpinBox:
        case QAccessible::PageTab:
        case QAccessible::Slider:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
            return true;
        default:
            return false;
    }
}

void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth) {
    if (!node || depth > 64) return;
    if (IsInteractive(node->role()) && !node->state().invisible &&
        node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject* object = node->object();
        const QString what = object ? (object->objectName().isEmpty()
                                           ? QString::fromLatin1(object->metaObject()->className())
                                           : object->objectName())
                                    : QStringLiteral("?");
        QString id;
        if (object && object->property("ctlId").isValid())
            id = QStringLiteral(" (control %1)").arg(object->property("ctlId").toInt());
        unnamed << QStringLiteral("%1: %2%3").arg(int(node->role())).arg(what, id);
    }
    for (int i = 0; i < node->childCount(); ++i) CollectUnnamed(node->child(i), unnamed, depth + 1);
}

}  // namespace

void SetDescriptionSource(std::function<QString(int)> source) {
    DescriptionSource() = std::move(source);
}

void NameControls(QWidget& root, const std::function<QString(int)>& names) {
    const QList<QLabel*> labels = root.findChildren<QLabel*>();
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* widget : widgets) {
        const int id = IdOf(widget);
        if (widget->accessibleName().isEmpty()) {
            QString name = SeenName(widget, labels);
            if (name.isEmpty() && id != 0 && names) name = names(id);
            if (!name.isEmpty()) widget->setAccessibleName(name);
        }
        const std::function<QString(int)>& describe = DescriptionSource();
        if (describe && id != 0 && widget->accessibleDescription().isEmpty()) {
            const QString text = describe(id);
            if (!text.isEmpty()) widget->setAccessibleDescription(text);
        }
    }
    // A combo box's field is named as the combo box is (after the combo boxes got their names).
    for (QComboBox* combo : root.findChildren<QComboBox*>())
        if (QLineEdit* field = combo->lineEdit(); field && field->accessibleName().isEmpty()) {
            field->setAccessibleName(combo->accessibleName());
            field->setAccessibleDescription(combo->accessibleDescription());
        }
}

QStringList UnnamedControls(QWidget& root) {
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(&root), unnamed, 0);
    return unnamed;
}
