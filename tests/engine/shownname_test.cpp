// Names in text shown to the user: control characters escaped as their bytes, every other
// character kept, in UTF-8 names and in names the screen reads as windows-1252.
#include "platform/shownname.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShownName, ControlCharactersAreEscapedAsTheirBytes) {
    struct Case {
        std::string Name;
        std::string Escaped;  // EscapeControls: the bytes as they are
        std::string Shown;    // DisplayName: decoded to UTF-8, then escaped
    } cases[] = {
        {"plain name.txt", "plain name.txt", "plain name.txt"},
        {"a\nb.txt", "a\\nb.txt", "a\\nb.txt"},
        {"tab\there\rcr", "tab\\there\\rcr", "tab\\there\\rcr"},
        {"esc\x1b[2J.txt", "esc\\x1b[2J.txt", "esc\\x1b[2J.txt"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f", "nul\\x00del\\x7f"},
        // A C1 control written in UTF-8 is escaped as both its bytes; other characters stay.
        {"caf\xC3\xA9\xC2\x85x", "caf\xC3\xA9\\xc2\\x85x", "caf\xC3\xA9\\xc2\\x85x"},
        // Not UTF-8: windows-1252 gives 0x85 and 0xE9 their characters; 0x81 has none and
        // shows as its byte, as does the line feed.
        {"caf\xE9\x85\n\x81", "caf\xE9\x85\\n\x81", "caf\xC3\xA9\xE2\x80\xA6\\n\\x81"},
        // A lead byte before a line feed is no C1 control: the line feed alone is escaped.
        {"\xC2\n", "\xC2\\n", "\xC3\x82\\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeControls(c.Name), c.Escaped) << c.Name;
        EXPECT_EQ(DisplayName(c.Name), c.Shown) << c.Name;
    }
}
