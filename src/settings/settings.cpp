// The settings table and the reading and writing of vaskor.ini through it.
#include "settings/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <algorithm>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "platform/ascii.h"
#include "platform/shownname.h"

namespace {

// The first count characters of a UTF-8 text, as a box of that many characters keeps of what is
// typed into it; a byte that begins no character counts as one.
std::string FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < text.size(); ++n) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return std::string(text.substr(0, end));
}

// One key of the file. Read gets the value as stored, or Default when the key is missing.
struct SettingKey {
    const char* Section;
    const char* Key;
    const char* Default;
    int Min;  // range of the key's (leading) number; a number outside it reads as the default's
    int Max;
    void (*Read)(const SettingKey& key, std::string_view value, Settings& settings);
    std::string (*Write)(const Settings& settings);  // nullptr: the key is never written
};

// The items of a value with several parts: the first runs to the first space or comma, each
// further one follows a run of spaces and commas. A run at the end starts no item.
std::vector<std::string_view> Items(std::string_view value) {
    constexpr std::string_view separators = " ,";
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (start < value.size() || items.empty()) {
        std::size_t end = std::min(value.find_first_of(separators, start), value.size());
        items.push_back(value.substr(start, end - start));
        start = std::min(value.find_first_not_of(separators, end), value.size());
    }
    return items;
}

std::string_view SecondItem(std::string_view value) {
    std::vector<std::string_view> items = Items(value);
    return items.size() > 1 ? items[1] : std::string_view();
}

// The key's number from value, or the default's number when it lies outside the key's range.
int Ranged(const SettingKey& key, std::string_view value) {
    int fallback = ProfileValueToInt(key.Default, 0);
    int number = ProfileValueToInt(value, fallback);
    return number >= key.Min && number <= key.Max ? number : fallback;
}

bool IsNumber(std::string_view item) {
    if (!item.empty() && (item.front() == '-' || item.front() == '+')) item.remove_prefix(1);
    return !item.empty() && item.front() >= '0' && item.front() <= '9';
}

// Four numbers, or all four 0 when the value holds fewer.
WindowRect ReadRect(std::string_view value) {
    std::vector<std::string_view> items = Items(value);
    if (items.size() < 4) return WindowRect{0, 0, 0, 0};
    for (std::size_t i = 0; i < 4; ++i)
        if (!IsNumber(items[i])) return WindowRect{0, 0, 0, 0};
    return WindowRect{ProfileValueToInt(items[0], 0), ProfileValueToInt(items[1], 0),
                      ProfileValueToInt(items[2], 0), ProfileValueToInt(items[3], 0)};
}

std::string WriteRect(const WindowRect& r) {
    using std::to_string;
    return to_string(r.Left) + "," + to_string(r.Top) + "," + to_string(r.Width) + "," +
           to_string(r.Height);
}

void ReadTextBit(std::string_view value, int bit, Settings& s) {
    if (ProfileValueToInt(value, 0) != 0) s.TextOptions |= bit;
}

std::string WriteTextBit(const Settings& s, int bit) {
    return (s.TextOptions & bit) ? "1" : "0";
}

void ReadDepth(const SettingKey& key, std::string_view value, Settings& s) {
    s.DepthMode = Ranged(key, value);
    int level = ProfileValueToInt(SecondItem(value), 0);
    s.DepthLevel = level >= 0 && level <= 65535 ? static_cast<unsigned>(level) : 0;
}

// Everything after the first item: the editor's command line, which may hold spaces and commas.
std::string_view RestAfterFirstItem(std::string_view value) {
    constexpr std::string_view separators = " ,";
    const std::size_t end = std::min(value.find_first_of(separators), value.size());
    const std::size_t rest = std::min(value.find_first_not_of(separators, end), value.size());
    return value.substr(rest);
}

// The viewer choice and the editor's command line. "notepad.exe", which a file written for the
// Windows program holds, names the desktop's text editor, which is the choice Notepad.
void ReadEditor(const SettingKey& key, std::string_view value, Settings& s) {
    s.ViewerChoice = ids::CtlViewerInternal + Ranged(key, value);
    s.EditorProgram = RestAfterFirstItem(value);
    if (EqualNoCase(s.EditorProgram, "notepad.exe")) {
        s.EditorProgram.clear();
        if (s.ViewerChoice == ids::CtlViewerOther) s.ViewerChoice = ids::CtlViewerNotepad;
    }
}

using std::to_string;

