// How the user's bytes (file names, paths, found lines, messages that quote them) become text
// on the screen.
#pragma once

#include <cstddef>
#include <string_view>

#include <QString>

// Text of the user, by the engine's codec (DecodeShownText): UTF-8, or windows-1252 where the
// bytes are not valid UTF-8. The last cutTail bytes are a character cut short (by a length
// limit): left out of UTF-8, kept as windows-1252.
QString DecodeText(std::string_view bytes, std::size_t cutTail = 0);
