// The GUI half of the platform: what Vaskor draws itself reads in a dark palette as in a light
// one (the marks on occurrences and on the review's changes keep 4.5:1 to the text, the toolbar
// pictures stand out from their buttons, the sunken frame takes the palette's shadow and light),
// and windows open within the screen.
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

#include "gui_support.h"
#include "platform/qt/accessible.h"
#include "platform/qt/colours.h"
#include "platform/qt/screenfit.h"
#include "platform/qt/sunken.h"
#include "platform/qt/toolbar.h"
#include "vaskor_ids.h"

namespace {

// Palettes to read in: the style's own light one, a dark one, a high-contrast one with yellow
// text on black, and one whose text is a middle gray, the hardest to keep 4.5:1 to.
QList<QPair<const char*, QPalette>> Palettes() {
    QPalette contrast = DarkPalette();
    contrast.setColor(QPalette::Text, QColor(255, 255, 0));
    contrast.setColor(QPalette::Base, Qt::black);
    QPalette gray;
    gray.setColor(QPalette::Text, QColor(118, 118, 118));
    return {{"light", QApplication::style()->standardPalette()},
            {"dark", DarkPalette()},
            {"high contrast", contrast},
            {"gray text", gray}};
}

// The share of a picture's visible pixels that stand out from the button by 3:1.
double ReadableShare(const QImage& strip, int picture, const QColor& button) {
    int seen = 0, readable = 0;
    const int scale = int(strip.devicePixelRatio());
    for (int y = 0; y < 15 * scale; ++y)
        for (int x = 16 * scale * picture; x < 16 * scale * (picture + 1); ++x) {
            const QColor c = strip.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            ++seen;
            readable += ContrastRatio(c, button) >= 3.0;
        }
    return seen ? double(readable) / seen : 0;
}

}  // namespace

class PlatformQtTest : public QObject {
    Q_OBJECT
  private slots:
    void Contrast();
    void HitMarksReadInEveryPalette();
    void ChangeMarksReadInEveryPalette();
    void ToolbarPicturesStandOut();
    void SunkenFrameTakesThePalette();
    void FirstFrameIsCentredWithinTheScreen();
    void NoDialogIsWiderThanTheScreen();
    void ControlsNamedAsTheUserSeesThem();
};

void PlatformQtTest::Contrast() {
    QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(ContrastRatio(QColor(10, 20, 30), QColor(10, 20, 30)), 1.0);
    QVERIFY(qAbs(ContrastRatio(QColor(118, 118, 118), Qt::white) - 4.54) < 0.01);
    // Every background keeps a readable colour, and a colour that reads already stays.
    for (const QColor background : {QColor(Qt::black), QColor(Qt::white), QColor(119, 119, 119)})
        QVERIFY(ContrastRatio(Readable(QColor(255, 236, 140), background, 4.5), background) >= 4.5);
    QCOMPARE(Readable(QColor(0, 0, 160), Qt::white, 3.0), QColor(0, 0, 160));
}

void PlatformQtTest::HitMarksReadInEveryPalette() {
    for (const auto& [name, palette] : Palettes()) {
        const QColor mark = HitMarkColour(palette);
        QVERIFY2(ContrastRatio(mark, palette.color(QPalette::Text)) >= HitMarkContrast, name);
    }
    // On the light palette the mark is Vaskor's own pale yellow.
    QCOMPARE(HitMarkColour(QApplication::style()->standardPalette()), QColor(255, 236, 140));
    QVERIFY(!IsDarkPalette(QApplication::style()->standardPalette()));
    QVERIFY(IsDarkPalette(DarkPalette()));
}

// The review's lines before and after and the spans replaced in them keep 4.5:1 to the text in
// every palette; in the light and the dark one the spans stand out from their lines.
void PlatformQtTest::ChangeMarksReadInEveryPalette() {
    for (const auto& [name, palette] : Palettes()) {
        const ChangeColours c = ChangeColoursOf(palette);
        for (const QColor& colour : {c.OldLine, c.NewLine, c.OldMark, c.NewMark})
            QVERIFY2(ContrastRatio(colour, palette.color(QPalette::Text)) >= HitMarkContrast, name);
    }
    for (const QPalette& palette : {QApplication::style()->standardPalette(), DarkPalette()}) {
        const ChangeColours c = ChangeColoursOf(palette);
        QVERIFY(c.OldMark != c.OldLine && c.NewMark != c.NewLine && c.OldMark != c.NewMark);
    }
}

void PlatformQtTest::ToolbarPicturesStandOut() {
    for (const auto& [name, palette] : Palettes()) {
        const QColor button = palette.color(QPalette::Button);
        const struct {
            int Bitmap;
            int Pictures;
        } strips[] = {{ids::BmpMainToolbar, 9}, {ids::BmpFileViewToolbar, 9}};
        for (const auto& strip : strips) {
            const QImage image = ToolbarStrip(strip.Bitmap, palette).toImage();
            for (int i = 0; i < strip.Pictures; ++i)
                QVERIFY2(ReadableShare(image, i, button) >= 0.25,
                         qPrintable(QStringLiteral("%1: picture %2 of %3")
                                        .arg(QLatin1String(name))
                                        .arg(i)
                                        .arg(strip.Bitmap)));
        }
    }
}

