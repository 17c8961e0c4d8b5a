// The pieces around the main window: spin fields and their steps, the Sub-Directory Level and
// About dialogs, CenterDialog, the prompt table, the toolbar, the help book and the drive list.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include "dialogs/browsedirs.h"
#include "dialogs/common.h"
#include "dialogs/filedialogs.h"
#include "dialogs/fileviewdialogs.h"
#include "dialogs/optiondialogs.h"
#include "dialogs/searchdialogs.h"
#include "dialogs/spinfield.h"
#include "gui_support.h"
#include "fileview/findreplacedialog.h"
#include "platform/qt/drives.h"
#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/toolbar.h"
#include "ui/controls.h"
#include "ui/prompts.h"
#include "vaskor_ids.h"

class DialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void SpinSteps_data();
    void SpinSteps();
    void SpinFromAnotherSenderOnlyFocuses();
    void SpinFollowsTypedNumbers();
    void LevelDialogOpensWithTheWindowsChoice();
    void LevelDialogAnswers_data();
    void LevelDialogAnswers();
    void CenterDialogOverParent();
    void AboutBox();
    void PromptTable();
    void ToolbarFromRecords();
    void ApplicationIcon();
    void HelpBookHasEveryContext();
    void HelpTopicsResolve();
    void HelpKeywordsNameEveryCommand();
    void HelpKeywordSearch();
    void HelpTakesKeysWhileADialogWaits();
    void DriveDirectories();
    void ExtendedComboKeyboard();
    void ComboKeepsWhatWasTyped();
    void ScriptAnswersNestedQuestionsInOrder();
    void MessageBoxTellsEscFromOk();
    void EveryMnemonicReachesOneControl();
    void BoxesAndSmallDialogsHaveNoSizeButtons();
};

// A real box: Esc, OK and the frame's close button all give OK; Esc and the close button say
// the box was escaped. Its check box, when it has one, tells whether it was ticked.
void DialogsTest::MessageBoxTellsEscFromOk() {
    enum How { Esc, Enter, Close, TickThenEnter };
    for (const How how : {Esc, Enter, Close, TickThenEnter}) {
        QTimer::singleShot(0, [how] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            if (how == TickThenEnter) box->findChild<QCheckBox*>()->click();
            if (how == Esc)
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == Close)
                box->close();
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        const MessageBoxRequest request{nullptr,
                                        QStringLiteral("Vaskor"),
                                        QStringLiteral("Not a text file"),
                                        BoxIcon::Exclamation,
                                        mb::Ok,
                                        false,
                                        QStringLiteral("Don't show this message again")};
        const MessageBoxResult result = MessageBox(request);
        QCOMPARE(result.Answer, int(ids::IdOk));
        QCOMPARE(result.Escaped, how == Esc || how == Close);
        QCOMPARE(result.Checked, how == TickThenEnter);
    }
}

