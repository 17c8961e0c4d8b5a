// The prompt texts, looked up by id: a command's from the command table (ui/commands.h), any
// other control's or text's from the string table; and showing a prompt in a status field.
#pragma once

#include <QString>

class QAction;
class QFontMetrics;
class QLabel;
class QWidget;

// The prompt or text with that id, or a null QString when there is none.
QString PromptString(int id);
// The prompt for id: its string, or "For Help, press F1" when there is none.
QString PromptText(int id);
// Shows the prompt of id in field. Ids 0, 1 and 2 show nothing and give 0; otherwise 1.
int ShowPrompt(QLabel* field, int id);

// The name for assistive technology of a control or command that shows no text of its own: a
// menu item's text without its mnemonic and key (item, when there is one), else the name the
// table gives the control (the File Info List, the Line List, EditView, the level field, the
// spin control), else "".
QString AccessibleNameOf(int id, const QAction* item);

// The width in metrics of the widest prompt of window's controls and menu items (their ids:
// the controls' "ctlId" property, the items' data), so that a prompt field can show it whole.
int WidestPrompt(const QWidget& window, const QFontMetrics& metrics);