void PlatformQtTest::SunkenFrameTakesThePalette() {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    const QPalette dark = DarkPalette();
    QPainter painter(&image);
    DrawSunkenRect(painter, image.rect(), dark);
    painter.end();
    QCOMPARE(image.pixelColor(0, 5), dark.color(QPalette::Dark));
    QCOMPARE(image.pixelColor(5, 0), dark.color(QPalette::Dark));
    QCOMPARE(image.pixelColor(9, 5), dark.color(QPalette::Light));
    QCOMPARE(image.pixelColor(5, 9), dark.color(QPalette::Light));
}

void PlatformQtTest::FirstFrameIsCentredWithinTheScreen() {
    const QRect screen(0, 30, 1600, 970);  // a panel takes the top 30 pixels
    QCOMPARE(FirstFrame(QSize(900, 700), screen), QRect(350, 165, 900, 700));
    // Too large for 85 %: as large as 85 %, still centred.
    const QRect big = FirstFrame(QSize(3000, 2000), screen);
    QCOMPARE(big.size(), QSize(1360, 824));
    QCOMPARE(big.center(), screen.center());
    // A second screen to the right.
    QCOMPARE(FirstFrame(QSize(400, 300), QRect(1600, 0, 800, 600)), QRect(1800, 150, 400, 300));
}

// A long path in a dialog or a message box: cut in the middle, whole in the tooltip, and the
// dialog within the screen; texts that fit, and rich texts, stay as they are.
void PlatformQtTest::NoDialogIsWiderThanTheScreen() {
    const QRect area = AvailableArea(nullptr);
    QString path = QStringLiteral("/home/ann");
    for (int i = 0; i < 40; ++i) path += QStringLiteral("/directory%1").arg(i);
    path += QStringLiteral("/the file.txt");
    const QString text = QStringLiteral("Delete\n") + path + QStringLiteral("?");
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(text);
    auto* shortLabel = new QLabel(QStringLiteral("Source:"));
    auto* rich = new QLabel(QStringLiteral("<b>bold</b>"));
    layout->addWidget(shortLabel);
    layout->addWidget(label);
    layout->addWidget(rich);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok));
    dialog.setFixedSize(dialog.sizeHint());
    QVERIFY(dialog.width() > area.width());
    AnswerScript script;
    int shownWidth = 0;
    script.Dialogs.push_back([&](QDialog& d) {
        shownWidth = d.width();
        d.accept();
        return d.result();
    });
    RunModalDialog(dialog);
    QVERIFY(shownWidth <= area.width() * 0.9);
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Delete"));
    QVERIFY(lines[1].contains(QChar(0x2026)));
    QVERIFY(lines[1].startsWith(QStringLiteral("/home/ann/dir")));
    QVERIFY(lines[1].endsWith(QStringLiteral("the file.txt?")));
    QCOMPARE(label->toolTip(), text);
    QCOMPARE(shortLabel->text(), QStringLiteral("Source:"));
    QVERIFY(shortLabel->toolTip().isEmpty());
    QCOMPARE(rich->text(), QStringLiteral("<b>bold</b>"));

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vaskor"), text, QMessageBox::Ok);
    FitDialogToScreen(box);
    box.show();
    QVERIFY(box.frameGeometry().width() <= area.width());
    QLabel* boxLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(boxLabel);
    QVERIFY(boxLabel->text().contains(QChar(0x2026)));
    QCOMPARE(boxLabel->toolTip(), text);
}

void PlatformQtTest::ControlsNamedAsTheUserSeesThem() {
    QCOMPARE(WithoutMnemonic(QStringLiteral("&Directory:")), QStringLiteral("Directory:"));
    QCOMPARE(WithoutMnemonic(QStringLiteral("Save && E&xit")), QStringLiteral("Save & Exit"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("&Exclude File:"));
    auto* field = new QLineEdit;
    field->setProperty("ctlId", 221);
    label->setBuddy(field);
    auto* list = new QListWidget;
    list->setProperty("ctlId", 231);
    auto* button = new QPushButton(QStringLiteral("&Add"));
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(field),
                       static_cast<QWidget*>(list), static_cast<QWidget*>(button)})
        layout->addWidget(w);
    window.show();
    QCOMPARE(UnnamedControls(window).size(), 1);  // the list has no label to name it
    QVERIFY(UnnamedControls(window)[0].contains(QStringLiteral("(control 231)")));
    SetDescriptionSource([](int id) {
        return id == 221 ? QStringLiteral("A file name pattern never listed.") : QString();
    });
    NameControls(window);
    SetDescriptionSource({});
    QCOMPARE(field->accessibleName(), QStringLiteral("Exclude File:"));
    QCOMPARE(field->accessibleDescription(), QStringLiteral("A file name pattern never listed."));
    QCOMPARE(button->accessibleName(), QStringLiteral("Add"));
    QVERIFY(list->accessibleDescription().isEmpty());
    list->setAccessibleName(QStringLiteral("Exclude Files"));
    QVERIFY(UnnamedControls(window).isEmpty());
}

QTEST_MAIN(PlatformQtTest)
#include "platformqt_test.moc"
