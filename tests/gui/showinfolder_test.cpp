// Show in Folder against a file manager of the test's own on a private session bus: the file
// named exactly in the ShowItems call, and xdg-open on the directory when no file manager
// takes the call.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/qt/launch.h"
#include "platform/qt/showfolder.h"

namespace {

// A private bus: dbus-daemon with a configuration that activates nothing, so that no file
// manager installed on the machine answers in place of the test's.
class PrivateBus {
  public:
    PrivateBus() {
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=" +
            m_dir.path().toUtf8() +
            "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config.fileName(),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000)) return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    bool Up() const { return !m_address.isEmpty(); }
    QDBusConnection Connect(const QString& name) {
        return QDBusConnection::connectToBus(m_address, name);
    }

  private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// The file manager: records each ShowItems call; refuses them with an error when told to.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
  public:
    bool Refuse = false;
    QList<QStringList> Calls;
    QStringList StartupIds;

  public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Calls << uris;
        StartupIds << startupId;
        if (Refuse) sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show that"));
    }
};

}  // namespace

class ShowInFolderTest : public QObject {
    Q_OBJECT
  private slots:
    void UriNamesEveryByte();
    void FileManagerShowsTheFile();
    void WithoutAFileManagerTheDirectoryOpens();
};

void ShowInFolderTest::UriNamesEveryByte() {
    QCOMPARE(FileUri("/home/ann/a b%#?.txt"),
             QStringLiteral("file:///home/ann/a%20b%25%23%3F.txt"));
    QCOMPARE(FileUri("/d/caf\xe9\n"), QStringLiteral("file:///d/caf%E9%0A"));
    QCOMPARE(FileUri("/d/caf\xc3\xa9"), QStringLiteral("file:///d/caf%C3%A9"));
}

void ShowInFolderTest::FileManagerShowsTheFile() {
    PrivateBus bus;
    QVERIFY2(bus.Up(), "dbus-daemon did not start");
    QDBusConnection service = bus.Connect(QStringLiteral("service"));
    FakeFileManager manager;
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    QDBusConnection client = bus.Connect(QStringLiteral("client"));
    LaunchRecorder launches;
    ShowInFolder("/srv/files/a b\xff.txt", client);
    QTRY_COMPARE(manager.Calls.size(), 1);
    QCOMPARE(manager.Calls[0], QStringList{QStringLiteral("file:///srv/files/a%20b%FF.txt")});
    QCOMPARE(manager.StartupIds[0], QString());
    QTest::qWait(50);  // the reply has come back
    QVERIFY(launches.Started.empty());

    // A file manager that answers with an error: the directory opens instead.
    manager.Refuse = true;
    ShowInFolder("/srv/files/b.txt", client);
    QTRY_COMPARE(launches.Started.size(), std::size_t(1));
    QCOMPARE(manager.Calls.size(), 2);
    const ProgramStart opened{
        QStringLiteral("xdg-open"), {QStringLiteral("/srv/files")}, QStringLiteral("/srv/files")};
    QCOMPARE(launches.Started[0], opened);
}

void ShowInFolderTest::WithoutAFileManagerTheDirectoryOpens() {
    PrivateBus bus;
    QVERIFY2(bus.Up(), "dbus-daemon did not start");
    LaunchRecorder launches;
    // A bus with no file manager on it, and no bus at all.
    ShowInFolder("/srv/a.txt", bus.Connect(QStringLiteral("client")));
    QTRY_COMPARE(launches.Started.size(), std::size_t(1));
    ShowInFolder("/top.txt", QDBusConnection(QStringLiteral("none")));
    QCOMPARE(launches.Started.size(), std::size_t(2));
    QCOMPARE(launches.Started[0].Arguments, QStringList{QStringLiteral("/srv")});
    QCOMPARE(launches.Started[1].Arguments, QStringList{QStringLiteral("/")});
}

QTEST_MAIN(ShowInFolderTest)
#include "showinfolder_test.moc"
