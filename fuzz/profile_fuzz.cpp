// Fuzzes the INI module: any file text, then keys of any names and values set in it. Checks
// that an unchanged profile gives back the text byte for byte, that after the writes the text
// parsed again gives each value written (trimmed) and every other value as before, and that
// the settings read from any file and written back read again as the same settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.h"
#include "platform/profile.h"
#include "settings/settings.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

struct Name {
    std::string Section;
    std::string Key;
    bool Same(const Name& o) const {
        return EqualNoCase(Trimmed(Section), Trimmed(o.Section)) &&
               EqualNoCase(Trimmed(Key), Trimmed(o.Key));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The file text, then after a 0xFF byte the writes: section \x01 key \x01 value \x02 ...
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xff');
    const std::string text(input.substr(0, split));
    std::vector<std::pair<Name, std::string>> writes;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + 1);
        while (!rest.empty() && writes.size() < 8) {
            const std::size_t end = std::min(rest.find('\x02'), rest.size());
            const std::string_view item = rest.substr(0, end);
            const std::size_t a = item.find('\x01');
            const std::size_t b = a == std::string_view::npos ? a : item.find('\x01', a + 1);
            if (b != std::string_view::npos)
                writes.push_back(
                    {{std::string(item.substr(0, a)), std::string(item.substr(a + 1, b - a - 1))},
                     std::string(item.substr(b + 1))});
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }

    Profile profile;
    profile.Parse(text);
    Check(profile.Text() == text);
    std::vector<std::string> before;
    for (const auto& [name, value] : writes)
        before.push_back(profile.Get(name.Section, name.Key, "\x03"));
    std::vector<bool> written;
    for (const auto& [name, value] : writes)
        written.push_back(profile.Set(name.Section, name.Key, value) == 1);

    Profile again;
    again.Parse(profile.Text());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // The last write of a name decides its value; a name never written keeps its own.
        std::size_t last = writes.size();
        for (std::size_t j = 0; j < writes.size(); ++j)
            if (written[j] && writes[j].first.Same(writes[i].first)) last = j;
        const std::string got = again.Get(writes[i].first.Section, writes[i].first.Key, "\x03");
        Check(got == (last < writes.size() ? Trimmed(writes[last].second) : before[i]));
    }

    const Settings settings = SettingsFromProfile(again);
    if (SettingsToProfile(settings, again) == 1) {
        Profile saved;
        saved.Parse(again.Text());
        Check(SettingsFromProfile(saved) == settings);
    }
    return 0;
}
