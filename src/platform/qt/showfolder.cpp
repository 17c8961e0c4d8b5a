// ShowItems over D-Bus with the xdg-open fallback.
#include "platform/qt/showfolder.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/qt/launch.h"

namespace {

std::string DirectoryOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

void OpenDirectory(const std::string& file) {
    const std::string directory = DirectoryOf(file);
    StartDetachedProgram(StartOf({"xdg-open", directory}, directory));
}

}  // namespace

QString FileUri(const std::string& path) {
    const QByteArray bytes(path.data(), qsizetype(path.size()));
    return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

void ShowInFolder(const std::string& file, const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        OpenDirectory(file);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{FileUri(file)} << QString();
    // The file manager may first have to be started by the bus: the window does not wait.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [file](QDBusPendingCallWatcher* done) {
                         if (QDBusPendingReply<>(*done).isError()) OpenDirectory(file);
                         done->deleteLater();
                     });
}
