// Reading and checking the criteria the user typed, in the order the Find Files command does,
// stopping at the first error with its message and the control that gets the focus.
#pragma once

#include <string>

#include "search/session.h"

// The texts and states of the main window's criteria controls.
struct CriteriaFields {
    std::string Directory;
    std::string FileNames;
    std::string SearchText;
    std::string DateFrom;
    std::string DateTo;
    std::string LevelText;  // the level field
    int DepthMode = 0;      // the radio button that is on
    bool Case = false;
    bool Word = false;
    bool Regular = false;
};

enum class MessageForm {
    None,
    ErrorBox,      // the common error box
    StopWithBeep,  // the warning beep, then a message box with the stop icon
};

struct GatherResult {
    bool Ok = false;
    std::string Message;
    MessageForm Form = MessageForm::None;
    int Focus = 0;  // control id that gets the focus, 0 to leave it
    // The histories to extend, as far as the checks got.
    bool AddDirectoryHistory = false;
    bool AddFileNamesHistory = false;
    bool AddSearchTextHistory = false;
    bool ClearedList = false;  // the previous result was cleared (the checks got that far)
    // On success: where the run starts.
    std::string FirstDirectory;
    std::string FirstPattern;
};

// Fills session.Criteria from the fields and resets the counters, or stops at the first
// error. The directory typed is taken from the session's current directory, and the search
// directory becomes the session's current directory.
GatherResult GatherCriteria(SearchSession& session, const CriteriaFields& fields,
                            const IntlSettings& intl);