// In each of Vaskor's dialogs an Alt+letter reaches one control only, except where the
// File Copy dialog's own long-standing texts share a letter.
void DialogsTest::EveryMnemonicReachesOneControl() {
    int tabLength = 4, above = 5, below = 5;
    FindReplaceState state;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<SortOptionsDialog>(nullptr, SortOptions{}, 1000));
    dialogs.push_back(std::make_unique<FileViewSettingsDialog>(nullptr, ViewerSettings{}, "a.txt"));
    dialogs.push_back(std::make_unique<FileFilterDialog>(nullptr, FileFilter{}));
    dialogs.push_back(std::make_unique<SubDirLevelDialog>(nullptr, 2, 3));
    dialogs.push_back(std::make_unique<FindResultsDialog>(nullptr, SearchCounters{}));
    dialogs.push_back(std::make_unique<TabsDialog>(nullptr, tabLength));
    dialogs.push_back(std::make_unique<ContextSizeDialog>(nullptr, above, below));
    dialogs.push_back(std::make_unique<BrowseDirectoriesDialog>(
        nullptr, QDir::tempPath().toStdString(), std::vector<std::string>{"/"}));
    dialogs.push_back(std::make_unique<RenameDialog>(nullptr, "/tmp", "a.txt"));
    for (const FileOpKind kind : {FileOpKind::Delete, FileOpKind::Copy, FileOpKind::Move}) {
        dialogs.push_back(std::make_unique<ScopeDialog>(nullptr, kind));
        dialogs.push_back(std::make_unique<FileConfirmDialog>(nullptr, kind, QStringLiteral("?")));
        if (kind != FileOpKind::Delete)
            dialogs.push_back(std::make_unique<DestinationDialog>(
                nullptr, kind, std::vector<std::string>{"a.txt"}, "/tmp"));
    }
    for (const auto kind : {FindReplaceDialog::Find, FindReplaceDialog::Replace})
        dialogs.push_back(std::make_unique<FindReplaceDialog>(nullptr, kind, state, false));
    QStringList clashes;
    for (const auto& d : dialogs)
        for (const QString& clash : MnemonicClashes(*d)) clashes << d->windowTitle() + ": " + clash;
    // The one pair left is the File Copy dialog's own texts, which stay as they are.
    QCOMPARE(clashes, QStringList{QStringLiteral(
                          "File Copy: c: &Copy Selected File in File List / &Confirm File Copy")});
}

namespace {

// The frame offers a close button and no minimise or maximise button.
bool CloseButtonAlone(const QWidget& w) {
    const Qt::WindowFlags flags = w.windowFlags();
    return (flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowCloseButtonHint) &&
           !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

}  // namespace

// Message boxes and the dialogs that cannot change their size have nothing to minimise or
// maximise; Abort, Retry and Ignore have mnemonics as Yes and No do.
void DialogsTest::BoxesAndSmallDialogsHaveNoSizeButtons() {
    QStringList texts;
    bool alone = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        alone = CloseButtonAlone(*box);
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            texts << b->text();
            if (b->text() == QStringLiteral("&Retry")) b->click();
        }
        if (box->isVisible()) QTest::keyClick(box, Qt::Key_Escape);
    });
    QCOMPARE(MessageBox(nullptr, QStringLiteral("Disk read error"), QStringLiteral("Vaskor"),
                        mb::IconQuestion | mb::AbortRetryIgnore),
             int(ids::IdRetry));
    QVERIFY(alone);
    texts.sort();
    QCOMPARE(texts, (QStringList{"&Abort", "&Ignore", "&Retry"}));

    int tabLength = 4, above = 5, below = 5;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<TabsDialog>(nullptr, tabLength));
    dialogs.push_back(std::make_unique<ContextSizeDialog>(nullptr, above, below));
    dialogs.push_back(std::make_unique<FindResultsDialog>(nullptr, SearchCounters{}));
    dialogs.push_back(std::make_unique<FileConfirmDialog>(nullptr, FileOpKind::Copy,
                                                          QStringLiteral("Copy a?")));
    dialogs.push_back(std::make_unique<ScopeDialog>(nullptr, FileOpKind::Move));
    AnswerScript script;
    for (const auto& d : dialogs) {
        bool shownAlone = false;
        script.Dialogs.push_back([&](QDialog& shown) {
            shownAlone = CloseButtonAlone(shown);
            shown.reject();
            return shown.result();
        });
        RunModalDialog(*d);
        QVERIFY2(shownAlone, qPrintable(d->windowTitle()));
    }
}

