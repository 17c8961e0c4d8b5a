// Sort Options, FileView Settings and Set File Filter, worked from a script as a user would.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "dialogs/optiondialogs.h"
#include "gui_support.h"
#include "platform/qt/launch.h"
#include "platform/qt/spincontrol.h"
#include "support/env_scope.h"
#include "vaskor_ids.h"

namespace {

template <typename T>
T* Get(QDialog& d, int id) {
    return static_cast<T*>(DialogControl(d, id));
}

// Answers the next dialog with work, then OK (accept) or Cancel (reject).
void Next(AnswerScript& script, std::function<void(QDialog&)> work, bool ok = true) {
    script.Dialogs.push_back([work, ok](QDialog& d) {
        work(d);
        if (ok)
            d.accept();
        else
            d.reject();
        return d.result();
    });
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

}  // namespace

class OptionDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void SortOptions_();
    void SortWithNoModeKeepsTheMode();
    void FileViewSettingsCancelChangesNothing();
    void FileViewSettingsChoices_data();
    void FileViewSettingsChoices();
    void TextEditorChoiceNamesTheDesktopsEditor();
    void FilterPickFromTheList();
    void FilterTypedTypeAlreadyListed();
    void FilterTooLongTypeRefused();
    void Filter33rdExcludePattern();
    void FilterDisableThenCancel();
    void FilterAddAndDelete();
    void MainWindowCommands();
};

void OptionDialogsTest::SortOptions_() {
    AnswerScript script;
    SortOptions options{1, 1, 0};
    std::size_t listSize = 1000;
    bool opened = false;
    Next(script, [&](QDialog& d) {
        opened = Get<QRadioButton>(d, ids::CtlSortName)->isChecked() &&
                 Get<QCheckBox>(d, ids::CtlSortAscending)->isChecked() &&
                 !Get<QCheckBox>(d, ids::CtlSortAcross)->isChecked() &&
                 Get<QLineEdit>(d, ids::CtlListSize)->text() == QStringLiteral("1000");
        Get<QRadioButton>(d, ids::CtlSortDate)->click();
        Get<QCheckBox>(d, ids::CtlSortAscending)->setChecked(false);
        Get<QCheckBox>(d, ids::CtlSortAcross)->setChecked(true);
        // The spin steps the list's size.
        auto* spin = static_cast<SpinControl*>(DialogControl(d, ids::CtlSpin));
        spin->Click(SpinControl::LineUp);
        QCOMPARE(Get<QLineEdit>(d, ids::CtlListSize)->text(), QStringLiteral("1001"));
        Get<QLineEdit>(d, ids::CtlListSize)->setText(QStringLiteral("250000"));
    });
    QVERIFY(RunSortOptions(nullptr, options, listSize, ids::CmdSortOptions));
    QVERIFY(opened);
    QCOMPARE(options.SortMode, 3);
    QCOMPARE(options.SortOrder, -1);
    QCOMPARE(options.SortDir, 1);
    QCOMPARE(listSize, std::size_t(250000));
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Sort Options")});
    // Beyond 1,000,000 the size stays; 0 is no limit.
    for (const auto& [typed, kept] : {std::pair{"1000001", 250000}, std::pair{"0", 0}}) {
        Next(script, [typed](QDialog& d) {
            Get<QLineEdit>(d, ids::CtlListSize)->setText(QString::fromLatin1(typed));
        });
        QVERIFY(RunSortOptions(nullptr, options, listSize, ids::CmdSortOptions));
        QCOMPARE(listSize, std::size_t(kept));
    }
}

void OptionDialogsTest::SortWithNoModeKeepsTheMode() {
    AnswerScript script;
    SortOptions options{2, -1, 1};
    std::size_t listSize = 5000;
    Next(script, [](QDialog& d) {
        for (int id = ids::CtlSortNone; id <= ids::CtlSortDate; ++id) {
            Get<QRadioButton>(d, id)->setAutoExclusive(false);
            Get<QRadioButton>(d, id)->setChecked(false);
        }
    });
    QVERIFY(RunSortOptions(nullptr, options, listSize, ids::CmdSortOptions));
    QCOMPARE(options.SortMode, 2);
    // Cancel changes nothing.
    Next(
        script, [](QDialog& d) { Get<QRadioButton>(d, ids::CtlSortNone)->click(); }, false);
    QVERIFY(!RunSortOptions(nullptr, options, listSize, ids::CmdSortOptions));
    QCOMPARE(options.SortMode, 2);
    QCOMPARE(listSize, std::size_t(5000));
}

