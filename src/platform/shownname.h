// How a file's name or path is written into text the user reads (message boxes, lists, the
// terminal): its control characters shown as escapes ("\n", "\x1b"), so that a name can neither
// split a line of a message nor reach a terminal as a command. What is handed to the system,
// written to files or put on the clipboard keeps the name's own bytes.
#pragma once

#include <string>
#include <string_view>

// text with its control characters (C0, DEL, and C1 written in UTF-8) as escapes: "\n", "\t",
// "\r", else "\xHH" for each byte. Every other byte stays as it is.
std::string EscapeControls(std::string_view text);
// A name or path as the user is shown it, in UTF-8: decoded as the screen decodes the user's
// text (UTF-8 when it is valid, else windows-1252), its control characters escaped as
// EscapeControls writes them, each escape giving the name's own byte.
std::string DisplayName(std::string_view name);
