// The numbers that name things across Vaskor: command ids, control ids, dialog templates and
// help contexts. One number names one thing; a command id is also its prompt's string id and
// its help context. Every piece of code uses these names, never the bare numbers.
#pragma once

namespace ids {

// Dialog templates and windows.
inline constexpr int DlgMain = 301;
inline constexpr int DlgFileView = 302;
inline constexpr int DlgFileFilter = 304;
inline constexpr int DlgFindResults = 360;
inline constexpr int DlgFileViewSettings = 367;
inline constexpr int DlgSortOptions = 370;
inline constexpr int DlgSubDirLevel = 390;

// Main window controls.
inline constexpr int CtlDirectory = 110;
inline constexpr int CtlFileNames = 111;
inline constexpr int CtlSearchText = 112;
inline constexpr int CtlFileInfoList = 113;
inline constexpr int CtlDirectoryLabel = 114;
inline constexpr int CtlCase = 120;
inline constexpr int CtlWord = 121;
inline constexpr int CtlRegular = 122;
inline constexpr int CtlDepthNone = 123;
inline constexpr int CtlDepthAll = 124;
inline constexpr int CtlDepthLevel = 125;
inline constexpr int CtlLevelField = 127;
inline constexpr int CtlFoundCount = 131;
inline constexpr int CtlSelectionIndex = 132;
inline constexpr int CtlPrompt = 133;
inline constexpr int CtlStatusLine = 134;
inline constexpr int CtlDateFrom = 136;
inline constexpr int CtlDateTo = 137;

// Commands.
inline constexpr int CmdFindFiles = 101;
inline constexpr int CmdSortFileInfoList = 103;

// Sub-Directory Level dialog.
inline constexpr int CtlLevelNone = 731;
inline constexpr int CtlLevelAll = 732;
inline constexpr int CtlLevelNew = 733;
inline constexpr int CtlLevelNewField = 734;
inline constexpr int CtlLevelUseForRest = 735;

// FileView Settings dialog: the viewer choices and when the dialog is shown before opening.
inline constexpr int CtlViewerInternal = 400;
inline constexpr int CtlViewerAssociated = 401;
inline constexpr int CtlViewerNotepad = 402;
inline constexpr int CtlViewerOther = 403;
inline constexpr int CtlAskEveryTime = 405;
inline constexpr int CtlAskTooLarge = 406;
inline constexpr int CtlAskNever = 407;

}  // namespace ids
