// Reachable by everyone: every control a user can work in the windows and in every dialog has
// an accessible name (found through QAccessible, as a screen reader finds it), the controls with
// a prompt have it as their description, and Tab goes through the controls in the order they
// are seen: along a row to the right, down to the next row, or up only into a column further
// right.
#include <QAccessible>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "ui/prompts.h"
#include "dialogs/browsedirs.h"
#include "dialogs/filedialogs.h"
#include "dialogs/optiondialogs.h"
#include "dialogs/searchdialogs.h"
#include "fileview/findreplacedialog.h"
#include "fileview_support.h"
#include "platform/qt/accessible.h"
#include "platform/qt/colours.h"

namespace {

// The controls that Tab reaches in root, in the order it reaches them.
QList<QWidget*> TabChain(QWidget& root) {
    QList<QWidget*> chain;
    QWidget* w = &root;
    do {
        w = w->nextInFocusChain();
        if (w->window() == &root && w->isVisibleTo(&root) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            chain << w;
    } while (w != &root && chain.size() < 500);
    return chain;
}

QString What(const QWidget* w) {
    const int id = w->property("ctlId").toInt();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className())).arg(id);
}

// The steps of the tab chain that go against the order of reading. Tab goes round: one step,
// from the last control back to the first, goes back against it.
QStringList OutOfOrder(QWidget& root) {
    QStringList wrong;
    const QList<QWidget*> chain = TabChain(root);
    for (qsizetype i = 0; chain.size() > 1 && i < chain.size(); ++i) {
        QWidget* from = chain[i];
        QWidget* to = chain[(i + 1) % chain.size()];
        const QRect a(from->mapTo(&root, QPoint(0, 0)), from->size());
        const QRect b(to->mapTo(&root, QPoint(0, 0)), to->size());
        const int tolerance = qMin(a.height(), b.height()) / 2;
        bool fine;
        if (qAbs(a.top() - b.top()) <= tolerance)
            fine = b.left() > a.left();  // along the row
        else if (b.top() > a.top())
            fine = true;  // down
        else
            fine = b.left() >= a.right() - tolerance;  // up into a column to the right
        if (!fine) wrong << What(from) + QStringLiteral(" -> ") + What(to);
    }
    if (wrong.size() == 1) wrong.clear();  // the way round
    return wrong;
}

// What a walk over the window or dialog finds wrong, with its title in front.
struct Findings {
    QStringList Unnamed, Order, Undescribed;
    void Look(QWidget& root) {
        const QString title = root.windowTitle() + QStringLiteral(": ");
        for (const QString& s : UnnamedControls(root)) Unnamed << title + s;
        for (const QString& s : OutOfOrder(root)) Order << title + s;
        // A control whose id has a prompt carries it as its description.
        for (const QWidget* w : root.findChildren<QWidget*>()) {
            const int id = w->property("ctlId").toInt();
            if (id != 0 && !PromptString(id).isNull() &&
                w->accessibleDescription() != PromptString(id))
                Undescribed << title + What(w);
        }
    }
    void Check() const {
        QVERIFY2(Unnamed.isEmpty(), qPrintable(Unnamed.join(QStringLiteral("\n"))));
        QVERIFY2(Order.isEmpty(), qPrintable(Order.join(QStringLiteral("\n"))));
        QVERIFY2(Undescribed.isEmpty(), qPrintable(Undescribed.join(QStringLiteral("\n"))));
    }
};

// Answers the next dialog by looking at it, then closing it.
void LookAtNext(AnswerScript& script, Findings& found, bool accept = false) {
    script.Dialogs.push_back([&found, accept](QDialog& d) {
        QApplication::processEvents();
        found.Look(d);
        accept ? d.accept() : d.reject();
        return d.result();
    });
}

// The review window of Replace All Files over view's files, its changes computed, one chosen.
ReviewWindow* ReviewOf(FileView* view) {
    ReviewWindow* review = OpenReview(view, QStringLiteral("needle"), QStringLiteral("pin"));
    QElapsedTimer waited;
    waited.start();
    while (review && review->Computing() && waited.elapsed() < 5000) QApplication::processEvents();
    if (review) review->REVIEWDLGPROC(ids::CmdRvNextChange);
    return review;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void MainWindowAndItsDialogs();
    void FileViewAndItsDialogs();
    void ReadableInADarkPalette();
};

