// Names for assistive technology: each control that can be worked (buttons, boxes, fields,
// lists) gets the name a user sees for it, its own text or the text of the label that names it,
// and a description; and a walk that finds the interactive controls left without a name.
#pragma once

#include <functional>

#include <QList>
#include <QString>

class QAccessibleInterface;
class QWidget;

// text without its mnemonic marks ("&Directory:" becomes "Directory:", "&&" stays "&").
QString WithoutMnemonic(const QString& text);

// Gives every control below root that has no accessible name the name a user sees for it:
// the text of the label whose buddy it is, else its own text (a button's, a group box's title).
// The description of a control with a control id (the "ctlId" property) becomes description(id)
// when that is not empty. Names and descriptions set before stay.
void NameControls(QWidget& root, const std::function<QString(int)>& description = {});

// The interactive objects below root's accessible interface (buttons, check and radio buttons,
// combo boxes, fields, lists and tables, spin boxes, tabs, sliders) whose accessible name is
// empty, for tests: each as "role: object name or class".
QStringList UnnamedControls(QWidget& root);
