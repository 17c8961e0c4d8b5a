// The platform's Save As and Font dialogs, Qt's own widgets run through RunModalDialog
// (platform/qt/msgbox.h), so that tests can work them: a save dialog that asks before it
// replaces a file, and a font dialog of fixed-pitch fonts. Both carry a Help button.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QFont>
#include <QString>

class QWidget;

struct SaveFileRequest {
    QWidget* Owner = nullptr;
    // The file types offered: what the list shows, and the patterns it stands for (several
    // separated by spaces). Patterns match without regard to letter case.
    std::vector<std::pair<QString, QString>> Filters;
    int FilterIndex = 1;       // the type offered first, counted from 1
    QString File;              // the present path on entry (may be empty); the chosen one on return
    QString FileTitle;         // on return: the chosen file's name without its directory
    QString DefaultExtension;  // added to a name typed without one
    // The extension a name typed without one gets follows the type chosen: its first pattern's
    // ("*.csv" gives "csv"), in place of DefaultExtension.
    bool ExtensionOfType = false;
    QString Title = QStringLiteral("Save As");
    std::function<void()> Help;
};

// Shows the Save As dialog. A name whose directory does not exist is refused with a message;
// an existing file is replaced only after "%s already exists.\nDo you want to replace it?"
// (No returns to the dialog). Returns 1 when a name was chosen (FilterIndex is then the type
// chosen), 0 when cancelled.
int GetSaveFileName(SaveFileRequest& request);

// Shows the font dialog over the fixed-pitch fonts, starting at font. Returns 1 with font the
// one chosen, or 0 with font unchanged.
int ChooseFont(QWidget* owner, QFont& font, const std::function<void()>& help);