void AccessibilityTest::MainWindowAndItsDialogs() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    f.Write(QStringLiteral("b.txt"), "needle\n");
    Findings found;
    // The search's dialogs: the level asked before a second pattern, and the results.
    static_cast<QRadioButton*>(f.Window().Control(ids::CtlDepthAll))->click();
    LookAtNext(f.Script, found, true);
    LookAtNext(f.Script, found, true);
    f.Search(QStringLiteral("needle"), 0, QStringLiteral("a.txt b.txt"));
    LookAtNext(f.Script, found, true);
    f.Search(QStringLiteral("needle"));
    MainWindow& w = f.Window();
    w.FileInfoListControl()->setCurrentRow(0);
    found.Look(w);
    // The option dialogs, the file commands' dialogs and the About box.
    SortOptions sort;
    std::size_t listSize = 1000;
    LookAtNext(f.Script, found);
    RunSortOptions(&w, sort, listSize, ids::CmdSortOptions);
    ViewerSettings viewer;
    LookAtNext(f.Script, found);
    RunFileViewSettings(&w, viewer, "", ids::CmdFileViewSettings);
    FileFilter filter;
    filter.ExcludeEnabled = true;
    filter.ExcludeList = {"*.bin"};
    LookAtNext(f.Script, found);
    RunFileFilter(&w, filter, ids::CmdSetFileFilter);
    for (FileOpKind kind : {FileOpKind::Delete, FileOpKind::Copy, FileOpKind::Move}) {
        LookAtNext(f.Script, found);
        AskOperationScope(&w, kind);
    }
    std::string destination;
    for (FileOpKind kind : {FileOpKind::Copy, FileOpKind::Move}) {
        LookAtNext(f.Script, found);
        AskDestination(&w, kind, {"a.txt"}, f.Files.path().toStdString(), destination);
    }
    LookAtNext(f.Script, found);
    AskFileConfirmDialog(&w, FileOpKind::Copy, QStringLiteral("Copy a.txt\n\t to\n b.txt?"));
    std::string newName;
    LookAtNext(f.Script, found);
    AskNewName(&w, f.Files.path().toStdString(), "a.txt", newName);
    LookAtNext(f.Script, found);
    BrowseDirectories(&w, f.Files.path().toStdString());
    LookAtNext(f.Script, found);
    ShowAboutBox(&w);
    QCOMPARE(f.Script.Dialogs.size(), std::size_t(0));  // every dialog was looked at
    found.Check();
}

void AccessibilityTest::FileViewAndItsDialogs() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "one needle\ntwo needle\n");
    FileView* view = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
    QVERIFY(view);
    Findings found;
    found.Look(*view);
    for (int command : {ids::CmdFvFind, ids::CmdFvReplace}) {
        view->DISPLAYDLGPROC(command);
        FindReplaceDialog* dialog = view->OpenDialog();
        QVERIFY(dialog);
        QApplication::processEvents();
        found.Look(*dialog);
        dialog->reject();
        QApplication::processEvents();
    }
    for (int command : {ids::CmdFvTabs, ids::CmdFvContextSize}) {
        LookAtNext(f.Script, found);
        view->DISPLAYDLGPROC(command);
    }
    QCOMPARE(f.Script.Dialogs.size(), std::size_t(0));
    ReviewWindow* review = ReviewOf(view);
    QVERIFY(review);
    found.Look(*review);
    review->REVIEWDLGPROC(ids::CmdRvCancel);
    found.Check();
}

// With a dark palette every text of both windows stands out from what it stands on: the
// fields' and lists' text on their base, the labels' on the panel (no fixed light colour
// left behind under the desktop's dark one).
void AccessibilityTest::ReadableInADarkPalette() {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    QStringList unreadable;
    const auto look = [&](QWidget& root) {
        QList<QWidget*> widgets = root.findChildren<QWidget*>();
        widgets << &root;
        for (const QWidget* w : widgets) {
            // Grayed controls say they cannot be used now; they are not held to it.
            if (!w->isVisibleTo(&root) || !w->isEnabled()) continue;
            const QPalette& p = w->palette();
            const bool field =
                qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QLineEdit*>(w);
            const double contrast =
                field ? ContrastRatio(p.color(QPalette::Base), p.color(QPalette::Text))
                      : ContrastRatio(p.color(w->backgroundRole()), p.color(w->foregroundRole()));
            if (contrast < 4.5) unreadable << What(w) + QStringLiteral(" %1").arg(contrast);
        }
    };
    {
        Fixture f;
        f.Write(QStringLiteral("a.txt"), "a needle\n");
        FileView* view = f.SearchAndOpen(QStringLiteral("a.txt"), QStringLiteral("needle"));
        QVERIFY(view);
        look(f.Window());
        look(*view);
        ReviewWindow* review = ReviewOf(view);
        QVERIFY(review);
        look(*review);
        review->REVIEWDLGPROC(ids::CmdRvCancel);
    }
    QApplication::setPalette(before);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("\n"))));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
