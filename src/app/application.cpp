// The application object: the settings read into the session at start and taken back from it,
// the viewer font, the printer, what FileView asks of the main window, and the review window
// FileView asks for.
#include "app/application.h"

#include <set>

#include <QFontDatabase>
#include <QPrinter>

#include "app/mainwindow.h"
#include "fileview/fileview.h"
#include "platform/filesteps.h"
#include "review/reviewwindow.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "platform/qt/accessible.h"
#include "ui/prompts.h"

namespace {

// FileView's font: the system's fixed font, with the face, size and weight of the settings
// where they name one.
QFont MakeViewerFont(const Settings& s) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!s.FontName.empty() && s.FontName.size() < 32)
        font.setFamilies({QString::fromStdString(s.FontName), font.family()});
    if (s.FontSize != 0) font.setPointSize(s.FontSize);
    if (s.FontWeight != 0)
        font.setWeight(s.FontWeight == FontWeightBold ? QFont::Bold : QFont::Normal);
    return font;
}

// The search's values of the settings, as the session keeps them between searches.
void StartSession(SearchSession& session, const Settings& s) {
    SearchCriteria& c = session.Criteria;
    c.FirstDirectory = s.Directory.empty() ? session.CurrentDirectory : s.Directory;
    c.DefaultFileType = s.FilePattern;
    c.TextOptions = s.TextOptions;
    c.DepthMode = s.DepthMode >= DepthNone && s.DepthMode <= DepthLevels ? s.DepthMode : DepthNone;
    c.DepthLevel = s.DepthLevel;
    c.ExcludeEnabled = s.ExcludeEnabled;
    session.Sort = s.Sort;
    session.Table.Capacity = std::size_t(s.MaxFiles);
}

}  // namespace

Application::Application(std::string settingsPath)
    : m_settingsPath(std::move(settingsPath)),
      m_settingsRead(ReadSettingsFile(m_settingsPath, m_settings)) {
    StartSession(m_session, m_settings);
    SetDescriptionSource(PromptString);
    m_viewerFont = MakeViewerFont(m_settings);
}

Application::~Application() = default;

QPrinter& Application::Printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

Settings Application::CurrentSettings() const {
    Settings s = m_settings;
    const SearchCriteria& c = m_session.Criteria;
    s.Directory = c.FirstDirectory;
    s.FilePattern = c.DefaultFileType;
    s.TextOptions = c.TextOptions;
    s.DepthMode = c.DepthMode;
    s.DepthLevel = c.DepthLevel;
    s.Sort = m_session.Sort;
    s.MaxFiles = int(m_session.Table.Capacity);
    return s;
}

int Application::SaveSettings() {
    if (WriteSettings(m_settingsPath, CurrentSettings()) == 1) return 1;
    ReportError(QStringLiteral("Unable to write %1!\t").arg(DecodeName(m_settingsPath)));
    return 0;
}

void Application::NoteFilesChanged(const std::string& directory) {
    if (!m_main) return;
    if (directory.empty())
        m_main->RefreshChangedEntries();
    else
        m_main->RefreshChangedEntries({directory});
}

std::string Application::FilesRestored(const std::vector<std::string>& paths) {
    std::set<std::string> directories;
    for (const std::string& path : paths) directories.insert(DirectoryOf(path));
    if (m_main) m_main->RefreshChangedEntries(std::move(directories));
    auto* view = qobject_cast<::FileView*>(FileView());
    return view ? view->TakeRestoredFiles(paths) : std::string();
}

MainWindow* Application::Main() const {
    return m_main;
}

void Application::SetMain(MainWindow* window) {
    m_main = window;
}

FoundEntries* Application::Entries() {
    return m_main ? m_main->FileInfoListControl() : nullptr;
}

// Minimising FileView minimises the application; restoring it brings the main window back.
void Application::FileViewMinimized(bool minimized) {
    if (minimized) {
        SetCurrentWindow(m_main);
        if (m_main && !m_main->isMinimized()) m_main->showMinimized();
    } else {
        SetCurrentWindow(FileView());
        if (m_main && m_main->isMinimized()) m_main->showNormal();
    }
}

void Application::FileViewClosed() {
    SetCurrentWindow(m_main);
    if (m_main && m_main->isVisible()) m_main->activateWindow();
}

void Application::OpenReview(QWidget* owner, ReviewSetup setup, ReviewTarget& target) {
    auto* review = new ReviewWindow(*this, owner, std::move(setup), target);  // owned by owner
    review->show();
    review->activateWindow();
}
