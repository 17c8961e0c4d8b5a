// Find and Replace over an edit buffer: the state of FileView's one Find or Replace pass, the
// search step (plain or Regular, whole word, down or up), the caret after a miss, the Find Next
// and Replace steps with their wrap questions and closing messages, F3, and Replace All for
// Replace in all files. Offsets are bytes of the buffer's text; the dialogs and message boxes
// are the host's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/editbuffer.h"

inline constexpr std::size_t FindHistoryLimit = 8;
inline constexpr std::size_t NoWrapStop = SIZE_MAX;  // no wrap yet in this pass

struct FindReplaceState {
    std::string FindWhat;     // UTF-8, as typed
    std::string ReplaceWith;  // UTF-8, as typed
    bool MatchCase = false;
    bool WholeWord = false;
    bool SearchDown = true;
    bool RegularMode = false;              // the dialog's regular box, taken at each button press
    std::size_t Position = 0;              // where the next search step starts
    std::size_t Origin = 0;                // where the pass began; 0 once it has wrapped
    std::size_t WrapStop = NoWrapStop;     // after a wrap in Find: the old Origin
    std::size_t TailLength = 0;            // after a wrap in Replace: bytes from old Origin to end
    bool FoundInPass = false;              // the Find pass has selected at least one hit
    int HelpContext = 0;                   // the open dialog's command id; 0 after a pass ended
    std::vector<std::string> FindHistory;  // newest first, at most FindHistoryLimit
    std::vector<std::string> ReplaceHistory;  // the same for the replace texts
};

// What a press of a dialog's button asks for.
struct FindRequest {
    std::string FindWhat;
    std::string ReplaceWith;
    bool Down = true;
    bool WholeWord = false;
    bool MatchCase = false;
};

// Who asked for a search step: it decides where the caret goes after a miss.
enum class SearchAction { FindNext, Replace, ReplaceAll, FindAgain };

// Why a replacement was refused (nothing is changed then).
enum ReplaceRefusal : int {
    ReplaceEditorFull = -1,   // the text would reach EditorLimit bytes
    ReplaceUnencodable = -2,  // the replace text has a character the file's encoding lacks
};

// FileView's side of a pass. Messages and questions are boxes with the exclamation icon and
// the application caption.
class FindReplaceHost {
  public:
    virtual ~FindReplaceHost() = default;
    virtual void ShowMessage(const std::string& text) = 0;  // OK
    virtual bool AskYesNo(const std::string& text) = 0;     // true for Yes
    // "Editor out of space..." (string 18, stop icon), as when typing fills EditView.
    virtual void ReportEditorFull() = 0;
    virtual void CloseDialog() = 0;    // closes the open Find or Replace dialog
    virtual void FocusDialog() = 0;    // gives that dialog the focus
    virtual void KeepSelection() = 0;  // KeptSelStart, KeptSelEnd := EditView's selection
};

// When FileView opens: FindWhat := the main window's last search text, Match Case, Whole Word
// and the regular mode those of that search (textOptions, the TextOptionBits), so that F3 and
// the Find dialog find what LineView lists; Down, histories empty. ReplaceWith stays.
void ResetFindReplace(FindReplaceState& state, std::string_view lastSearchText, int textOptions);
// When the Find (Replace) dialog has opened: the pass starts at the selection's start.
void BeginFind(FindReplaceState& state, EditBuffer& edit);
void BeginReplace(FindReplaceState& state, EditBuffer& edit);

// One search from Position in the request's direction and options (which it keeps as the
// state's), with RegularMode. Down, it finds the first hit at or after Position; up, the last
// hit that ends at or before Position (for a Regular pattern too, which is not reversed).
// With Whole Word, the bytes before and after a hit must not be ASCII letters or digits (the
// start and the end of the text count as separators, bytes 128 to 255 are separators). A hit
// that begins with the line feed ending the line before (as "^" matches) is the rest of it.
// On a hit it selects the hit and, down, sets Position to its start; returns 1. On a miss it
// calls PlaceCaretAfterMiss and returns 0; a text of EditorLimit bytes or more gives 0 and
// changes nothing.
int SearchStep(EditBuffer& edit, FindReplaceState& state, const FindRequest& request,
               SearchAction action);
// Replaces the selection with the request's replace text and adds its length in bytes to
// Position. Returns 1, or a ReplaceRefusal with nothing changed.
int ReplaceSelection(EditBuffer& edit, FindReplaceState& state, const FindRequest& request);
// Removes the selection, putting the caret at its start (searching up, or for Find Next) or
// its end (searching down for Replace, Replace All or F3); Position := the caret.
void PlaceCaretAfterMiss(EditBuffer& edit, FindReplaceState& state, const FindRequest& request,
                         SearchAction action);

// The Find dialog's Find Next: searches on from the selection, asks whether to wrap at the
// end ("End of file reached.\nStart from beginning of file?") or, searching up, at the top
// ("Beginning of file reached.\nStart from end of file?"), and ends the pass with "Text '%s'
// not found!\t" or, back where it began, "Find complete!\t"; a wrapped pass that found a hit
// and then misses has been everywhere too, and is complete.
void FindNextStep(EditBuffer& edit, FindReplaceState& state, const FindRequest& request,
                  FindReplaceHost& host);
// The Replace dialog's Replace (action Replace: replaces the hit at Position and selects the
// next) or Replace All (every hit from Position to the end, then from the start up to where
// the pass began), always downwards, ending with "Text '%s' not found!\t" or "Replace
// complete!\t". A replace text the file's encoding cannot hold is refused with a message.
void ReplaceStep(EditBuffer& edit, FindReplaceState& state, const FindRequest& request,
                 SearchAction action, FindReplaceHost& host);
// Find Next (F3) with FindWhat and the last options, without a dialog: "Text '%s' was not
// found.\t" on a miss. Does nothing while FindWhat is empty.
void FindAgain(EditBuffer& edit, FindReplaceState& state, FindReplaceHost& host);

// Why a replace text cannot go into a text of format: in a windows-1252 text, the first
// character it lacks, by name ("the encoding of this file", or of fileName when given); else that
// the text holds a character no file text may (a CR, a NUL).
std::string UnwritableReplaceText(const std::string& replaceWith, TextFormat format,
                                  const std::string& fileName = {});

// Replaces every hit of the request's texts from offset 0 to the end, downwards, without a
// dialog or a message (Replace in all files runs it per file). Returns the number of
// replacements, or a ReplaceRefusal: ReplaceUnencodable before any change, ReplaceEditorFull
// after the replacements that fitted (such a text must not be saved as the run's result).
int ReplaceAllInEditView(EditBuffer& edit, FindReplaceState& state, const FindRequest& request);
