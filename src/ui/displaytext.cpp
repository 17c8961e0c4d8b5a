// Decoding the user's bytes for display, by the engine's text codec.
#include "ui/displaytext.h"

#include "platform/qt/textconv.h"
#include "platform/shownname.h"
#include "platform/textcodec.h"

QString DecodeText(std::string_view bytes, std::size_t cutTail) {
    return ToQString(DecodeShownText(bytes, cutTail));
}

QString DecodeName(std::string_view name) {
    return QString::fromStdString(DisplayName(name));
}