// A modeless dialog asks whether to save; Yes opens a modal dialog that opens another before
// its OK asks a question of its own; afterwards the first dialog asks once more. Each question
// and dialog takes the next answer of its kind, the nested ones included.
void DialogsTest::ScriptAnswersNestedQuestionsInOrder() {
    AnswerScript script;
    QDialog replace;
    replace.setWindowTitle(QStringLiteral("Replace"));
    auto* field = new QLineEdit(&replace);
    replace.show();
    QApplication::setActiveWindow(&replace);
    field->setFocus();
    QList<int> answers;
    const auto ask = [&](const char* text, unsigned flags) {
        answers << MessageBox(&replace, QString::fromLatin1(text), QStringLiteral("Vaskor"), flags);
    };
    int saveAsResult = -1;
    const auto replaceAll = [&] {
        ask("Save changes?", mb::IconQuestion | mb::YesNoCancel);
        if (answers.last() == ids::IdYes) {
            QDialog saveAs(&replace);
            saveAs.setWindowTitle(QStringLiteral("Save As"));
            QObject::connect(&saveAs, &QDialog::accepted, &saveAs,
                             [&] { ask("Replace the file?", mb::IconQuestion | mb::YesNo); });
            saveAsResult = RunModalDialog(saveAs);
        }
        ask("Done.", mb::IconInformation | mb::Ok);
    };
    int confirmResult = -1;
    script.Answers = {ids::IdYes, ids::IdNo};
    script.Dialogs.push_back([&](QDialog& d) {
        // Save As opens a dialog of its own before it is accepted.
        QDialog confirm(&d);
        confirm.setWindowTitle(QStringLiteral("Confirm"));
        confirmResult = RunModalDialog(confirm);
        d.accept();
        return d.result();
    });
    script.Dialogs.push_back([](QDialog& d) {
        d.reject();
        return d.result();
    });
    replaceAll();
    QCOMPARE(answers, (QList<int>{ids::IdYes, ids::IdNo, ids::IdOk}));
    QCOMPARE(saveAsResult, int(QDialog::Accepted));
    QCOMPARE(confirmResult, int(QDialog::Rejected));
    QCOMPARE(script.DialogTitles, (QStringList{"Save As", "Confirm"}));
    QCOMPARE(script.Boxes.size(), std::size_t(3));
    QCOMPARE(script.Boxes[1].Request.Text, QStringLiteral("Replace the file?"));
    QCOMPARE(script.Boxes[2].Request.Text, QStringLiteral("Done."));
    QCOMPARE(script.Boxes[0].Focus.data(), field);
    QVERIFY(script.Answers.empty() && script.Dialogs.empty());
}

// Down opens the list of a combo box with the extended keyboard interface; F4 is the window's.
void DialogsTest::ExtendedComboKeyboard() {
    QWidget window;
    auto* combo = new ExtendedCombo(&window);
    combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
    combo->setEditText(QStringLiteral("typed"));
    window.show();
    QApplication::setActiveWindow(&window);
    combo->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_F4);
    QVERIFY(!combo->view()->isVisible());
    QTest::keyClick(combo->lineEdit(), Qt::Key_Down);
    QVERIFY(combo->view()->isVisible());
    combo->hidePopup();
    QCOMPARE(combo->currentText(), QStringLiteral("typed"));
}

// The history is a drop-down list only: typing a prefix of an entry, Enter or leaving the box
// with text that matches an entry but for its case, or the wheel over the box never change
// the typed text.
// (Inline completion made "*.txt" typed after a search of "*.txt *.c" search both patterns.)
void DialogsTest::ComboKeepsWhatWasTyped() {
    QWidget window;
    auto* combo = new ExtendedCombo(&window);
    combo->addItems({QStringLiteral("*.txt *.c"), QStringLiteral("/tmp/Abc")});
    combo->setEditText(QString());
    window.show();
    QApplication::setActiveWindow(&window);
    combo->setFocus();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("*.txt"));
    QCOMPARE(combo->currentText(), QStringLiteral("*.txt"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("*.txt"));
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("/tmp/abc"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->currentText(), QStringLiteral("/tmp/abc"));
    auto* other = new QLineEdit(&window);
    other->show();
    combo->lineEdit()->setText(QStringLiteral("*.TXT *.C"));
    other->setFocus();
    QCOMPARE(combo->currentText(), QStringLiteral("*.TXT *.C"));
    combo->lineEdit()->setText(QStringLiteral("/tmp/abc"));
    const QPointF at = combo->rect().center();
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(combo->currentText(), QStringLiteral("/tmp/abc"));
    QCOMPARE(combo->count(), 2);
}

