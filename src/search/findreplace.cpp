// Find and Replace: the search step over a working copy of the text, and the passes of the
// Find and Replace dialogs built on it.
#include "search/findreplace.h"

#include <algorithm>

#include "platform/editfile.h"
#include "search/criteria.h"
#include "search/matcher.h"
#include "vaskor_ids.h"

namespace {

const char kEndReached[] = "End of file reached.\nStart from beginning of file?";
const char kBeginningReached[] = "Beginning of file reached.\nStart from end of file?";
const char kFindComplete[] = "Find complete!\t";
const char kReplaceComplete[] = "Replace complete!\t";

std::string NotFound(const std::string& text) {
    return "Text '" + text + "' not found!\t";
}

bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || static_cast<unsigned char>((u | 0x20) - 'a') < 26;
}

// The text as the matcher searches it (platform/textfile.h: a line feed, then the text in UTF-8
// or windows-1252), so that the first line is a line like the others for "^" and the Word test.
struct WorkingCopy {
    WorkingCopy(std::string_view text, TextFormat format) { MakeSearchedText(text, format, Text); }
    // Whole word: neither neighbour of work[start, start + length) is a letter or digit.
    bool IsWholeWord(std::size_t start, std::size_t length) const {
        if (start > 0 && IsWordByte(Text.Bytes[start - 1])) return false;
        return start + length >= Text.Bytes.size() || !IsWordByte(Text.Bytes[start + length]);
    }
    // The text range of the match at work[start, start + length): one that begins with the
    // line feed ending the line before is the rest of it, as the Line List enters it.
    TextRange Hit(std::size_t start, std::size_t length) const {
        if (Text.Bytes[start] == '\n' && length > 1) {
            ++start;
            --length;
        }
        return {Text.TextOffset(start), Text.EndOffset(start + length)};
    }
    SearchedText Text;
};

struct Search {
    TextMatcher Matcher;
    bool WholeWord = false;
};

// The first hit at or after text offset from. The search starts one byte earlier, at the
// line feed that may stand before from, for a match that begins with it.
bool FindDown(const WorkingCopy& work, const Search& search, std::size_t from, TextRange& hit) {
    const std::string_view bytes = work.Text.Bytes;
    const std::size_t first = work.Text.IndexOf(from) - 1;
    std::size_t s = first;
    while (s < bytes.size()) {
        int length = 0;
        const std::ptrdiff_t found = FindInSpan(search.Matcher, bytes.substr(s), length);
        if (found < 0) return false;
        const std::size_t start = s + static_cast<std::size_t>(found);
        const std::size_t matched = static_cast<std::size_t>(std::max(length, 1));
        if (start == first && !(bytes[start] == '\n' && matched > 1)) {
            s = start + 1;  // it begins before from
            continue;
        }
        if (search.WholeWord && !work.IsWholeWord(start, matched)) {
            s = start + matched;
            continue;
        }
        hit = work.Hit(start, matched);
        return true;
    }
    return false;
}

// The hit that starts last among those that end at or before text offset limit: the matches
// in the text cut at limit, each start tried in turn.
bool FindUp(const WorkingCopy& work, const Search& search, std::size_t limit, TextRange& hit) {
    const std::string_view bytes =
        std::string_view(work.Text.Bytes).substr(0, work.Text.CutAt(limit));
    bool any = false;
    for (std::size_t s = 0; s < bytes.size();) {
        int length = 0;
        const std::ptrdiff_t found = FindInSpan(search.Matcher, bytes.substr(s), length);
        if (found < 0) break;
        const std::size_t start = s + static_cast<std::size_t>(found);
        const std::size_t matched = static_cast<std::size_t>(std::max(length, 1));
        const bool beforeText = start == 0 && matched == 1;  // the line feed before the text
        if (!beforeText && (!search.WholeWord || work.IsWholeWord(start, matched))) {
            hit = work.Hit(start, matched);
            any = true;
        }
        s = start + 1;
    }
    return any;
}