void OptionDialogsTest::FileViewSettingsCancelChangesNothing() {
    AnswerScript script;
    ViewerSettings settings{ids::CtlViewerInternal, ids::CtlAskTooLarge, "gedit"};
    bool pathDisabled = false;
    Next(
        script,
        [&](QDialog& d) {
            pathDisabled = !Get<QLineEdit>(d, ids::CtlEditorPath)->isEnabled();
            Get<QRadioButton>(d, ids::CtlViewerOther)->click();
            Get<QLineEdit>(d, ids::CtlEditorPath)->setText(QStringLiteral("/usr/bin/vi"));
            Get<QRadioButton>(d, ids::CtlAskNever)->click();
        },
        false);
    QVERIFY(!RunFileViewSettings(nullptr, settings, "", ids::CmdFileViewSettings));
    QVERIFY(pathDisabled);
    QCOMPARE(settings.ViewerChoice, int(ids::CtlViewerInternal));
    QCOMPARE(settings.AskPolicy, int(ids::CtlAskTooLarge));
    QCOMPARE(settings.EditorProgram, std::string("gedit"));
}

void OptionDialogsTest::FileViewSettingsChoices_data() {
    QTest::addColumn<int>("viewer");
    QTest::addColumn<QString>("path");
    QTest::newRow("internal") << int(ids::CtlViewerInternal) << "";
    QTest::newRow("text editor") << int(ids::CtlViewerNotepad) << "";
    QTest::newRow("other") << int(ids::CtlViewerOther) << "/opt/my editor/ed";
    QTest::newRow("associated, no file yet") << int(ids::CtlViewerAssociated) << "";
}

void OptionDialogsTest::FileViewSettingsChoices() {
    QFETCH(int, viewer);
    QFETCH(QString, path);
    AnswerScript script;
    ViewerSettings settings{ids::CtlViewerOther, ids::CtlAskEveryTime, "/opt/my editor/ed"};
    bool pathEnabled = false;
    Next(script, [&](QDialog& d) {
        Get<QRadioButton>(d, viewer)->click();
        pathEnabled = Get<QLineEdit>(d, ids::CtlEditorPath)->isEnabled();
        Get<QRadioButton>(d, ids::CtlAskNever)->click();
    });
    QVERIFY(RunFileViewSettings(nullptr, settings, "", ids::CmdFileViewSettings));
    QCOMPARE(pathEnabled, viewer == ids::CtlViewerOther);
    QCOMPARE(settings.ViewerChoice, viewer);
    QCOMPARE(settings.AskPolicy, int(ids::CtlAskNever));
    QCOMPARE(QString::fromStdString(settings.EditorProgram), path);
}

// The choice that was Notepad names the program the desktop opens plain text with, by the
// entry's name and its program; without one, the opener that stands in for it.
void OptionDialogsTest::TextEditorChoiceNamesTheDesktopsEditor() {
    QTemporaryDir data;
    QDir(data.path()).mkpath(QStringLiteral("applications"));
    QFile entry(data.filePath(QStringLiteral("applications/org.example.Ed.desktop")));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Text Editor\nExec=/usr/bin/example-edit %U\n");
    entry.close();
    EnvScope dirs("XDG_DATA_DIRS", data.path().toUtf8().constData());
    EnvScope home("XDG_DATA_HOME", data.filePath(QStringLiteral("none")).toUtf8().constData());
    for (const bool known : {true, false}) {
        LaunchRecorder launches;
        if (known)
            launches.DefaultApplications[QStringLiteral("text/plain")] = "org.example.Ed.desktop";
        AnswerScript script;
        QString label;
        QStringList texts;
        Next(
            script,
            [&](QDialog& d) {
                label = Get<QRadioButton>(d, ids::CtlViewerNotepad)->text();
                for (const QAbstractButton* b : d.findChildren<QAbstractButton*>())
                    texts << b->text();
                for (const QLineEdit* e : d.findChildren<QLineEdit*>()) texts << e->text();
            },
            false);
        ViewerSettings settings;
        RunFileViewSettings(nullptr, settings, "", ids::CmdFileViewSettings);
        QCOMPARE(label, known ? QStringLiteral("Text Editor (example-edit)")
                              : QStringLiteral("Text Editor (xdg-open)"));
        QVERIFY(!texts.join(QLatin1Char(' ')).contains(QStringLiteral("otepad")));
    }
}