void DialogsTest::SpinSteps_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("spinAfter");
    const int up = SpinControl::LineUp, down = SpinControl::LineDown;
    QTest::newRow("in step up") << "4" << 4 << 16 << up << "5" << 5;
    QTest::newRow("typed 10 then up") << "10" << 4 << 16 << up << "11" << 11;
    QTest::newRow("at maximum up") << "16" << 16 << 16 << up << "16" << 16;
    QTest::newRow("empty up takes the spin") << "" << 3 << 16 << up << "4" << 4;
    QTest::newRow("zero up takes the spin") << "0" << 0 << 16 << up << "1" << 1;
    QTest::newRow("typed 9 then down") << "9" << 2 << 16 << down << "8" << 8;
    QTest::newRow("one down") << "1" << 1 << 16 << down << "0" << 0;
    QTest::newRow("zero down stays") << "0" << 0 << 16 << down << "0" << 0;
    QTest::newRow("above maximum typed up") << "20" << 16 << 16 << up << "16" << 16;
}

void DialogsTest::SpinSteps() {
    QFETCH(QString, field);
    QFETCH(int, position);
    QFETCH(int, maximum);
    QFETCH(int, code);
    QFETCH(QString, expected);
    QFETCH(int, spinAfter);
    QWidget dialog;
    auto* edit = new QLineEdit(field, &dialog);
    edit->setGeometry(10, 10, 40, 20);
    SpinControl* spin = CreateSpinField(&dialog, edit, 0, maximum, position);
    connect(spin, &SpinControl::Scrolled, &dialog,
            [&](int c, int p, SpinControl* s) { SpinStep(spin, edit, c, p, s); });
    dialog.show();
    spin->Click(SpinControl::Code(code));
    QCOMPARE(edit->text(), expected);
    QCOMPARE(spin->Position(), spinAfter);
    QCOMPARE(edit->selectedText(), edit->text());
    // The spin control stands one pixel right of its field, as high as the field, its own
    // sunken frame around it.
    QCOMPARE(spin->geometry().left(), edit->geometry().right() + 1);
    QCOMPARE(spin->height(), edit->height() + 2);
    QCOMPARE(spin->property("ctlId").toInt(), ids::CtlSpin);
}

// The spin's own position follows what is typed, so that the field's number decides each
// step: Level 99 and Up stays 99, 0 and Down stays 0 (a stale position gave 6 and 5).
void DialogsTest::SpinFollowsTypedNumbers() {
    QWidget dialog;
    auto* edit = new QLineEdit(QStringLiteral("5"), &dialog);
    SpinControl* spin = CreateSpinField(&dialog, edit, 0, 99, 5);
    connect(spin, &SpinControl::Scrolled, &dialog,
            [&](int c, int p, SpinControl* s) { SpinStep(spin, edit, c, p, s); });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    const struct {
        const char* Typed;
        SpinControl::Code Code;
        const char* Expected;
    } steps[] = {{"99", SpinControl::LineUp, "99"},
                 {"0", SpinControl::LineDown, "0"},
                 {"42", SpinControl::LineDown, "41"},
                 {"7", SpinControl::LineUp, "8"},
                 {"", SpinControl::LineUp, "9"}};
    for (const auto& step : steps) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(step.Typed));
        spin->Click(step.Code);
        QCOMPARE(edit->text(), QString::fromLatin1(step.Expected));
        QCOMPARE(spin->Position(), edit->text().toInt());
    }
}

void DialogsTest::SpinFromAnotherSenderOnlyFocuses() {
    QWidget dialog;
    auto* edit = new QLineEdit(QStringLiteral("3"), &dialog);
    SpinControl* mine = CreateSpinField(&dialog, edit, 0, 99, 3);
    SpinControl* other = CreateSpinField(&dialog, new QLineEdit(&dialog), 0, 99, 8);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    SpinStep(mine, edit, SpinControl::LineUp, 9, other);
    QCOMPARE(edit->text(), QStringLiteral("3"));
    QVERIFY(edit->hasFocus());
    SpinStep(mine, edit, SpinControl::ThumbTrack, 9, mine);
    QCOMPARE(edit->text(), QStringLiteral("3"));
}

