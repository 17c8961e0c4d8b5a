// How code below the windows shows things without knowing who shows them (the main window,
// FileView, the command-line tool, a test): the common error box, the icon of a message box,
// and the measure of the control a text is shortened to. Called on the caller's thread.
#pragma once

#include <cstddef>
#include <string>

// The icon of a message box.
enum class BoxIcon { None, Exclamation, Stop, Question, Information };

// Why the scanner could not search a file (to its end): the kinds of its messages about one
// file, which the user may turn off for the rest of a search.
enum class ScanFault { NotText, Unreadable, NoMemory };
inline constexpr std::size_t ScanFaultKinds = 3;

// Shows the common error box (caption "Vaskor", exclamation icon, OK) and waits for the user.
class ErrorReporter {
  public:
    virtual ~ErrorReporter() = default;
    virtual void ReportError(const std::string& text) = 0;
    // The scanner's message about a file it could not search (to its end), of kind why: an
    // error like any other unless the reporter tells the kinds apart.
    virtual void ReportScanFault(const std::string& text, ScanFault why) {
        (void)why;
        ReportError(text);
    }
};

// Measures text as a control would draw it; a host without one passes none, and texts are
// then never shortened.
class WidthMeasure {
  public:
    virtual ~WidthMeasure() = default;
    virtual int TextWidth(const std::string& text) const = 0;  // in the control's units
    virtual int AvailableWidth() const = 0;                    // client width of the control
    virtual int AverageCharWidth() const = 0;                  // at least 1
};
