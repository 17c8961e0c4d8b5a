// vaskor-screenshot: draws the main window after a real search over a small source tree of its
// own, offscreen, and saves the picture as PNG: the screenshot Vaskor's AppStream entry shows.
// Usage: vaskor-screenshot OUTPUT.png (run with QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "app/application.h"
#include "app/mainwindow.h"
#include "platform/qt/msgbox.h"
#include "vaskor_ids.h"

namespace {

struct SampleFile {
    const char* Path;
    const char* Text;
    const char* Modified;  // ISO date and time
};

// A weather station's sources: the search for "sensor" in *.c and *.h finds most of them.
constexpr SampleFile kTree[] = {
    {"src/main.c", "int main(void) { return sensor_loop(); }\n", "2026-11-03T09:12:00"},
    {"src/sensor.c", "/* sensor polling */\nint sensor_loop(void);\n", "2026-11-28T16:40:00"},
    {"src/display.c", "void draw(void);\n", "2026-10-14T11:05:00"},
    {"src/radio.c", "/* sends each sensor reading */\n", "2026-12-01T08:30:00"},
    {"include/sensor.h", "int sensor_loop(void);\n", "2026-11-28T16:41:00"},
    {"include/config.h", "#define SENSOR_PERIOD 60\n", "2026-09-22T14:02:00"},
    {"drivers/bme280/bme280.c", "/* pressure sensor driver */\n", "2026-08-17T19:55:00"},
    {"drivers/bme280/bme280.h", "/* sensor registers */\n", "2026-08-17T19:56:00"},
    {"drivers/ds18b20/ds18b20.c", "/* one-wire temperature sensor */\n", "2026-07-09T10:20:00"},
    {"docs/notes.txt", "Calibrate the sensor in spring.\n", "2026-05-30T18:00:00"},
};

bool WriteTree(const QDir& root) {
    for (const SampleFile& sample : kTree) {
        const QString path = root.filePath(QString::fromLatin1(sample.Path));
        root.mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sample.Text) < 0 || !file.flush())
            return false;
        const QDateTime when =
            QDateTime::fromString(QString::fromLatin1(sample.Modified), Qt::ISODate);
        if (!file.setFileTime(when, QFileDevice::FileModificationTime)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: vaskor-screenshot OUTPUT.png\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/vaskor-XXXXXX"));
    const QDir root(work.filePath(QStringLiteral("weather")));
    if (!work.isValid() || !WriteTree(root)) {
        std::fputs("vaskor-screenshot: cannot write the sample tree\n", stderr);
        return 1;
    }
    // A settings file of its own, so that the builder's settings never show.
    QFile ini(work.filePath(QStringLiteral("vaskor.ini")));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[Find]\nFilePattern=*.c *.h\nSub-Directory=1,0\n") < 0) {
        std::fputs("vaskor-screenshot: cannot write the settings file\n", stderr);
        return 1;
    }
    ini.close();
    // The Find Results summary that ends the search is accepted at once.
    AnswerScript answers;
    Application vaskor(ini.fileName().toStdString());
    MainWindow window(vaskor);
    window.StartInDirectory(root.path());
    static_cast<QComboBox*>(window.Control(ids::CtlSearchText))
        ->setEditText(QStringLiteral("sensor"));
    window.show();
    window.MAINDLGBOXPROC(ids::CmdFindFiles);
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "vaskor-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