void DialogsTest::LevelDialogOpensWithTheWindowsChoice() {
    for (int mode = 0; mode < 3; ++mode) {
        SubDirLevelDialog dialog(nullptr, mode, 7);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(static_cast<QRadioButton*>(dialog.Control(ids::CtlLevelNone + mode))->isChecked());
        QCOMPARE(QApplication::focusWidget(), dialog.Control(ids::CtlLevelNone + mode));
        QCOMPARE(static_cast<QLineEdit*>(dialog.Control(ids::CtlLevelNewField))->text(),
                 QStringLiteral("7"));
        QCOMPARE(dialog.Control(ids::CtlLevelNewField)->isEnabled(), mode == 2);
        QCOMPARE(dialog.Spin()->isEnabled(), mode == 2);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sub-Directory Level"));
    }
}

void DialogsTest::LevelDialogAnswers_data() {
    QTest::addColumn<int>("choose");  // the radio button clicked, 731 to 733
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("rest");
    QTest::addColumn<int>("result");
    QTest::newRow("none") << ids::CtlLevelNone << "5" << false << 0;
    QTest::newRow("all, for the rest") << ids::CtlLevelAll << "5" << true << -2;
    QTest::newRow("new level") << ids::CtlLevelNew << "12" << false << 12;
    QTest::newRow("new level zero") << ids::CtlLevelNew << "0" << true << 0;
}

void DialogsTest::LevelDialogAnswers() {
    QFETCH(int, choose);
    QFETCH(QString, level);
    QFETCH(bool, rest);
    QFETCH(int, result);
    AnswerScript script;
    script.Dialogs.push_back([&](QDialog& d) {
        auto& dialog = static_cast<SubDirLevelDialog&>(d);
        static_cast<QRadioButton*>(dialog.Control(choose))->click();
        static_cast<QLineEdit*>(dialog.Control(ids::CtlLevelNewField))->setText(level);
        static_cast<QCheckBox*>(dialog.Control(ids::CtlLevelUseForRest))->setChecked(rest);
        dialog.accept();
        return 1234;
    });
    bool useForRest = !rest;
    QCOMPARE(AskSubDirectoryLevel(nullptr, 0, 3, useForRest), result);
    QCOMPARE(useForRest, rest);
    QVERIFY(script.Boxes.empty());
}

void DialogsTest::CenterDialogOverParent() {
    QWidget parent;
    parent.setGeometry(100, 50, 600, 400);
    parent.show();
    QDialog dialog(&parent);
    dialog.resize(201, 101);
    CenterDialog(&dialog, 0);
    const QPoint origin = parent.mapToGlobal(QPoint(0, 0));
    QCOMPARE(dialog.pos(), origin + QPoint((600 - 201) / 2, (400 - 101) / 2));
    CenterDialog(&dialog, 77);
    QCOMPARE(dialog.pos().y(), 77);
    QCOMPARE(dialog.size(), QSize(201, 101));
}

void DialogsTest::AboutBox() {
    AnswerScript script;
    QStringList texts;
    script.Dialogs.push_back([&](QDialog& d) {
        for (const QLabel* label : d.findChildren<QLabel*>()) texts << label->text();
        d.accept();
        return d.result();
    });
    ShowAboutBox(nullptr);
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("About Vaskor")});
    QVERIFY(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Vaskor")));
    QVERIFY(texts.contains(QStringLiteral("Version 2.0")));
}

