// The numbers that name things across Vaskor: command ids, control ids, dialog templates and
// help contexts. One number names one thing; a command id is also its prompt's string id and
// its help context. Every piece of code uses these names, never the bare numbers. A name
// beginning Dlg, Ctl, Cmd or Help is a help context, and the help book (resources/help) needs a
// topic for it; a test reads this file to check that.
#pragma once

namespace ids {

// Dialog templates and windows.
inline constexpr int DlgMain = 301;
inline constexpr int DlgFileView = 302;
inline constexpr int DlgReview = 303;  // the review of Replace All Files
inline constexpr int DlgFileFilter = 304;
inline constexpr int DlgTabs = 341;
inline constexpr int DlgContextSize = 359;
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
inline constexpr int CtlHeaderName = 115;
inline constexpr int CtlHeaderSize = 116;
inline constexpr int CtlHeaderDate = 117;
inline constexpr int CtlHeaderTime = 118;
inline constexpr int CtlHeaderPath = 119;
inline constexpr int CtlDirOptions = 138;
inline constexpr int CtlTextOptions = 139;
inline constexpr int CtlMainToolbar = 512;  // also the toolbar's press notification
inline constexpr int CtlSpin = 750;

// Buttons every dialog shares.
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdAbort = 3;
inline constexpr int IdRetry = 4;
inline constexpr int IdIgnore = 5;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
inline constexpr int CtlHelpButton = 801;

// Commands.
inline constexpr int CmdFindFiles = 101;
inline constexpr int CmdBrowseDirectories = 102;
inline constexpr int CmdSortFileInfoList = 103;
inline constexpr int CmdExit = 104;
inline constexpr int CmdOpenSelectedFile = 105;
inline constexpr int CmdDeleteFileInfoItem = 106;
inline constexpr int CmdClearFileInfoList = 107;
inline constexpr int CmdDisableFileInfoItem = 108;
inline constexpr int CmdCopyFileInfoList = 130;
inline constexpr int CmdUndoReplaceAllFiles = 109;  // Undo Replace All Files, the main window's
inline constexpr int CmdHelpContents = 171;
inline constexpr int CmdHelpSearch = 172;
inline constexpr int CmdAbout = 173;
inline constexpr int CmdLeaveHelpMode = 400;  // the accelerator Esc
inline constexpr int CmdContextHelp = 702;    // the toolbar's help button
inline constexpr int CmdSortOptions = 711;
inline constexpr int CmdFileViewSettings = 712;
inline constexpr int CmdSetFileFilter = 713;
inline constexpr int CmdSaveSettingsNow = 714;
inline constexpr int CmdSaveSettingsOnExit = 715;
inline constexpr int CmdDeleteFiles = 721;
inline constexpr int CmdCopyFiles = 722;
inline constexpr int CmdMoveFiles = 723;
inline constexpr int CmdRename = 725;
inline constexpr int CmdShowInFolder = 726;  // the file manager shows the selected entry's file
inline constexpr int CmdSaveListAs = 727;    // the list as CSV or JSON Lines

// Notification codes carried with a command.
inline constexpr int NotifyNone = 0;
inline constexpr int NotifyAccelerator = 1;  // also a selection change of a list or combo box

// Strings of the string table that are not command or control prompts.
inline constexpr int StrAppName = 1;
inline constexpr int StrDialogOpen = 12;
inline constexpr int StrEntryDisabled = 14;
inline constexpr int StrEntryDeleted = 15;
inline constexpr int StrListCleared = 16;
inline constexpr int StrEntryEnabled = 17;

inline constexpr int StrEditorFull = 18;

// FileView's commands and controls whose prompts are in the one string table.
inline constexpr int CmdFvShowLine = 141;
inline constexpr int CmdFvSave = 142;
inline constexpr int CmdFvSaveAs = 143;
inline constexpr int CmdFvExit = 144;
inline constexpr int CmdFvPrint = 145;
inline constexpr int CmdFvPrintSetup = 146;
inline constexpr int CmdFvCopyLineList = 150;
inline constexpr int CmdFvUndo = 151;
inline constexpr int CmdFvDelete = 152;
inline constexpr int CmdFvCut = 153;
inline constexpr int CmdFvCopy = 154;
inline constexpr int CmdFvPaste = 155;
inline constexpr int CmdFvFind = 156;
inline constexpr int CmdFvFindNext = 157;
inline constexpr int CmdFvReplace = 158;
inline constexpr int CmdFvUpperCase = 159;
inline constexpr int CmdFvSelectAll = 160;
inline constexpr int CmdFvFocusEditView = 161;
inline constexpr int CmdFvFocusLineView = 162;
inline constexpr int CmdFvMoveSplitter = 163;
inline constexpr int CmdFvNextPane = 164;
inline constexpr int CmdFvLowerCase = 165;
inline constexpr int CmdFvToggleCase = 166;
inline constexpr int CmdFvChangeCase = 167;
inline constexpr int CmdFvFont = 175;
inline constexpr int CmdFvTabs = 176;
inline constexpr int CmdFvWordWrap = 178;
inline constexpr int CmdFvContextSize = 180;
inline constexpr int CmdFvUndoReplaceAllFiles = 181;  // Undo Replace All Files, FileView's
inline constexpr int CmdFvOpenInEditor = 182;         // the chosen editor at the line and column
inline constexpr int CmdFvHelpOnPane = 199;  // F1 in FileView
// FileView's status fields.
inline constexpr int CtlFvPrompt = 191;
inline constexpr int CtlFvCaps = 192;
inline constexpr int CtlFvNum = 193;
inline constexpr int CtlFvOverwrite = 194;
inline constexpr int CtlFvCaretLine = 195;
inline constexpr int CtlFvCaretColumn = 196;
inline constexpr int CtlFvLinePosition = 197;
inline constexpr int CtlFvMatchCount = 198;
inline constexpr int CtlFvToolbar = 256;  // also the toolbar's press notification
inline constexpr int CtlLineView = 210;
inline constexpr int CtlSplitter = 213;
inline constexpr int HelpFileViewMenu = 310;
inline constexpr int CtlEditView = 1000;

// Help contexts that are neither commands nor controls.
inline constexpr int HelpSystemMenu = 311;
inline constexpr int HelpVaskorMenu = 312;

// Resources: toolbar picture strips and cursors.
inline constexpr int BmpFileViewToolbar = 362;
inline constexpr int BmpMainToolbar = 363;
inline constexpr int CurSplitter = 321;
inline constexpr int CurHelp = 322;

// Tabs dialog.
inline constexpr int CtlTabLength = 234;
inline constexpr int CtlInsertSpaces = 235;

// Print dialog (template 1538): what to print and which of it.
inline constexpr int DlgPrint = 1538;
inline constexpr int CtlPrintFileEdit = 241;
inline constexpr int CtlPrintLineList = 242;
inline constexpr int CtlPrintAll = 1056;
inline constexpr int CtlPrintSelection = 1057;

// Set Context Size dialog.
inline constexpr int CtlLinesAbove = 244;
inline constexpr int CtlLinesBelow = 245;

// Find Results dialog.
inline constexpr int CtlResultsFound = 248;
inline constexpr int CtlResultsSearched = 253;
inline constexpr int CtlResultsLevel = 254;
inline constexpr int CtlResultsSize = 255;
// The files a search passed over without a message, by why (shown once their message was
// turned off).
inline constexpr int CtlResultsNotText = 249;
inline constexpr int CtlResultsUnreadable = 250;
inline constexpr int CtlResultsNoMemory = 251;
inline constexpr int CtlResultsStopped = 252;  // where the list stopped, when the table filled

// Sort Options dialog.
inline constexpr int CtlSortNone = 601;
inline constexpr int CtlSortName = 602;
inline constexpr int CtlSortSize = 603;
inline constexpr int CtlSortDate = 604;
inline constexpr int CtlSortAscending = 605;
inline constexpr int CtlListSize = 607;  // the most files the list holds (MaxFiles)
inline constexpr int CtlSortAcross = 606;

// FileView Settings dialog: the editor path beside the viewer choices 400 to 403.
inline constexpr int CtlEditorPath = 404;

// Set File Filter dialog.
inline constexpr int CtlExcludeField = 221;
inline constexpr int CtlExcludeAdd = 225;
inline constexpr int CtlDefaultType = 227;
inline constexpr int CtlExcludeList = 231;
inline constexpr int CtlExcludeDelete = 233;
inline constexpr int CtlEnableExclude = 291;

// Sub-Directory Level dialog.
inline constexpr int CtlLevelNone = 731;
inline constexpr int CtlLevelAll = 732;
inline constexpr int CtlLevelNew = 733;
inline constexpr int CtlLevelNewField = 734;
inline constexpr int CtlLevelUseForRest = 735;

// The file commands' dialogs: scope (Delete, Copy, Move), destination (Copy To, Move To), the
// question before each file, and Rename.
inline constexpr int DlgCopyTo = 383;
inline constexpr int DlgFileDelete = 384;
inline constexpr int DlgFileCopy = 385;
inline constexpr int DlgFileMove = 386;
inline constexpr int DlgFileConfirm = 387;
inline constexpr int DlgMoveTo = 391;
inline constexpr int DlgRename = 392;
inline constexpr int CtlScopeConfirm = 300;
inline constexpr int CtlScopeSelected = 301;
inline constexpr int CtlScopeAll = 302;
inline constexpr int CtlConfirmText = 421;
inline constexpr int CtlYesToAll = 422;
inline constexpr int CtlOpSource = 431;       // "Source:", Rename's "From:"
inline constexpr int CtlOpDestination = 432;  // "&Destination:", Rename's "&To:"
inline constexpr int CtlOpDirectory = 434;    // "Current Directory", Rename's "In Directory:"

// Browse Directories.
inline constexpr int CtlBrowseHelp = 1038;
inline constexpr int CtlBrowseDriveLabel = 1091;
inline constexpr int CtlBrowseDirectories = 1121;
inline constexpr int CtlBrowseDrives = 1137;

// FileView's Find (1540) and Replace (1541) dialogs. Find Next and Cancel are IdOk and
// IdCancel, Help is 1038 as in Browse Directories.
inline constexpr int DlgFind = 1540;
inline constexpr int DlgReplace = 1541;
inline constexpr int CtlFindWhatField = 1152;     // hidden, in step with CtlFindWhat
inline constexpr int CtlReplaceWithField = 1153;  // hidden, in step with CtlReplaceWith
inline constexpr int CtlFindWhat = 276;
inline constexpr int CtlReplaceWith = 278;
inline constexpr int CtlFindWildCard = 275;     // the Find dialog's regular box
inline constexpr int CtlReplaceRegular = 1002;  // the Replace dialog's regular box
inline constexpr int CtlWholeWord = 1040;
inline constexpr int CtlMatchCase = 1041;
inline constexpr int CtlDirection = 1072;
// Up and Down are the first and second option buttons, as All and Selection are in Print.
inline constexpr int CtlDirectionUp = CtlPrintAll;
inline constexpr int CtlDirectionDown = CtlPrintSelection;
inline constexpr int CtlReplaceOne = 1024;
inline constexpr int CtlReplaceAll = 1025;
inline constexpr int CtlReplaceAllFiles = 1001;
inline constexpr int CtlReplaceStatus = 1003;
inline constexpr int CtlConfirmEverySave = 1004;
inline constexpr int CtlReviewChanges = 1005;  // "Re&view changes first"

// FileView Settings dialog: the viewer choices and when the dialog is shown before opening.
inline constexpr int CtlViewerInternal = 400;
inline constexpr int CtlViewerAssociated = 401;
inline constexpr int CtlViewerNotepad = 402;
inline constexpr int CtlViewerOther = 403;
inline constexpr int CtlAskEveryTime = 405;
inline constexpr int CtlAskTooLarge = 406;
inline constexpr int CtlAskNever = 407;

// The review window of Replace All Files (303): its commands, controls and menu.
inline constexpr int CmdRvNextChange = 821;
inline constexpr int CmdRvPreviousChange = 822;
inline constexpr int CmdRvCheckAll = 823;
inline constexpr int CmdRvUncheckAll = 824;
inline constexpr int CmdRvStopComputing = 825;  // Esc while the changes are computed
inline constexpr int CmdRvReplace = 826;        // also the Replace button
inline constexpr int CmdRvCancel = 827;         // also the Cancel button, and Esc after
inline constexpr int CtlRvFiles = 831;          // the files and their changes
inline constexpr int CtlRvLines = 832;          // the changed lines of the file chosen
inline constexpr int CtlRvPrompt = 833;
inline constexpr int CtlRvCounts = 834;
inline constexpr int HelpReviewMenu = 313;

}  // namespace ids
