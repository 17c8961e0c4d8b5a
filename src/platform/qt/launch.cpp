// Detached program starts through QProcess, default applications through xdg-mime.
#include "platform/qt/launch.h"

#include <cassert>

#include <QProcess>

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

LaunchRecorder::LaunchRecorder() {
    assert(!InstalledRecorder());
    InstalledRecorder() = this;
}

LaunchRecorder::~LaunchRecorder() {
    InstalledRecorder() = nullptr;
}