void DialogsTest::PromptTable() {
    QLabel field(QStringLiteral("before"));
    for (int id : {0, ids::IdOk, ids::IdCancel}) {
        QCOMPARE(ShowPrompt(&field, id), 0);
        QCOMPARE(field.text(), QStringLiteral("before"));
    }
    QCOMPARE(ShowPrompt(&field, ids::CmdFindFiles), 1);
    QCOMPARE(field.text(), QStringLiteral("Searches for all files matching search criteria."));
    QCOMPARE(ShowPrompt(&field, ids::CtlMainToolbar), 1);
    QCOMPARE(field.text(), QStringLiteral("For Help, press F1"));
    QCOMPARE(PromptText(ids::StrDialogOpen), QStringLiteral("For Help, press F1."));
    QCOMPARE(PromptText(ids::CmdDisableFileInfoItem),
             QStringLiteral("Disables/enables selected File Info item"));
    QCOMPARE(PromptText(ids::CtlEditView),
             QStringLiteral("EditView displays file contents fo editing."));
}

void DialogsTest::ToolbarFromRecords() {
    QWidget parent;
    const ButtonRecord records[] = {{0, ids::CmdFindFiles, ButtonEnabled, StylePush},
                                    {-1, 0, ButtonEnabled, StyleSeparator},
                                    {6, ids::CmdContextHelp, ButtonEnabled, StyleCheck}};
    Toolbar* bar =
        CreateToolbar(&parent, ids::CtlMainToolbar, 9, ToolbarStrip(ids::BmpMainToolbar), records);
    QVERIFY(bar);
    QCOMPARE(bar->actions().size(), 3);
    QVERIFY(bar->actions()[1]->isSeparator());
    QList<int> commands, presses;
    connect(bar, &Toolbar::Command, &parent, [&](int c) { commands << c; });
    connect(bar, &Toolbar::Pressed, &parent, [&](int id, int c) { presses << id << c; });
    parent.show();
    bar->EnableButton(ids::CmdFindFiles, false);
    QVERIFY(!bar->IsButtonEnabled(ids::CmdFindFiles));
    QWidget* find = bar->widgetForAction(bar->Action(ids::CmdFindFiles));
    QTest::mouseClick(find, Qt::LeftButton);
    QCOMPARE(commands, QList<int>{});  // a disabled button sends no command
    QCOMPARE(presses,
             (QList<int>{ids::CtlMainToolbar, ids::CmdFindFiles}));  // but tells of the press
    bar->EnableButton(ids::CmdFindFiles, true);
    QTest::mouseClick(find, Qt::LeftButton);
    QCOMPARE(commands, QList<int>{ids::CmdFindFiles});
    bar->SetCheck(ids::CmdContextHelp, true);
    QVERIFY(bar->Action(ids::CmdContextHelp)->isChecked());
    // A record naming a picture the strip lacks makes no toolbar.
    const ButtonRecord bad[] = {{9, ids::CmdFindFiles, ButtonEnabled, StylePush}};
    QVERIFY(
        !CreateToolbar(&parent, ids::CtlMainToolbar, 9, ToolbarStrip(ids::BmpMainToolbar), bad));
    QVERIFY(!CreateToolbar(&parent, ids::CtlMainToolbar, 9, QPixmap(), records));
}

