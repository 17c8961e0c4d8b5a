// The command table as the windows read it: one row an id, so that no row hides another, and
// every menu row in a popup that a window's menu shows, with a text to show.
#include <QtTest>

#include <map>
#include <set>

#include "ui/commands.h"

class CommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void EveryRowIsReachable();
    void NoTwoItemsOfAPopupShareAMnemonic();
};

void CommandsTest::EveryRowIsReachable() {
    std::set<Popup> shown;
    for (const std::span<const MenuBarPopup> bar :
         {MainMenuBar(), FileViewMenuBar(), ReviewMenuBar()})
        for (const MenuBarPopup& popup : bar) shown.insert(popup.Which);
    for (const CommandRow& row : CommandTable())
        if (row.Opens != Popup::None && shown.count(row.Menu)) shown.insert(row.Opens);
    std::set<int> ids;
    for (const CommandRow& row : CommandTable()) {
        const QByteArray what = QByteArray::number(row.Id);
        QVERIFY2(!ids.count(row.Id), what + " has two rows");
        ids.insert(row.Id);
        QCOMPARE(FindCommand(row.Id), &row);
        if (row.Menu == Popup::None) continue;
        QVERIFY2(shown.count(row.Menu), what + " stands in a popup no menu shows");
        QVERIFY2(row.Text && *row.Text, what + " has no menu text");
    }
}

// Alt and a letter in an open popup must run one item: two items of one letter only take turns
// in the selection, and neither runs.
void CommandsTest::NoTwoItemsOfAPopupShareAMnemonic() {
    std::map<std::pair<Popup, QChar>, const char*> taken;
    for (const CommandRow& row : CommandTable()) {
        if (row.Menu == Popup::None || !row.Text) continue;
        const QString text = QString::fromUtf8(row.Text).section(QLatin1Char('\t'), 0, 0);
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= text.size()) continue;
        const auto key = std::make_pair(row.Menu, text[amp + 1].toLower());
        const auto [at, fresh] = taken.emplace(key, row.Text);
        QVERIFY2(fresh, QByteArray(row.Text) + " shares its mnemonic with " + at->second);
    }
}

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
