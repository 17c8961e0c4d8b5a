// Building the main window from template 301: its controls at their places in dialog units,
// the menu, the toolbar, and the settings, drives and date it starts with.
#include "app/mainwindow.h"

#include "search/limits.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>

#include "app/controls.h"
#include "app/prompts.h"
#include "app/shell.h"
#include "dialogs/spinfield.h"
#include "platform/intl.h"
#include "platform/paths.h"
#include "platform/qt/dialogunits.h"
#include "platform/qt/drives.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/toolbar.h"
#include "vaskor_ids.h"

namespace {

// Places in dialog units (x, y, width, height) of the client area below the toolbar.
struct Place {
    int X, Y, W, H;
};

constexpr Place kDirectoryLabel{4, 5, 51, 8}, kDirectory{56, 3, 134, 12};
constexpr Place kFileNamesLabel{4, 19, 51, 8}, kFileNames{56, 17, 134, 12};
constexpr Place kSearchTextLabel{4, 33, 51, 8}, kSearchText{56, 31, 134, 12};
constexpr Place kFromLabel{195, 5, 21, 8}, kFrom{216, 3, 44, 12};
constexpr Place kToLabel{195, 19, 21, 8}, kTo{216, 17, 44, 12};
constexpr Place kCurrentDir{4, 46, 256, 8};
constexpr Place kDirOptions{4, 55, 128, 26}, kNone{9, 66, 32, 10}, kAll{42, 66, 27, 10},
    kLevel{70, 66, 36, 10}, kLevelField{107, 65, 14, 12};
constexpr Place kTextOptions{136, 55, 124, 26}, kCase{141, 66, 34, 10}, kWord{176, 66, 36, 10},
    kRegular{213, 66, 44, 10};
constexpr int kHeaderY = 84, kListX = 4, kListY = 93;
constexpr Place kList{kListX, kListY, 256, 47};
constexpr Place kStatusLine{4, 143, 256, 8}, kPrompt{4, 154, 180, 8}, kSelection{190, 154, 32, 8},
    kCount{228, 154, 32, 8};
// Template 301 is 232 x 182 units; it is 32 units wider here, since the texts of the fonts
// of this platform run wider than those the template was made for. The toolbar takes the
// template's first 19 units.
constexpr int kClientWidth = 264, kClientHeight = 182 - 19;
// The File Info List's tab stops: the columns Size, Date, Time and Path.
constexpr int kTabStops[] = {56, 92, 128, 172};

QColor PanelColor() {
    return QColor(192, 192, 192);
}

// FileView's font: the system's fixed font, with the face, size and weight of the settings
// where they name one.
QFont MakeViewerFont(const Settings& s) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!s.FontName.empty() && s.FontName.size() < 32)
        font.setFamilies({QString::fromStdString(s.FontName), font.family()});
    if (s.FontSize != 0) font.setPointSize(s.FontSize);
    if (s.FontWeight != 0)
        font.setWeight(s.FontWeight == FontWeightBold ? QFont::Bold : QFont::Normal);
    return font;
}

void PlaceWidget(QWidget* widget, const DialogUnits& du, const Place& p) {
    QRect r = du.Rect(p.X, p.Y, p.W, p.H);
    if (qobject_cast<QComboBox*>(widget))
        r.setHeight(qMax(r.height(), widget->sizeHint().height()));
    widget->setGeometry(r);
}

}  // namespace

MainWindow::MainWindow(std::string settingsPath)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_settingsPath(std::move(settingsPath)),
      m_listMeasure(nullptr),
      m_statusMeasure(nullptr) {
    Shell().Main = this;
    Shell().Current = this;
    Shell().FocusControl = ids::CtlDirectory;
    Shell().HelpMode = false;
    Shell().PendingHelpContext = 0;
    m_session.Host = this;
    m_session.Scan.Errors = this;
    setWindowTitle(AppCaption());
    setWindowIcon(VaskorIcon());
    setAcceptDrops(true);
    BuildControls();
    BuildMenus();
    BuildToolbar();
    const SettingsRead settingsRead = ReadSettingsFile(m_settingsPath, m_settings);
    ApplySettings(m_settings);
    Shell().ViewerFont = MakeViewerFont(m_settings);
    FillDriveList();
    static_cast<QLabel*>(Control(ids::CtlDirectoryLabel))
        ->setText(QString::fromStdString(CurrentDirectory()));
    m_promptField->clear();
    static_cast<QLineEdit*>(Control(ids::CtlDateTo))
        ->setText(QString::fromStdString(FormatDate(nullptr, CurrentIntl())));
    AddToHistory(m_fileNames, MainHistoryLimit,
                 QString::fromStdString(m_session.Criteria.DefaultFileType));
    UpdateToolbar();
    ConnectList();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
    if (settingsRead.Result == 0) ReportError(settingsRead.Message);
}