namespace {

// The numbers src/vaskor_ids.h names: the help contexts (dialogs, controls, commands and the
// other contexts, names beginning Dlg, Ctl, Cmd or Help) and the string table's messages (Str),
// which are texts, not contexts.
struct NamedIds {
    QMap<unsigned, QString> Contexts;
    QSet<unsigned> Messages;
};

NamedIds ReadNamedIds() {
    NamedIds named;
    QFile header(QStringLiteral(VASKOR_SOURCE_DIR "/src/vaskor_ids.h"));
    if (!header.open(QIODevice::ReadOnly | QIODevice::Text)) return named;
    static const QRegularExpression constant(
        QStringLiteral("constexpr\\s+int\\s+(\\w+)\\s*=\\s*(\\d+)\\s*;"));
    static const QRegularExpression context(QStringLiteral("^(Dlg|Ctl|Cmd|Help)[A-Z]"));
    auto it = constant.globalMatch(QString::fromUtf8(header.readAll()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const unsigned value = m.captured(2).toUInt();
        if (context.match(m.captured(1)).hasMatch()) named.Contexts.insert(value, m.captured(1));
        if (m.captured(1).startsWith(QStringLiteral("Str"))) named.Messages.insert(value);
    }
    return named;
}

void CollectMenu(const QList<QAction*>& actions, QList<QAction*>& items) {
    for (QAction* action : actions) {
        if (action->menu()) CollectMenu(action->menu()->actions(), items);
        if (action->data().toInt() != 0) items << action;
    }
}

// The menu items of the main window, popups of popups included.
QList<QAction*> MenuItems(MainWindow& w) {
    QList<QAction*> items;
    CollectMenu(w.menuBar()->actions(), items);
    return items;
}

}  // namespace

// The icon the windows show is the one installed for the desktop, rendered at build time and
// carried in the program: a picture of every size, drawn, not empty.
void DialogsTest::ApplicationIcon() {
    const QIcon icon = VaskorIcon();
    for (int size : {16, 32, 48, 256}) {
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(picture.size(), QSize(size, size));
        QVERIFY(picture.pixelColor(size / 2, size / 2).alpha() > 0);
    }
}

// Every context the code asks for, read from its tables rather than listed here, so that ids
// added with new windows are checked too: the names of src/vaskor_ids.h, the prompts of the
// string table, and what the main window asks for (its controls, menu items and toolbar
// buttons). Each has a topic whose page shows.
void DialogsTest::HelpBookHasEveryContext() {
    const NamedIds named = ReadNamedIds();
    QVERIFY2(named.Contexts.value(ids::CmdFindFiles) == QStringLiteral("CmdFindFiles"),
             "src/vaskor_ids.h was not read");
    QMap<unsigned, QString> contexts = named.Contexts;  // context -> where it was found first
    auto found = [&contexts](int id, const QString& where) {
        if (!contexts.contains(unsigned(id))) contexts.insert(unsigned(id), where);
    };
    for (int id = ids::IdCancel + 1; id <= 0xFFFF; ++id)
        if (!PromptString(id).isNull() && !named.Messages.contains(unsigned(id)))
            found(id, QStringLiteral("a prompt"));
    MainFixture f;
    MainWindow& w = *f.Window;
    for (const QWidget* child : w.findChildren<QWidget*>())
        if (const int id = w.ControlIdOf(child))
            found(id, QStringLiteral("a control, ") + child->metaObject()->className());
    for (const QAction* item : MenuItems(w))
        found(item->data().toInt(), QStringLiteral("the menu item ") + item->text());
    for (const QAction* button : w.MainToolbar()->actions())
        if (button->data().toInt() != 0) found(button->data().toInt(), QStringLiteral("a button"));
    const HelpBook& book = VaskorHelpBook();
    HelpWindow window(book);
    for (auto it = contexts.begin(); it != contexts.end(); ++it) {
        const QString what = QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
        QVERIFY2(book.Contexts.contains(it.key()),
                 qPrintable(what + QStringLiteral(" has no topic")));
        QVERIFY(window.ShowContext(it.key()));
        QCOMPARE(window.CurrentTopicTitle(), book.Topics[book.Contexts[it.key()]].Title);
        QVERIFY2(!window.Browser()->toPlainText().isEmpty(), qPrintable(what));
    }
    QVERIFY(!window.ShowContext(9999));
    QCOMPARE(window.CurrentTopicTitle(), QStringLiteral("Vaskor Help"));
}

// Every topic's page is in the program and holds its anchor; no context names two topics,
// which would leave one of them unreachable.
void DialogsTest::HelpTopicsResolve() {
    QFile file(QStringLiteral(":/help/book.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> contextTopic;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 4);
        for (const QString& c : parts[3].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QVERIFY2(!contextTopic.contains(c),
                     qPrintable(c + QStringLiteral(": ") + contextTopic[c] + QStringLiteral(", ") +
                                parts[0].trimmed()));
            contextTopic.insert(c, parts[0].trimmed());
        }
    }
    for (const HelpTopic& topic : VaskorHelpBook().Topics) {
        const QUrl url(topic.File);
        QFile page(QLatin1Char(':') + url.path());
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(topic.File));
        QVERIFY2(!topic.Keywords.isEmpty(), qPrintable(topic.Title));
        if (url.hasFragment())
            QVERIFY2(page.readAll().contains("name=\"" + url.fragment().toUtf8() + '"'),
                     qPrintable(topic.File));
    }
}

// Typing a command's name in the keyword search finds the command's topic: for every item of
// the menus, its text without mnemonic, dots and keys is a keyword of the topic of its id.
void DialogsTest::HelpKeywordsNameEveryCommand() {
    MainFixture f;
    const HelpBook& book = VaskorHelpBook();
    HelpWindow window(book);
    window.ShowSearch();
    for (const QAction* item : MenuItems(*f.Window)) {
        QString name = item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        name = name.remove(QStringLiteral("...")).trimmed();
        window.SearchField()->setText(name);
        bool found = false;
        for (int i = 0; i < window.Keywords()->count(); ++i) {
            const QListWidgetItem* entry = window.Keywords()->item(i);
            found |= entry->data(Qt::UserRole).toInt() ==
                         book.Contexts.value(item->data().toUInt(), -1) &&
                     entry->text().startsWith(name + QStringLiteral("  "), Qt::CaseInsensitive);
        }
        QVERIFY2(found, qPrintable(name));
    }
}

void DialogsTest::HelpKeywordSearch() {
    HelpWindow window(VaskorHelpBook());
    window.ShowSearch();
    QTest::keyClicks(window.SearchField(), QStringLiteral("sub-dir"));
    QVERIFY(window.Keywords()->count() >= 2);
    for (int i = 0; i < window.Keywords()->count(); ++i)
        QVERIFY(window.Keywords()->item(i)->text().startsWith(QStringLiteral("sub-dir"),
                                                              Qt::CaseInsensitive));
    QTest::keyClicks(window.SearchField(), QStringLiteral("ectory l"));
    QCOMPARE(window.Keywords()->count(), 1);
    QTest::keyClick(window.SearchField(), Qt::Key_Return);
    QVERIFY(window.Browser()->toPlainText().contains(QStringLiteral("Sub-Directory Level")));
}

// Help opened from a modal dialog is not blocked by it: typed keys reach its search while the
// dialog waits, and it stays open, a window of its own, when the dialog is done.
void DialogsTest::HelpTakesKeysWhileADialogWaits() {
    QDialog dialog;
    QString typed;
    QWidget* ownerWhileUp = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        WinHelp(&dialog, HelpCommand::PartialKey);
        HelpWindow* help = ActiveHelpWindow();
        ownerWhileUp = help->parentWidget();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        for (char key : {'s', 'o', 'r', 't'}) QTest::keyClick(help->windowHandle(), key);
        typed = help->SearchField()->text();
        dialog.accept();
    });
    dialog.exec();
    QCOMPARE(typed, QStringLiteral("sort"));
    QCOMPARE(ownerWhileUp, &dialog);
    QVERIFY(ActiveHelpWindow());
    QVERIFY(ActiveHelpWindow()->isVisible());
    QVERIFY(!ActiveHelpWindow()->parentWidget());
    WinHelp(nullptr, HelpCommand::Quit);
}

void DialogsTest::DriveDirectories() {
    const std::vector<std::string> mounts = {"/", "/home", "/media/usb"};
    QCOMPARE(::DriveDirectories(mounts, "/home/ann/src"),
             (std::vector<std::string>{"/", "/home/ann/src", "/media/usb"}));
    QCOMPARE(::DriveDirectories(mounts, "/etc"),
             (std::vector<std::string>{"/etc", "/home", "/media/usb"}));
    QCOMPARE(::DriveDirectories(mounts, "/homework"),
             (std::vector<std::string>{"/homework", "/home", "/media/usb"}));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
