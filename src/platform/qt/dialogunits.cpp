// Converting dialog units by the font the dialog uses.
#include "platform/qt/dialogunits.h"

#include <QFontMetrics>

DialogUnits UnitsOfFont(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogUnits units;
    units.BaseX = qMax(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2);
    units.BaseY = qMax(1, metrics.height());
    return units;
}
