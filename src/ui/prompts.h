// The string table of prompt texts, looked up by id (a command, control or text id), and
// showing a prompt in a status field.
#pragma once

#include <QString>

class QLabel;

// The string with that id, or a null QString when the table has none.
QString PromptString(int id);
// The prompt for id: its string, or "For Help, press F1" when there is none.
QString PromptText(int id);
// Shows the prompt of id in field. Ids 0, 1 and 2 show nothing and give 0; otherwise 1.
int ShowPrompt(QLabel* field, int id);
