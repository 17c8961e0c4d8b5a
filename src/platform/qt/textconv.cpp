// Copying shown text between the engine's UTF-16 strings and Qt's.
#include "platform/qt/textconv.h"

#include <QTextDocument>

QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u16string DocumentText(const QTextDocument& document) {
    const QString raw = document.toRawText();
    return std::u16string(reinterpret_cast<const char16_t*>(raw.utf16()),
                          static_cast<std::size_t>(raw.size()));
}
