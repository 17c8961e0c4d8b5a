// Reading vaskor-find's settings from vaskor.ini; the rest of the file is the main window's.
#include "cli/tool_settings.h"

#include "settings/settings.h"

ToolSettings ReadToolSettings() {
    const std::string path = SettingsFilePath();
    if (path.empty()) return ToolSettings{};
    Settings settings = ReadSettings(path);
    return ToolSettings{settings.FilePattern, settings.ExcludeEnabled, settings.Sort};
}
