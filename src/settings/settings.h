// Vaskor's settings file vaskor.ini: the record of every setting with its default, and reading
// and writing it by one table of section, key, default and range. The windows put the values
// into their controls and take them back; this code only carries them.
#pragma once

#include <string>

#include "filelist/sort.h"
#include "platform/profile.h"
#include "search/criteria.h"
#include "base/limits.h"
#include "vaskor_ids.h"

inline constexpr int FontWeightRegular = 400;
// The most files the found-file table may be set to hold (MaxFiles; 0 is no limit).
inline constexpr int MaxFoundFilesSetting = 1000000;
inline constexpr int FontWeightBold = 700;

// A window's rectangle: FileView's, the main window's. A size of 0 asks for the first size.
struct WindowRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowRect&) const = default;
};

struct Settings {
    // [Find]
    std::string Directory;              // as stored (FirstDirectory); "" asks for the current
    std::string FilePattern = "*.txt";  // DefaultFileType
    int TextOptions = 0;                // TextCase, TextWord, TextRegular from Case, Word, Regular
    int DepthMode = DepthNone;          // Sub-Directory, first number: 0 to 2
    unsigned DepthLevel = 0;            // Sub-Directory, second number
    // [Options]
    int LoadClipboard = 0;                      // only read
    int Save = 0;                               // only read: 1 checks Save Settings on Exit
    SortOptions Sort;                           // SortMode, SortOrder, SortDir
    int ViewerChoice = ids::CtlViewerInternal;  // Editor, first number, plus 400
    std::string EditorProgram;                  // Editor, the rest: a desktop id or command line
    int AskPolicy = ids::CtlAskEveryTime;       // EditorQuery plus 405
    bool ExcludeEnabled = false;                // EnableExcludeFiles, only read
    bool ReviewChanges = false;                 // the Replace dialog's "Re&view changes first"
    int MaxFiles = int(limits::MaxFoundFiles);  // found-file table slots, 0 no limit
    WindowRect MainWindowSize;                  // WindowSize; all 0: the window's first size
    // [FileView]
    WindowRect WindowSize;  // all 0: FileView's first size
    std::string FontName = "Courier";
    int FontWeight = FontWeightRegular;  // FontStyle "Bold" or "Regular"
    int FontSize = 10;                   // points
    int TabLength = 4;                   // Tabs

    bool operator==(const Settings&) const = default;
};

// How reading the settings file went.
struct SettingsRead {
    int Result = 1;       // 1 read, or no file; 0 a file that was not read: the defaults serve
    std::string Message;  // when Result is 0: for the window's ReportError, naming the file
};

// Every setting read from the profile at iniPath: a missing file or key gives its default, a
// number out of its range gives the default named for it. Reads the file once, and only when
// it is a regular file of at most 1 MiB (see Profile::Load); otherwise every setting is its
// default and the result says so.
SettingsRead ReadSettingsFile(const std::string& iniPath, Settings& settings);
// ReadSettingsFile without the result, for a reader that stays quiet (vaskor-find).
Settings ReadSettings(const std::string& iniPath);

// Writes the settings that are written (all but LoadClipboard, Save and EnableExcludeFiles), in
// the order of the table, keeping every other line of the file, in one atomic replace that
// creates the file's directory when missing. Returns 1, or 0 with the file as it was: when a
// value cannot be written (a line break in a text), the file cannot be read or the replace fails.
int WriteSettings(const std::string& iniPath, const Settings& settings);

// The settings a profile in memory holds, and putting them into one (1, or 0 when a value
// cannot be written): what ReadSettings and WriteSettings do between loading and saving.
Settings SettingsFromProfile(const Profile& profile);
int SettingsToProfile(const Settings& settings, Profile& profile);

// $XDG_CONFIG_HOME/vaskor/vaskor.ini, or ~/.config/vaskor/vaskor.ini when that is unset, empty
// or not absolute. "" when there is no home directory either.
std::string SettingsFilePath();
