// Detached program starts through QProcess, default applications through xdg-mime, and the
// editors of the viewer choices.
#include "platform/qt/launch.h"

#include <cassert>

#include <QMimeDatabase>
#include <QProcess>

#include "vaskor_ids.h"

namespace {

LaunchRecorder*& InstalledRecorder() {
    static LaunchRecorder* recorder = nullptr;
    return recorder;
}

}  // namespace

bool StartDetachedProgram(const ProgramStart& start) {
    if (LaunchRecorder* recorder = InstalledRecorder()) {
        recorder->Started.push_back(start);
        return true;
    }
    if (start.Program.isEmpty()) return false;
    return QProcess::startDetached(start.Program, start.Arguments, start.WorkingDirectory);
}

std::string DefaultApplicationForType(const QString& mimeType) {
    if (LaunchRecorder* recorder = InstalledRecorder()) {
        const auto it = recorder->DefaultApplications.find(mimeType);
        return it == recorder->DefaultApplications.end() ? std::string() : it->second;
    }
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(2000) || query.exitCode() != 0) return std::string();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().toStdString();
}

std::string AssociatedProgram(const std::string& file) {
    if (file.empty()) return std::string();
    const QString name = QString::fromStdString(file);
    return DefaultApplicationForType(QMimeDatabase().mimeTypeForFile(name).name());
}

ProgramStart StartOf(const std::vector<std::string>& args, const std::string& directory) {
    ProgramStart start;
    start.WorkingDirectory = QString::fromStdString(directory);
    if (args.empty()) return start;
    start.Program = QString::fromStdString(args[0]);
    for (std::size_t i = 1; i < args.size(); ++i)
        start.Arguments << QString::fromStdString(args[i]);
    return start;
}

std::string TextEditorId() {
    return DefaultApplicationForType(QStringLiteral("text/plain"));
}

QString TextEditorLabel() {
    const std::string label = ApplicationLabel(TextEditorId());
    return label.empty() ? QStringLiteral("Text Editor (xdg-open)") : QString::fromStdString(label);
}

std::vector<std::string> EditorArguments(int viewerChoice, const std::string& program,
                                         const std::string& file, EditorPosition at) {
    std::vector<std::string> args;
    switch (viewerChoice) {
        case ids::CtlViewerAssociated:
            return ViewerArguments(program.empty() ? AssociatedProgram(file) : program, file, at);
        case ids::CtlViewerOther:
            return ViewerArguments(program, file, at);
        default:
            args = ViewerArguments(TextEditorId(), file, at);
            if (args.empty()) args = {"xdg-open", file};
            return args;
    }
}

LaunchRecorder::LaunchRecorder() {
    assert(!InstalledRecorder());
    InstalledRecorder() = this;
}

LaunchRecorder::~LaunchRecorder() {
    InstalledRecorder() = nullptr;
}
