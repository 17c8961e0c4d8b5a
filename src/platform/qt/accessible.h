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

// Where the descriptions of controls come from: the prompt of a control or command id. The
// application sets it once; every dialog run modally takes its descriptions from it.
void SetDescriptionSource(std::function<QString(int)> source);

// Gives every control below root that has no accessible name the name a user sees for it:
// the text of the label whose buddy it is, else its own text (a button's, a group box's title);
// a combo box's field the combo box's name; a control or toolbar button with an id, names(id).
// The description of a control with an id (the "ctlId" property, a toolbar button's action's
// data) becomes the description source's text for the id. Names and descriptions set before
// stay.
void NameControls(QWidget& root, const std::function<QString(int)>& names = {});

// The interactive objects below root's accessible interface (buttons, check and radio buttons,
// combo boxes, fields, lists and tables, spin boxes, tabs, sliders) whose accessible name is
// empty, for tests: each as "role: object name or class".
QStringList UnnamedControls(QWidget& root);