MainWindow::~MainWindow() {
    // The children go after this part of the window has gone; nothing of theirs may reach it.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        child->disconnect(this);
    }
    if (Shell().Main == this) {
        Shell().Main = nullptr;
        Shell().Current = nullptr;
        Shell().HelpMode = false;
    }
    m_list->Clear();
}

void MainWindow::Register(int id, QWidget* widget) {
    widget->setProperty("ctlId", id);
    m_controls[id] = widget;
}

QWidget* MainWindow::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QString MainWindow::ControlText(int id) const {
    QWidget* w = Control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return QString();
}

int MainWindow::ControlIdOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this || w == centralWidget()) return ids::DlgMain;
        if (w->window() != this) return 0;
        if (const int id = w->property("ctlId").toInt()) return id;
    }
    return 0;
}

void MainWindow::BuildControls() {
    auto* panel = new Panel(this);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, PanelColor());
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    panel->setPalette(palette);
    // The control font: the dialog font at normal weight.
    QFont font = QApplication::font();
    font.setWeight(QFont::Normal);
    panel->setFont(font);
    setCentralWidget(panel);
    BuildCriteriaControls(panel);
    BuildDepthAndTextOptions(panel);
    BuildListAndStatus(panel);
    SetTabOrder();
    const DialogUnits du = UnitsOfFont(font);
    panel->setFixedSize(du.X(kClientWidth), du.Y(kClientHeight));
    layout()->setSizeConstraint(QLayout::SetFixedSize);  // no sizing border, as the template
    panel->SetFramedFields({m_statusLine, Control(ids::CtlFoundCount),
                            Control(ids::CtlSelectionIndex), m_promptField});
}

void MainWindow::BuildCriteriaControls(QWidget* panel) {
    const DialogUnits du = UnitsOfFont(panel->font());
    auto label = [&](const char* text, const Place& p, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), panel);
        l->setBuddy(buddy);
        PlaceWidget(l, du, p);
    };
    auto combo = [&](int id, const Place& p, int limit) {
        auto* c = new ExtendedCombo(panel);
        c->lineEdit()->setMaxLength(limit);
        Register(id, c);
        c->lineEdit()->setProperty("ctlId", id);
        PlaceWidget(c, du, p);
        return c;
    };
    auto edit = [&](int id, const Place& p) {
        auto* e = new QLineEdit(panel);
        Register(id, e);
        PlaceWidget(e, du, p);
        return e;
    };
    m_directory = combo(ids::CtlDirectory, kDirectory, int(limits::DirectoryTextLimit) + 1);
    m_fileNames = combo(ids::CtlFileNames, kFileNames, int(limits::PatternListLimit));
    // One character more than the search accepts, so that "Search text too long!" can be seen.
    m_searchText = combo(ids::CtlSearchText, kSearchText, int(limits::SearchTextLimit) + 1);
    label("&Directory:", kDirectoryLabel, m_directory);
    label("File Na&me(s) :", kFileNamesLabel, m_fileNames);
    label("&Search Text :", kSearchTextLabel, m_searchText);
    label("F&rom:", kFromLabel, edit(ids::CtlDateFrom, kFrom));
    label("&To:", kToLabel, edit(ids::CtlDateTo, kTo));
    auto* current = new QLabel(QStringLiteral("d:\\windows"), panel);
    current->setTextFormat(Qt::PlainText);
    Register(ids::CtlDirectoryLabel, current);
    PlaceWidget(current, du, kCurrentDir);
}