// The search of a request in the buffer's encoding; 0 when nothing can match (an empty text,
// a pattern that does not compile, a character the encoding lacks).
int PrepareSearch(const FindReplaceState& state, const FindRequest& request, TextFormat format,
                  Search& search) {
    std::string needle;
    const TextFormat searched{SearchedEncoding(format.Encoding), format.LineEnd};
    if (EncodeUtf8Text(request.FindWhat, searched, needle) != 1) return 0;
    const int options = (request.MatchCase ? TextCase : 0) | (state.RegularMode ? TextRegular : 0);
    search.WholeWord = request.WholeWord;
    return PrepareMatcher(search.Matcher, needle, options);
}

FindRequest LastRequest(const FindReplaceState& state) {
    return {state.FindWhat, state.ReplaceWith, state.SearchDown, state.WholeWord, state.MatchCase};
}

void EndPass(FindReplaceState& state, FindReplaceHost& host, const std::string& message) {
    host.CloseDialog();
    host.ShowMessage(message);
    state.HelpContext = 0;
}

}  // namespace

void ResetFindReplace(FindReplaceState& state, std::string_view lastSearchText, int textOptions) {
    state.FindWhat = lastSearchText;
    state.MatchCase = (textOptions & TextCase) != 0;
    state.WholeWord = (textOptions & TextWord) != 0;
    state.RegularMode = (textOptions & TextRegular) != 0;
    state.SearchDown = true;
    state.HelpContext = 0;
    state.FindHistory.clear();
    state.ReplaceHistory.clear();
}

void BeginFind(FindReplaceState& state, EditBuffer& edit) {
    state.Position = state.Origin = edit.Selection().Start;
    state.WrapStop = NoWrapStop;
    state.FoundInPass = false;
    state.HelpContext = ids::CmdFvFind;
}

void BeginReplace(FindReplaceState& state, EditBuffer& edit) {
    BeginFind(state, edit);
    state.TailLength = 0;
    state.HelpContext = ids::CmdFvReplace;
}

int SearchStep(EditBuffer& edit, FindReplaceState& state, const FindRequest& request,
               SearchAction action) {
    state.MatchCase = request.MatchCase;
    state.WholeWord = request.WholeWord;
    state.SearchDown = request.Down;
    const std::string_view text = edit.Bytes();
    if (text.size() >= limits::EditorLimit) return 0;
    Search search;
    TextRange hit;
    bool found = false;
    if (PrepareSearch(state, request, edit.Format(), search) == 1) {
        const WorkingCopy work(text, edit.Format());
        found = request.Down ? FindDown(work, search, state.Position, hit)
                             : FindUp(work, search, state.Position, hit);
    }
    if (!found) {
        PlaceCaretAfterMiss(edit, state, request, action);
        return 0;
    }
    edit.Select(hit);
    if (request.Down) state.Position = edit.Selection().Start;
    return 1;
}

int ReplaceSelection(EditBuffer& edit, FindReplaceState& state, const FindRequest& request) {
    std::string bytes;
    if (EncodeUtf8Text(request.ReplaceWith, edit.Format(), bytes) != 1) return ReplaceUnencodable;
    const TextRange selection = edit.Selection();
    const std::size_t newSize =
        edit.Bytes().size() - (selection.End - selection.Start) + bytes.size();
    if (newSize >= limits::EditorLimit) return ReplaceEditorFull;
    edit.ReplaceSelection(request.ReplaceWith);
    state.Position += bytes.size();
    return 1;
}

void PlaceCaretAfterMiss(EditBuffer& edit, FindReplaceState& state, const FindRequest& request,
                         SearchAction action) {
    const TextRange selection = edit.Selection();
    const bool atStart = !request.Down || action == SearchAction::FindNext;
    const std::size_t caret = atStart ? selection.Start : selection.End;
    edit.Select({caret, caret});
    state.Position = caret;
}