void OptionDialogsTest::FilterPickFromTheList() {
    AnswerScript script;
    FileFilter filter;
    Next(script, [](QDialog& d) { Get<QComboBox>(d, ids::CtlDefaultType)->setCurrentIndex(1); });
    QVERIFY(RunFileFilter(nullptr, filter, ids::CmdSetFileFilter));
    QCOMPARE(filter.DefaultFileType, std::string("*.c"));
    QCOMPARE(filter.DefaultTypeList,
             (QStringList{"*.c", "*.txt       ", "*.c         ", "*.c++       ", "*.pas       "}));
}

void OptionDialogsTest::FilterTypedTypeAlreadyListed() {
    AnswerScript script;
    FileFilter filter;
    filter.DefaultTypeList = {"*.c", "*.h", "*.txt", "*.md", "*.py"};
    Next(script, [](QDialog& d) {
        Get<QComboBox>(d, ids::CtlDefaultType)->setEditText(QStringLiteral("*.C more words"));
    });
    QVERIFY(RunFileFilter(nullptr, filter, ids::CmdSetFileFilter));
    QCOMPARE(filter.DefaultFileType, std::string("*.c"));
    QCOMPARE(filter.DefaultTypeList, (QStringList{"*.c", "*.h", "*.txt", "*.md", "*.py"}));
}

void OptionDialogsTest::FilterTooLongTypeRefused() {
    AnswerScript script;
    FileFilter filter;
    bool stayedOpen = false;
    bool focusOnType = false;
    script.Dialogs.push_back([&](QDialog& d) {
        QApplication::setActiveWindow(&d);
        Get<QComboBox>(d, ids::CtlDefaultType)->setEditText(QStringLiteral("abcdefghi.txt"));
        Get<QCheckBox>(d, ids::CtlEnableExclude)->setFocus();
        d.accept();
        stayedOpen = d.isVisible();
        const QWidget* focus = QApplication::focusWidget();
        focusOnType = focus && (focus == DialogControl(d, ids::CtlDefaultType) ||
                                focus->parentWidget() == DialogControl(d, ids::CtlDefaultType));
        Get<QComboBox>(d, ids::CtlDefaultType)->setEditText(QStringLiteral("abcdefgh.txt"));
        d.accept();
        return d.result();
    });
    QVERIFY(RunFileFilter(nullptr, filter, ids::CmdSetFileFilter));
    QVERIFY(stayedOpen);
    QVERIFY(focusOnType);
    QCOMPARE(filter.DefaultFileType, std::string("abcdefgh.txt"));
}

void OptionDialogsTest::Filter33rdExcludePattern() {
    AnswerScript script;
    FileFilter filter;
    filter.ExcludeEnabled = true;
    for (int i = 0; i < 32; ++i)
        filter.ExcludeList.push_back(
            QStringLiteral("*.e%1").arg(i, 2, 10, QLatin1Char('0')).toStdString());
    QStringList shown;
    Next(script, [&](QDialog& d) {
        QTest::keyClicks(Get<QLineEdit>(d, ids::CtlExcludeField), QStringLiteral("*.AAA"));
        Get<QPushButton>(d, ids::CtlExcludeAdd)->click();
        shown = Items(Get<QListWidget>(d, ids::CtlExcludeList));
    });
    QVERIFY(RunFileFilter(nullptr, filter, ids::CmdSetFileFilter));
    QCOMPARE(shown.size(), 32);
    QCOMPARE(shown.first(), QStringLiteral("*.aaa"));   // typed letters become lower case
    QVERIFY(!shown.contains(QStringLiteral("*.e31")));  // the one that sorted last went
    QCOMPARE(filter.ExcludeList.size(), std::size_t(32));
    QCOMPARE(filter.ExcludeList.back(), std::string("*.e30"));
}

