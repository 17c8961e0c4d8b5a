// The main window: its controls, the search from F5 to the File Info List, the messages of the
// criteria checks, histories, settings, menus and prompts.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QtTest>

#include "app/controls.h"
#include "app/mainwindow.h"
#include "app/shell.h"
#include "gui_support.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/toolbar.h"
#include "vaskor_ids.h"

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { qApp->installEventFilter(&m_filter); }
    void Screenshot();

  private:
    MessageFilter m_filter;
};

void MainWindowTest::Screenshot() {
    MainFixture f;
    SaveScreenshot(f.Window.get(), QStringLiteral("main_window"));
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
