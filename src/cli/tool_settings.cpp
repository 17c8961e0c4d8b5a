// Reading vaskor-find's settings from vaskor.ini.
#include "cli/tool_settings.h"

ToolSettings ReadToolSettings() {
    return ToolSettings{};
}