void MainWindow::BuildDepthAndTextOptions(QWidget* panel) {
    const DialogUnits du = UnitsOfFont(panel->font());
    auto group = [&](int id, const char* text, const Place& p) {
        auto* g = new QGroupBox(QString::fromLatin1(text), panel);
        Register(id, g);
        PlaceWidget(g, du, p);
        g->lower();
    };
    group(ids::CtlDirOptions, "Dir options", kDirOptions);
    group(ids::CtlTextOptions, "Text options", kTextOptions);
    const struct {
        int Id;
        const char* Text;
        Place Where;
    } radios[] = {{ids::CtlDepthNone, "&None", kNone},
                  {ids::CtlDepthAll, "A&ll", kAll},
                  {ids::CtlDepthLevel, "Le&vel ", kLevel}};
    for (const auto& r : radios) {
        auto* button = new QRadioButton(QString::fromLatin1(r.Text), panel);
        Register(r.Id, button);
        PlaceWidget(button, du, r.Where);
        const int id = r.Id;
        connect(button, &QRadioButton::clicked, this, [this, id] { MAINDLGBOXPROC(id, 0); });
    }
    m_levelField = new QLineEdit(panel);
    m_levelField->setMaxLength(2);
    Register(ids::CtlLevelField, m_levelField);
    PlaceWidget(m_levelField, du, kLevelField);
    const struct {
        int Id;
        const char* Text;
        Place Where;
    } checks[] = {{ids::CtlCase, "&Case", kCase},
                  {ids::CtlWord, "&Word", kWord},
                  {ids::CtlRegular, "Re&gular", kRegular}};
    for (const auto& c : checks) {
        auto* box = new QCheckBox(QString::fromLatin1(c.Text), panel);
        Register(c.Id, box);
        PlaceWidget(box, du, c.Where);
        const int id = c.Id;
        connect(box, &QCheckBox::clicked, this, [this, id] { MAINDLGBOXPROC(id, 0); });
    }
}

void MainWindow::BuildListAndStatus(QWidget* panel) {
    const DialogUnits du = UnitsOfFont(panel->font());
    m_list = new FileInfoListBox(panel);
    Register(ids::CtlFileInfoList, m_list);
    PlaceWidget(m_list, du, kList);
    std::vector<int> stops;
    for (int stop : kTabStops) stops.push_back(du.X(stop));
    m_list->SetTabStops(stops);
    m_listMeasure = ListWidthMeasure(m_list);
    m_session.List = m_list;
    m_session.ListMeasure = &m_listMeasure;
    const struct {
        int Id;
        const char* Text;
        int X;
    } headers[] = {{ids::CtlHeaderName, "F&ilename", 0},
                   {ids::CtlHeaderSize, "Size", 56},
                   {ids::CtlHeaderDate, "Date", 92},
                   {ids::CtlHeaderTime, "Time", 128},
                   {ids::CtlHeaderPath, "Path", 172}};
    const int frame = m_list->frameWidth() + 2;
    for (const auto& h : headers) {
        auto* header = new QLabel(QString::fromLatin1(h.Text), panel);
        Register(h.Id, header);
        header->setGeometry(du.X(kListX) + frame + du.X(h.X), du.Y(kHeaderY), du.X(40), du.Y(8));
    }
    static_cast<QLabel*>(Control(ids::CtlHeaderName))->setBuddy(m_list);
    auto status = [&](int id, const char* sample, const Place& p, Qt::Alignment align) {
        auto* l = new QLabel(QString::fromLatin1(sample), panel);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(align | Qt::AlignVCenter);
        Register(id, l);
        PlaceWidget(l, du, p);
        return l;
    };
    m_statusLine = status(ids::CtlStatusLine, "Found 999 files in 999 dir(s). 999 dir(s) searched.",
                          kStatusLine, Qt::AlignLeft);
    m_promptField = status(ids::CtlPrompt, "Total: 999999999 bytes", kPrompt, Qt::AlignLeft);
    status(ids::CtlSelectionIndex, "000", kSelection, Qt::AlignHCenter);
    status(ids::CtlFoundCount, "000", kCount, Qt::AlignHCenter);
    m_statusMeasure = LabelWidthMeasure(m_statusLine);
    m_statusLine->setText(PromptText(0));
}

