// Vaskor's entry point: the command line, the application object, the keyboard message filter,
// the main window with the user's settings, and the event loop.
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/mainwindow.h"
#include "app/messagefilter.h"
#include "base/limits.h"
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

// --help and --version answer before Qt starts, so that they work without a display. Qt's own
// options are still on the command line here; the full reading comes after QApplication took
// them.
int AnswerAtOnce(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::puts("vaskor " VASKOR_VERSION);
            return 0;
        }
    }
    return -1;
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

CommandLine ReadCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (options && a == QStringLiteral("--")) {
            options = false;
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            line.Exit = UsageError(QStringLiteral("unknown option '%1'").arg(a));
            return line;
        } else if (!line.Directory.isEmpty()) {
            line.Exit = UsageError(QStringLiteral("only one directory can be given"));
            return line;
        } else {
            QString why;
            line.Directory = DirectoryOf(a, why);
            if (line.Directory.isEmpty()) {
                line.Exit = UsageError(why);
                return line;
            }
        }
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerAtOnce(argc, argv); status >= 0) return status;
    RaiseOpenFileLimit();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaskor"));
    QApplication::setApplicationVersion(QStringLiteral(VASKOR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("vaskor"));
    const CommandLine line = ReadCommandLine(QApplication::arguments());
    if (line.Exit >= 0) return line.Exit;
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
