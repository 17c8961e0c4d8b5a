// Vaskor's entry point: the command line, the application object, the keyboard message filter,
// the main window with the user's settings, and the event loop.
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/messagefilter.h"
#include "base/limits.h"
#include "licence.h"
#include "platform/process.h"
#include "settings/settings.h"

namespace {

constexpr int ExitStartFailed = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "Usage: vaskor [OPTION]... [DIRECTORY]\n"
    "Find files by name, date and content, and see every line where a text occurs.\n"
    "\n"
    "DIRECTORY, a path or a file:// URL, is what the Directory box starts with.\n"
    "\n"
    "  -h, --help     show this help\n"
    "      --version  show the version\n"
    "\n"
    "Vaskor also takes the options every Qt program takes, such as -platform and -style.\n";

// What the command line asks for: the exit status to end with at once (-1 to go on), and the
// directory to start in.
struct CommandLine {
    int Exit = -1;
    QString Directory;
};

int UsageError(const QString& what) {
    std::fprintf(stderr, "vaskor: %s\n", qPrintable(what));
    std::fputs("Usage: vaskor [OPTION]... [DIRECTORY]  (vaskor --help for more)\n", stderr);
    return ExitUsage;
}

// The options QApplication takes for itself (with one dash or two), and whether each takes a
// value.
struct QtOption {
    const char* Name;
    bool Value;
};
constexpr QtOption QtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"dialogs", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    {"widgetcount", false},
    {"testability", false},
};

// The Qt option that argument names, or nullptr. valueFollows: its value is the next argument
// (unless written "-option=value").
const QtOption* QtOptionOf(const char* argument, bool& valueFollows) {
    std::string name = argument + 1;
    if (!name.empty() && name[0] == '-') name.erase(0, 1);
    const std::size_t equals = name.find('=');
    const bool valueInside = equals != std::string::npos;
    if (valueInside) name.resize(equals);
    for (const QtOption& option : QtOptions)
        if (name == option.Name && (option.Value || !valueInside)) {
            valueFollows = option.Value && !valueInside;
            return &option;
        }
    return nullptr;
}

// The directory argument as the Directory box takes it: a local path made absolute ("~" paths
// stay as typed, the box knows them), or an empty string with the reason in why.
QString DirectoryOf(const QString& argument, QString& why) {
    QString path = argument;
    static const QRegularExpression url(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (url.match(argument).hasMatch()) {
        const QUrl given(argument);
        if (!given.isLocalFile()) {
            why = QStringLiteral("not a local directory: ") + argument;
            return QString();
        }
        path = given.toLocalFile();
    }
    if (path != QStringLiteral("~") && !path.startsWith(QStringLiteral("~/")))
        path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (std::size_t(path.size()) > limits::DirectoryTextLimit) {
        why = QStringLiteral(
                  "the directory is longer than the Directory box takes (%1 "
                  "characters): %2")
                  .arg(limits::DirectoryTextLimit)
                  .arg(path);
        return QString();
    }
    return path;
}

// One argument of the command line. Returns the exit status to end with, or -1 to go on.
int TakeArgument(int argc, char** argv, int& i, bool& platformGiven) {
    const char* a = argv[i];
    if (!std::strcmp(a, "-h") || !std::strcmp(a, "--help")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!std::strcmp(a, "--version")) {
        std::fputs("vaskor " VASKOR_VERSION "\n" VASKOR_LICENCE_NOTICE, stdout);
        return 0;
    }
    bool valueFollows = false;
    const QtOption* qt = QtOptionOf(a, valueFollows);
    if (!qt)
        return UsageError(QStringLiteral("unknown option '%1'").arg(QString::fromLocal8Bit(a)));
    if (!std::strcmp(qt->Name, "platform")) platformGiven = true;
    if (valueFollows && ++i == argc)
        return UsageError(
            QStringLiteral("option '%1' needs a value").arg(QString::fromLocal8Bit(a)));
    return -1;
}

// Reads the whole command line before Qt starts, so that help, the version and every refusal
// come without a display; Qt's own options are passed over and left to QApplication.
// platformGiven tells whether one of them names the window system.
CommandLine ReadCommandLine(int argc, char** argv, bool& platformGiven) {
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc && line.Exit < 0; ++i) {
        const char* a = argv[i];
        if (options && !std::strcmp(a, "--")) {
            options = false;
        } else if (options && a[0] == '-' && a[1] != 0) {
            line.Exit = TakeArgument(argc, argv, i, platformGiven);
        } else if (!line.Directory.isEmpty()) {
            line.Exit = UsageError(QStringLiteral("only one directory can be given"));
        } else {
            QString why;
            line.Directory = DirectoryOf(QString::fromLocal8Bit(a), why);
            if (line.Directory.isEmpty()) line.Exit = UsageError(why);
        }
    }
    return line;
}

// Whether Qt would look for a display and find none named: no platform given, and neither an
// X display nor a Wayland one in the environment.
bool NoDisplayNamed(bool platformGiven) {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return !platformGiven && !set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

// While QApplication starts, Qt's messages are held back: when the display named cannot be
// opened, Qt gives up with a fatal message and an abort, and the user gets one line instead.
// Held messages are shown once Qt has started.
QStringList& HeldMessages() {
    static QStringList held;
    return held;
}

void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        HeldMessages() << message;
        return;
    }
    QString why;
    for (const QString& held : HeldMessages())
        if (why.isEmpty() && held.contains(QStringLiteral("display"), Qt::CaseInsensitive))
            why = held;
    if (why.isEmpty()) why = message.section(QLatin1Char('\n'), 0, 0);
    std::fprintf(stderr, "vaskor: cannot open a window: %s\n", qPrintable(why.simplified()));
    std::_Exit(ExitStartFailed);
}

}  // namespace

int main(int argc, char** argv) {
    bool platformGiven = false;
    const CommandLine line = ReadCommandLine(argc, argv, platformGiven);
    if (line.Exit >= 0) return line.Exit;
    if (NoDisplayNamed(platformGiven)) {
        std::fputs(
            "vaskor: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY "
            "is set\n",
            stderr);
        return ExitStartFailed;
    }
    RaiseOpenFileLimit();
    const QtMessageHandler standard = qInstallMessageHandler(StartupMessageHandler);
    QApplication qtApp(argc, argv);
    qInstallMessageHandler(standard);
    for (const QString& held : HeldMessages()) qWarning("%s", qPrintable(held));
    QApplication::setApplicationName(QStringLiteral("Vaskor"));
    QApplication::setApplicationVersion(QStringLiteral(VASKOR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VASKOR_APP_ID));
    Application app(SettingsFilePath());
    MessageFilter filter(app);
    qtApp.installEventFilter(&filter);
    MainWindow window(app);
    if (!window.MainToolbar()) return ExitStartFailed;
    if (!line.Directory.isEmpty()) window.StartInDirectory(line.Directory);
    window.show();
    window.activateWindow();
    window.FinishInterruptedWrites();
    return qtApp.exec();
}