void MainWindow::SetTabOrder() {
    const int order[] = {ids::CtlDirectory,   ids::CtlFileNames,  ids::CtlSearchText,
                         ids::CtlDateFrom,    ids::CtlDateTo,     ids::CtlDepthNone,
                         ids::CtlDepthAll,    ids::CtlDepthLevel, ids::CtlLevelField,
                         ids::CtlCase,        ids::CtlWord,       ids::CtlRegular,
                         ids::CtlFileInfoList};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(Control(order[i]), Control(order[i + 1]));
    for (int id :
         {ids::CtlDirectoryLabel, ids::CtlStatusLine, ids::CtlPrompt, ids::CtlSelectionIndex,
          ids::CtlFoundCount, ids::CtlDirOptions, ids::CtlTextOptions})
        Control(id)->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::BuildToolbar() {
    static constexpr ButtonRecord records[] = {
        {0, ids::CmdFindFiles, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {3, ids::CmdOpenSelectedFile, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {7, ids::CmdBrowseDirectories, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {2, ids::CmdCopyFileInfoList, ButtonEnabled, StylePush},
        {4, ids::CmdDeleteFileInfoItem, ButtonEnabled, StylePush},
        {5, ids::CmdClearFileInfoList, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {1, ids::CmdSortFileInfoList, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {6, ids::CmdContextHelp, ButtonEnabled, StyleCheck},
    };
    m_toolbar =
        CreateToolbar(this, ids::CtlMainToolbar, 9, ToolbarStrip(ids::BmpMainToolbar), records);
    if (!m_toolbar) {
        MessageBox(nullptr, QStringLiteral("MSDNTB.DLL not loaded"), AppCaption(),
                   mb::IconStop | mb::Ok);
        return;
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_toolbar, &Toolbar::Command, this,
            [this](int command) { MAINDLGBOXPROC(command, 0); });
    connect(m_toolbar, &Toolbar::Pressed, this,
            [this](int id, int command) { MAINDLGBOXPROC(id, 0, command); });
}

void MainWindow::FillDriveList() {
    for (const std::string& dir : DriveDirectories())
        m_directory->addItem(QString::fromStdString(dir));
    m_directory->setCurrentIndex(-1);
    m_directory->setEditText(QString::fromStdString(m_session.Criteria.FirstDirectory));
}

void MainWindow::ApplySettings(const Settings& s) {
    SearchCriteria& c = m_session.Criteria;
    c.FirstDirectory = s.Directory.empty() ? CurrentDirectory() : s.Directory;
    m_directory->setEditText(QString::fromStdString(c.FirstDirectory));
    c.DefaultFileType = s.FilePattern;
    m_fileNames->setEditText(QString::fromStdString(c.DefaultFileType));
    c.TextOptions = s.TextOptions;
    static_cast<QCheckBox*>(Control(ids::CtlCase))->setChecked(s.TextOptions & TextCase);
    static_cast<QCheckBox*>(Control(ids::CtlWord))->setChecked(s.TextOptions & TextWord);
    static_cast<QCheckBox*>(Control(ids::CtlRegular))->setChecked(s.TextOptions & TextRegular);
    c.DepthMode = s.DepthMode >= DepthNone && s.DepthMode <= DepthLevels ? s.DepthMode : DepthNone;
    c.DepthLevel = s.DepthLevel;
    static_cast<QRadioButton*>(Control(ids::CtlDepthNone + c.DepthMode))->setChecked(true);
    m_levelField->setText(QString::number(c.DepthLevel));
    m_levelField->setEnabled(c.DepthMode == DepthLevels);
    m_levelSpin = CreateSpinField(this, m_levelField, 0, limits::MaxDepthLevel, int(c.DepthLevel));
    m_levelSpin->setEnabled(c.DepthMode == DepthLevels);
    m_controls[ids::CtlSpin] = m_levelSpin;
    connect(m_levelSpin, &SpinControl::Scrolled, this, &MainWindow::LevelSpinScrolled);
    if (s.LoadClipboard != 0) {
        const QString clip = QApplication::clipboard()->text();
        if (!clip.isEmpty() && clip.size() <= 128) m_searchText->setEditText(clip);
    }
    if (s.Save == 1) MarkSaveItem(ids::CmdSaveSettingsOnExit);
    m_session.Sort = s.Sort;
    c.ExcludeEnabled = s.ExcludeEnabled;
}

Settings MainWindow::CollectSettings() const {
    Settings s = m_settings;
    const SearchCriteria& c = m_session.Criteria;
    s.Directory = c.FirstDirectory;
    s.FilePattern = c.DefaultFileType;
    s.TextOptions = c.TextOptions;
    s.DepthMode = c.DepthMode;
    s.DepthLevel = c.DepthLevel;
    s.Sort = m_session.Sort;
    return s;
}
