// The shown text of the engine's codec (platform/textfile.h) in and out of Qt's editor, kept
// unit for unit: Qt's usual conversions would change the text on the way.
#pragma once

#include <string>
#include <string_view>

#include <QString>

class QTextDocument;

// The text as a QString, copied unit for unit. (QString::fromStdU16String and fromUtf8 drop a
// leading byte order mark, which is a character of the file.)
QString ToQString(std::u16string_view text);
// A document's whole text for EncodeFileText: its raw text, in which paragraph breaks are
// U+2029. (toPlainText would turn no-break spaces into spaces and U+2028 into line feeds.)
std::u16string DocumentText(const QTextDocument& document);
