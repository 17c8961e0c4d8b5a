// Reading and checking the typed criteria before a search, stopping at the first error.
#include "search/gather.h"

#include "base/limits.h"
#include "platform/paths.h"
#include "platform/shownname.h"
#include "vaskor_ids.h"

namespace {

GatherResult Refuse(GatherResult result, std::string message, MessageForm form, int focus) {
    result.Ok = false;
    result.Message = std::move(message);
    result.Form = form;
    result.Focus = focus;
    return result;
}

// A whole unsigned number as a numeric edit field holds it: spaces around digits, nothing else.
bool ReadUnsigned(const std::string& text, unsigned& value) {
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos) return false;
    unsigned long number = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + static_cast<unsigned>(text[i] - '0');
        if (number > 65535) return false;
    }
    value = static_cast<unsigned>(number);
    return true;
}

// The list text up to the end of its first pattern, as the bad-path message shows it.
std::string FirstPatternText(const PatternReader& reader) {
    return reader.List.substr(0, reader.LastEnd);
}

}  // namespace

GatherResult GatherCriteria(SearchSession& session, const CriteriaFields& fields,
                            const IntlSettings& intl) {
    SearchCriteria& criteria = session.Criteria;
    GatherResult result;

    std::optional<std::string> directory =
        ResolveFullPath(fields.Directory, session.CurrentDirectory);
    if (!directory || *directory != criteria.SearchDirectory) {
        if (!directory || !CanEnterDirectory(*directory))
            return Refuse(result, "Bad Directory specified '" + DisplayName(fields.Directory) + "'",
                          MessageForm::ErrorBox, ids::CtlDirectory);
        criteria.SearchDirectory = *directory;
        session.CurrentDirectory = *directory;
        result.AddDirectoryHistory = true;
    }

    if (fields.DepthMode == DepthLevels) {
        unsigned level = 0;
        if (!ReadUnsigned(fields.LevelText, level))
            return Refuse(result, "Sub-directory level error", MessageForm::ErrorBox,
                          ids::CtlLevelField);
        criteria.DepthLevel = level;
        criteria.DepthLimit = static_cast<int>(level);
    } else {
        criteria.DepthLimit = fields.DepthMode == DepthAll ? DepthLimitAll : 0;
    }
    criteria.DepthMode = fields.DepthMode;

    if (fields.FileNames.empty())
        return Refuse(result, "Error: No file name", MessageForm::ErrorBox, ids::CtlFileNames);
    criteria.PatternList = fields.FileNames;
    result.AddFileNamesHistory = true;

    if (ParseDateRange(fields.DateFrom, fields.DateTo, intl, criteria.DateFrom, criteria.DateTo) !=
        1)
        return Refuse(result, "Error: Bad Date(s)\t", MessageForm::ErrorBox, 0);

    if (fields.SearchText.size() > limits::SearchTextLimit)
        return Refuse(result, "Search text too long!\t", MessageForm::ErrorBox, ids::CtlSearchText);
    criteria.SearchText = fields.SearchText;
    result.AddSearchTextHistory = true;

    if (session.Display.List) session.Display.List->Clear();
    session.Table.Clear();
    session.Counters = SearchCounters{};
    result.ClearedList = true;
    result.Focus = ids::CtlFileInfoList;

    NextPattern first = NextSearchPattern(session.Patterns, &criteria.PatternList,
                                          criteria.DefaultFileType, criteria.SearchDirectory);
    if (first.Result != 0) criteria.FirstDirectory = first.Directory;
    if (first.Result == 0)
        return Refuse(result, "No file name", MessageForm::StopWithBeep, ids::CtlFileNames);
    if (first.Result < 0)
        return Refuse(result, "Bad path " + FirstPatternText(session.Patterns) + "\n specified!",
                      MessageForm::StopWithBeep, ids::CtlFileNames);

    criteria.TextOptions = (fields.Case ? TextCase : 0) | (fields.Word ? TextWord : 0) |
                           (fields.Regular ? TextRegular : 0);
    result.Ok = true;
    result.FirstDirectory = first.Directory;
    result.FirstPattern = first.FilePattern;
    return result;
}
