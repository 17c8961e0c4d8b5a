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
// A file's name or path as text shown to the user (platform/shownname.h, DisplayName): decoded
// as DecodeText does, its control characters escaped ("\n", "\x1b"), so that it stays on one
// line and draws no invisible characters. Only for showing: never to be handed back to the
// system, written to a file or put on the clipboard.
QString DecodeName(std::string_view name);
