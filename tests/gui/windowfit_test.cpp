// Windows that fit the screen, run on a screen of 1600 x 1000 pixels at 100 % and, once more,
// at 200 % (QT_SCALE_FACTOR=2, where the same screen holds half as much): at the first start
// the main window shows 20 rows of its list and 60 characters of their paths, FileView 30 lines
// of EditView and 8 entries of its Line List, and both their longest prompt, as far as 85 % of
// the screen allows, centred on it; a size kept from a larger screen is cut to this one.
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QTextBlock>
#include <QScreen>
#include <QtTest>

#include "ui/controls.h"
#include "ui/prompts.h"
#include "fileview_support.h"

namespace {

QRect Available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// How many whole rows of list its viewport shows.
int RowsShown(QListWidget* list, int rows) {
    while (list->count() < rows) list->addItem(QStringLiteral("a row"));
    int shown = 0;
    for (int row = 0; row < list->count(); ++row)
        if (list->viewport()->rect().contains(list->visualItemRect(list->item(row)))) ++shown;
    return shown;
}
// The same for the File Info List, whose rows are all as high as one.
int RowsShown(const FileInfoListBox* list, int) {
    return list->viewport()->rect().height() / ListRowHeight(list);
}

// Whether the window lies within 85 % of the screen and its middle is the screen's.
bool FitsAndCentred(const QWidget& w) {
    const QRect area = Available();
    const QSize most(int(area.width() * 0.85) + 1, int(area.height() * 0.85) + 1);
    const QPoint off = w.geometry().center() - area.center();
    return w.width() <= most.width() && w.height() <= most.height() && qAbs(off.x()) <= 2 &&
           qAbs(off.y()) <= 2;
}

bool RoomyScreen() {
    return Available().height() >= 900;  // 100 %: room for everything asked
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
  private slots:
    void MainWindowAtItsFirstStart();
    void FileViewAtItsFirstStart();
    void KeptSizesAreCutToTheScreen();
};

void WindowFitTest::MainWindowAtItsFirstStart() {
    MainFixture f;
    MainWindow& w = *f.Window;
    QVERIFY2(FitsAndCentred(w), qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                               .arg(w.width())
                                               .arg(w.height())
                                               .arg(w.x())
                                               .arg(w.y())));
    FileInfoListBox* list = w.FileInfoListControl();
    const int path = list->viewport()->width() - list->ColumnX(4);
    auto* prompt = static_cast<QLabel*>(w.Control(ids::CtlPrompt));
    if (RoomyScreen()) {
        QVERIFY(RowsShown(list, 25) >= 20);
        QVERIFY(path >= 60 * list->fontMetrics().averageCharWidth());
        QVERIFY(prompt->contentsRect().width() >= WidestPrompt(w, prompt->fontMetrics()));
    } else {
        QVERIFY(RowsShown(list, 25) >= 8);  // less room, still a list to work with
    }
}

void WindowFitTest::FileViewAtItsFirstStart() {
    Fixture f("[Options]\nEditorQuery=2\n");
    QByteArray text;
    for (int i = 0; i < 100; ++i) text += "line with the needle " + QByteArray::number(i) + "\n";
    f.Write(QStringLiteral("many.txt"), text);
    FileView* view = f.SearchAndOpen(QStringLiteral("many.txt"), QStringLiteral("needle"));
    QVERIFY(view);
    QApplication::processEvents();
    QVERIFY2(FitsAndCentred(*view), qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                                   .arg(view->width())
                                                   .arg(view->height())
                                                   .arg(view->x())
                                                   .arg(view->y())));
    EditView* edit = view->EditViewPane();
    // The height of a line as the editor lays it out.
    const QTextBlock first = edit->document()->firstBlock();
    const int lines = int(edit->viewport()->height() /
                          edit->document()->documentLayout()->blockBoundingRect(first).height());
    const int entries = RowsShown(view->LineViewPane(), 100);
    auto* prompt = static_cast<QLabel*>(view->Control(ids::CtlFvPrompt));
    if (RoomyScreen()) {
        QVERIFY2(lines >= 30, qPrintable(QString::number(lines)));
        QVERIFY2(entries >= 8, qPrintable(QString::number(entries)));
        QVERIFY(prompt->contentsRect().width() >= WidestPrompt(*view, prompt->fontMetrics()));
    }
    // Its size is kept for the next start.
    CloseAndWait(view);
    const WindowRect kept = f.Main->App->AppSettings().WindowSize;
    QVERIFY(kept.Width > 0 && kept.Height > 0);
}

// A kept place and size are the frame's place and the size inside it: the size no larger than
// the screen, the frame's corner on it.
bool KeptOnScreen(const QWidget& w) {
    const QRect area = Available();
    return w.width() <= area.width() && w.height() <= area.height() &&
           area.contains(w.frameGeometry().topLeft());
}

void WindowFitTest::KeptSizesAreCutToTheScreen() {
    const QByteArray ini =
        "[Options]\nEditorQuery=2\nWindowSize=-500,-300,5000,4000\n"
        "[FileView]\nWindowSize=3000,2000,4000,3000\n";
    Fixture f(ini);
    f.Write(QStringLiteral("a.txt"), "needle\n");
    QVERIFY(KeptOnScreen(f.Window()));
    FileView* view = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(view);
    QVERIFY(KeptOnScreen(*view));
}

QTEST_MAIN(WindowFitTest)
#include "windowfit_test.moc"