// In the order the keys are read and written.
const SettingKey kSettingsTable[] = {
    {"Find", "Directory", "", 0, 0,
     [](const SettingKey&, std::string_view v, Settings& s) { s.Directory = v; },
     [](const Settings& s) { return s.Directory; }},
    {"Find", "FilePattern", "*.txt", 0, 0,
     [](const SettingKey&, std::string_view v, Settings& s) {
         s.FilePattern = FirstCharacters(v, limits::DefaultTypeMax);
     },
     [](const Settings& s) { return s.FilePattern; }},
    {"Find", "Case", "0", INT_MIN, INT_MAX,
     [](const SettingKey&, std::string_view v, Settings& s) { ReadTextBit(v, TextCase, s); },
     [](const Settings& s) { return WriteTextBit(s, TextCase); }},
    {"Find", "Word", "0", INT_MIN, INT_MAX,
     [](const SettingKey&, std::string_view v, Settings& s) { ReadTextBit(v, TextWord, s); },
     [](const Settings& s) { return WriteTextBit(s, TextWord); }},
    {"Find", "Regular", "0", INT_MIN, INT_MAX,
     [](const SettingKey&, std::string_view v, Settings& s) { ReadTextBit(v, TextRegular, s); },
     [](const Settings& s) { return WriteTextBit(s, TextRegular); }},
    {"Find", "Sub-Directory", "0,0", DepthNone, DepthLevels, ReadDepth,
     [](const Settings& s) { return to_string(s.DepthMode) + "," + to_string(s.DepthLevel); }},
    {"Options", "LoadClipboard", "0", INT_MIN, INT_MAX,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.LoadClipboard = Ranged(k, v); },
     nullptr},
    {"Options", "Save", "0", INT_MIN, INT_MAX,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.Save = Ranged(k, v); }, nullptr},
    {"Options", "SortMode", "0", 0, 3,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.Sort.SortMode = Ranged(k, v); },
     [](const Settings& s) { return to_string(s.Sort.SortMode); }},
    // A signed 16-bit multiplier, kept with its sign: -1 sorts descending, 0 never sorts.
    {"Options", "SortOrder", "1", -32768, 32767,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.Sort.SortOrder = Ranged(k, v); },
     [](const Settings& s) { return to_string(s.Sort.SortOrder); }},
    {"Options", "SortDir", "0", INT_MIN, INT_MAX,
     [](const SettingKey& k, std::string_view v, Settings& s) {
         s.Sort.SortDir = Ranged(k, v) != 0 ? 1 : 0;
     },
     [](const Settings& s) { return to_string(s.Sort.SortDir); }},
    {"Options", "Editor", "0,", 0, 3, ReadEditor,
     [](const Settings& s) {
         return to_string(s.ViewerChoice - ids::CtlViewerInternal) + "," + s.EditorProgram;
     }},
    {"Options", "EditorQuery", "0", 0, 2,
     [](const SettingKey& k, std::string_view v, Settings& s) {
         s.AskPolicy = ids::CtlAskEveryTime + Ranged(k, v);
     },
     [](const Settings& s) { return to_string(s.AskPolicy - ids::CtlAskEveryTime); }},
    {"Options", "EnableExcludeFiles", "0", 0, 1,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.ExcludeEnabled = Ranged(k, v); },
     nullptr},
    {"Options", "ReviewChanges", "0", 0, 1,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.ReviewChanges = Ranged(k, v); },
     [](const Settings& s) { return to_string(s.ReviewChanges ? 1 : 0); }},
    {"Options", "MaxFiles", "1000", 0, MaxFoundFilesSetting,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.MaxFiles = Ranged(k, v); },
     [](const Settings& s) { return to_string(s.MaxFiles); }},
    {"Options", "WindowSize", "", 0, 0,
     [](const SettingKey&, std::string_view v, Settings& s) { s.MainWindowSize = ReadRect(v); },
     [](const Settings& s) { return WriteRect(s.MainWindowSize); }},
    {"FileView", "WindowSize", "", 0, 0,
     [](const SettingKey&, std::string_view v, Settings& s) { s.WindowSize = ReadRect(v); },
     [](const Settings& s) { return WriteRect(s.WindowSize); }},
    {"FileView", "FontName", "Courier", 0, 0,
     [](const SettingKey&, std::string_view v, Settings& s) { s.FontName = v; },
     [](const Settings& s) { return s.FontName; }},
    {"FileView", "FontStyle", "Regular", 0, 0,
     [](const SettingKey&, std::string_view v, Settings& s) {
         s.FontWeight = EqualNoCase(v, "Bold") ? FontWeightBold : FontWeightRegular;
     },
     [](const Settings& s) {
         return std::string(s.FontWeight == FontWeightBold ? "Bold" : "Regular");
     }},
    {"FileView", "FontSize", "10", 0, 40,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.FontSize = Ranged(k, v); },
     [](const Settings& s) { return to_string(s.FontSize); }},
    {"FileView", "Tabs", "4", 0, 12,
     [](const SettingKey& k, std::string_view v, Settings& s) { s.TabLength = Ranged(k, v); },
     [](const Settings& s) { return to_string(s.TabLength); }},
};

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

Settings SettingsFromProfile(const Profile& profile) {
    Settings settings;
    for (const SettingKey& key : kSettingsTable)
        key.Read(key, profile.Get(key.Section, key.Key, key.Default), settings);
    return settings;
}

int SettingsToProfile(const Settings& settings, Profile& profile) {
    for (const SettingKey& key : kSettingsTable)
        if (key.Write && !profile.Set(key.Section, key.Key, key.Write(settings))) return 0;
    return 1;
}

SettingsRead ReadSettingsFile(const std::string& iniPath, Settings& settings) {
    Profile profile;
    SettingsRead read;
    read.Result = profile.Load(iniPath);
    if (read.Result == 0)
        read.Message = "Settings not read from " + DisplayName(iniPath) + ": " + profile.Refusal() +
                       ".\nThe defaults are used.";
    settings = SettingsFromProfile(profile);
    return read;
}

Settings ReadSettings(const std::string& iniPath) {
    Settings settings;
    ReadSettingsFile(iniPath, settings);
    return settings;
}

int WriteSettings(const std::string& iniPath, const Settings& settings) {
    Profile profile;
    if (!profile.Load(iniPath) || !SettingsToProfile(settings, profile)) return 0;
    return profile.Save();
}

std::string SettingsFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/')
        base = WithoutTrailingSlashes(config);
    else if (std::string home = HomeDirectory(); !home.empty())
        base = WithoutTrailingSlashes(home) + "/.config";
    else
        return "";
    return (base == "/" ? "" : base) + "/vaskor/vaskor.ini";
}