void OptionDialogsTest::FilterDisableThenCancel() {
    AnswerScript script;
    FileFilter filter;
    filter.ExcludeEnabled = true;
    bool fieldsFollow = false;
    Next(
        script,
        [&](QDialog& d) {
            Get<QCheckBox>(d, ids::CtlEnableExclude)->click();
            fieldsFollow = !Get<QLineEdit>(d, ids::CtlExcludeField)->isEnabled() &&
                           !Get<QListWidget>(d, ids::CtlExcludeList)->isEnabled();
        },
        false);
    QVERIFY(!RunFileFilter(nullptr, filter, ids::CmdSetFileFilter));
    QVERIFY(fieldsFollow);
    QVERIFY(filter.ExcludeEnabled);
}

void OptionDialogsTest::FilterAddAndDelete() {
    AnswerScript script;
    FileFilter filter;
    filter.ExcludeEnabled = true;
    filter.ExcludeList = {"*.bat", "*.bin", "*.com"};
    QStringList steps;
    Next(script, [&](QDialog& d) {
        auto* add = Get<QPushButton>(d, ids::CtlExcludeAdd);
        auto* del = Get<QPushButton>(d, ids::CtlExcludeDelete);
        auto* list = Get<QListWidget>(d, ids::CtlExcludeList);
        steps << QString::number(add->isEnabled()) << QString::number(del->isEnabled());
        QTest::keyClicks(Get<QLineEdit>(d, ids::CtlExcludeField), QStringLiteral("*.bak"));
        steps << QString::number(add->isEnabled());
        add->click();
        steps << list->currentItem()->text() << QString::number(del->isEnabled());
        list->setCurrentRow(3);  // *.com, the last
        del->click();
        steps << Items(list).join(QLatin1Char(',')) << list->currentItem()->text();
    });
    QVERIFY(RunFileFilter(nullptr, filter, ids::CmdSetFileFilter));
    QCOMPARE(steps, (QStringList{"0", "0", "1", "*.bak", "1", "*.bak,*.bat,*.bin", "*.bin"}));
    QCOMPARE(filter.ExcludeList, (std::vector<std::string>{"*.bak", "*.bat", "*.bin"}));
}

void OptionDialogsTest::MainWindowCommands() {
    MainFixture f;
    AnswerScript script;
    MainWindow& w = *f.Window;
    unsigned context = 0;
    Next(script, [&](QDialog& d) {
        context = f.App->PendingHelpContext();
        Get<QComboBox>(d, ids::CtlDefaultType)->setEditText(QStringLiteral("*.H"));
    });
    w.Control(ids::CtlSearchText)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(script.DialogTitles, QStringList{QStringLiteral("Set File Filter")});
    QCOMPARE(context, unsigned(ids::CmdSetFileFilter));
    QCOMPARE(f.App->PendingHelpContext(), 0u);
    QCOMPARE(w.ControlText(ids::CtlFileNames), QStringLiteral("*.h"));
    QCOMPARE(w.Session().Criteria.DefaultFileType, std::string("*.h"));
    QCOMPARE(w.ControlIdOf(QApplication::focusWidget()), int(ids::CtlSearchText));
    // Sort options go to the search's sort, FileView Settings to the settings saved.
    Next(script, [](QDialog& d) { Get<QRadioButton>(d, ids::CtlSortSize)->click(); });
    w.MAINDLGBOXPROC(ids::CmdSortOptions);
    QCOMPARE(w.Session().Sort.SortMode, 2);
    Next(script, [](QDialog& d) {
        Get<QRadioButton>(d, ids::CtlViewerOther)->click();
        Get<QLineEdit>(d, ids::CtlEditorPath)->setText(QStringLiteral("/usr/bin/myedit"));
    });
    w.MAINDLGBOXPROC(ids::CmdFileViewSettings);
    w.MAINDLGBOXPROC(ids::CmdSaveSettingsNow);
    QFile ini(f.IniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(text.contains("FilePattern=*.h"));
    QVERIFY(text.contains("SortMode=2"));
    QVERIFY(text.contains("Editor=3,/usr/bin/myedit"));
}

QTEST_MAIN(OptionDialogsTest)
#include "optiondialogs_test.moc"