void FindNextStep(EditBuffer& edit, FindReplaceState& state, const FindRequest& request,
                  FindReplaceHost& host) {
    const TextRange selection = edit.Selection();
    state.Position = request.Down ? selection.End : selection.Start;
    for (;;) {
        if (SearchStep(edit, state, request, SearchAction::FindNext) == 1) {
            // Back where the pass began: down, a hit at or after it; up, one ending at or
            // before it.
            const bool back = request.Down ? state.WrapStop <= state.Position
                                           : state.WrapStop != NoWrapStop &&
                                                 edit.Selection().End <= state.WrapStop;
            if (!back) {
                state.FoundInPass = true;
                host.KeepSelection();
                return;
            }
            edit.Select({state.WrapStop, state.WrapStop});
            EndPass(state, host, kFindComplete);
            return;
        }
        const std::size_t end = edit.Bytes().size();
        const bool covered =
            request.Down ? state.Origin == 0 : state.WrapStop != NoWrapStop || state.Origin >= end;
        if (covered) {
            const bool complete = state.WrapStop != NoWrapStop && state.FoundInPass;
            if (complete) edit.Select({state.WrapStop, state.WrapStop});
            EndPass(state, host, complete ? kFindComplete : NotFound(request.FindWhat));
            return;
        }
        if (!host.AskYesNo(request.Down ? kEndReached : kBeginningReached)) return;
        state.WrapStop = state.Origin;
        state.Position = request.Down ? 0 : end;
        state.Origin = 0;
        host.FocusDialog();
    }
}

void ReplaceStep(EditBuffer& edit, FindReplaceState& state, const FindRequest& asked,
                 SearchAction action, FindReplaceHost& host) {
    FindRequest request = asked;
    request.Down = true;  // the Replace dialog always searches down
    std::string unused;
    if (EncodeUtf8Text(request.ReplaceWith, edit.Format(), unused) != 1) {
        host.ShowMessage(UnwritableReplaceText(request.ReplaceWith, edit.Format()));
        return;
    }
    int count = 0;
    for (;;) {
        const int hit = SearchStep(edit, state, request, action);
        const std::size_t length = edit.Bytes().size();
        if (hit == 0 && state.Origin != 0) {  // wrap, without asking
            state.TailLength = length - std::min(state.Origin, length);
            state.Position = 0;
            state.Origin = 0;
            host.FocusDialog();
            continue;
        }
        if (hit == 0) {
            edit.Select({0, 0});
            EndPass(state, host, count == 0 ? NotFound(request.FindWhat) : kReplaceComplete);
            return;
        }
        if (state.Origin == 0 && length - state.Position <= state.TailLength) {
            EndPass(state, host, kReplaceComplete);
            edit.Select({state.Position, state.Position});
            return;
        }
        if (action == SearchAction::Replace && count == 1) return;  // the next hit is shown
        if (ReplaceSelection(edit, state, request) != 1) {
            host.ReportEditorFull();
            return;
        }
        ++count;
    }
}

void FindAgain(EditBuffer& edit, FindReplaceState& state, FindReplaceHost& host) {
    if (state.FindWhat.empty()) return;
    const FindRequest request = LastRequest(state);
    const TextRange selection = edit.Selection();
    state.Position = request.Down ? selection.End : selection.Start;
    if (SearchStep(edit, state, request, SearchAction::FindAgain) == 1)
        host.KeepSelection();
    else
        host.ShowMessage("Text '" + state.FindWhat + "' was not found.\t");
}

std::string UnwritableReplaceText(const std::string& replaceWith, TextFormat format,
                                  const std::string& fileName) {
    const std::string file = fileName.empty() ? "this file" : fileName;
    const std::string character = UnwritableCharacter(replaceWith, format);
    std::string unused;
    // Only windows-1252 lacks characters that a text may hold; the others refuse only what no
    // file text may hold (a CR, a NUL).
    const bool encodingLacks =
        !character.empty() &&
        EncodeUtf8Text(replaceWith, {TextEncoding::Utf8, format.LineEnd}, unused) == 1;
    if (encodingLacks)
        return "Text '" + replaceWith + "' cannot be written in " + EncodingName(format.Encoding) +
               ", the encoding of " + file + ": it has no " + character + ".";
    return "Text '" + replaceWith + "' cannot be written to " + file + ".";
}

int ReplaceAllInEditView(EditBuffer& edit, FindReplaceState& state, const FindRequest& request) {
    FindRequest down = request;
    down.Down = true;
    state.Position = 0;
    int count = 0;
    while (SearchStep(edit, state, down, SearchAction::ReplaceAll) == 1) {
        const int replaced = ReplaceSelection(edit, state, down);
        if (replaced != 1) return replaced;
        ++count;
    }
    return count;
}
