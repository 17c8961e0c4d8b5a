// The caption and the common error box.
#include "ui/errorbox.h"

#include "platform/qt/msgbox.h"

QString AppCaption() {
    return QStringLiteral("Vaskor");
}

bool ReportError(const QString& text) {
    bool escaped = false;
    MessageBox(nullptr, text, AppCaption(), mb::IconExclamation | mb::Ok, escaped);
    return escaped;
}
