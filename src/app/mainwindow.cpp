// Building the main window: its controls at their places in dialog units,
// the menu, the toolbar, and the settings, drives and date it starts with.
#include "app/mainwindow.h"

#include "base/limits.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include "app/application.h"
#include "platform/dirwatch.h"
#include "platform/qt/accessible.h"
#include "dialogs/browsedirs.h"
#include "dialogs/spinfield.h"
#include "platform/intl.h"
#include "platform/qt/dialogunits.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/screenfit.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/toolbar.h"
#include "ui/controls.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "ui/prompts.h"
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
// The client area below the toolbar, in dialog units: 264 wide, since the texts of this
// platform's fonts run wider than 232 units hold; 182 high less the toolbar's 19.
constexpr int kClientWidth = 264, kClientHeight = 182 - 19;
// The File Info List's tab stops: the columns Size, Date, Time and Path.
constexpr int kTabStops[] = {56, 92, 128, 172};

// The File Info List's tab stops in pixels: kTabStops, each moved right where the widest text
// of the fixed column before it would not fit (the digits of a font can run wider than its
// average character).
std::vector<int> ListTabStops(const DialogUnits& du, const QFontMetrics& fm) {
    FoundFileRecord widest;
    widest.FileName = "x";
    widest.Size = 99999999;
    widest.Date = std::uint16_t((2099 - 1980) << 9 | 12 << 5 | 28);
    widest.Time = std::uint16_t(23 << 11 | 58 << 5 | 29);
    const QStringList columns =
        DecodeText(FormatListLine(widest, CurrentIntl())).split(QLatin1Char('\t'));
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    std::vector<int> stops;
    for (int stop : kTabStops) {
        const std::size_t column = stops.size();
        int x = du.X(stop);
        if (column > 0) x = qMax(x, stops.back() + fm.horizontalAdvance(columns[column]) + gap);
        stops.push_back(x);
    }
    return stops;
}

void PlaceWidget(QWidget* widget, const DialogUnits& du, const Place& p) {
    QRect r = du.Rect(p.X, p.Y, p.W, p.H);
    if (qobject_cast<QComboBox*>(widget))
        r.setHeight(qMax(r.height(), widget->sizeHint().height()));
    widget->setGeometry(r);
}

}  // namespace

MainWindow::MainWindow(Application& app)
    : CommandWindow(
          app, ids::DlgMain, nullptr,
          [this](int id, int code, int lParam) { return MAINDLGBOXPROC(id, code, lParam); }),
      m_app(app),
      m_focusControl(ids::CtlDirectory),
      m_listMeasure(nullptr),
      m_statusMeasure(nullptr) {
    m_app.SetMain(this);
    m_app.SetCurrentWindow(this);
    SearchSession& session = m_app.Session();
    session.Display.Host = this;
    setWindowTitle(AppCaption());
    setWindowIcon(VaskorIcon());
    setAcceptDrops(true);
    BuildControls();
    BuildMenuBar();
    BuildToolbar();
    ApplySettings(m_app.AppSettings());
    RestoreRect(m_app.AppSettings().MainWindowSize);
    FillDriveList();
    ShowCurrentDirectory(session.CurrentDirectory);
    m_promptField->clear();
    static_cast<QLineEdit*>(Control(ids::CtlDateTo))
        ->setText(QString::fromStdString(FormatDate(nullptr, CurrentIntl())));
    AddToHistory(m_fileNames, MainHistoryLimit,
                 QString::fromStdString(session.Criteria.DefaultFileType));
    UpdateToolbar();
    ConnectList();
    StartWatching();
    NameControls(*this, [this](int id) { return AccessibleNameOf(id, MenuItem(id)); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
    if (m_app.SettingsReadResult().Result == 0) ReportError(m_app.SettingsReadResult().Message);
}

MainWindow::~MainWindow() {
    // The children go after this part of the window has gone; nothing of theirs may reach it.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        child->disconnect(this);
    }
    LeaveHelpMode();
    if (m_app.Main() == this) m_app.SetMain(nullptr);
    if (m_app.CurrentWindow() == this) m_app.SetCurrentWindow(nullptr);
    SearchSession& session = m_app.Session();
    session.Display = SearchDisplay{};
    m_list->Clear();
}

const SearchSession& MainWindow::Session() const {
    return m_app.Session();
}

void MainWindow::StartInDirectory(const QString& directory) {
    m_directory->setEditText(directory);
}

void MainWindow::BuildControls() {
    // The panel and its fields take the desktop's palette, light or dark.
    auto* panel = new Panel(this);
    setCentralWidget(panel);
    BuildCriteriaControls(panel);
    BuildDepthAndTextOptions(panel);
    BuildListAndStatus(panel);
    SetTabOrder();
    const DialogUnits du = UnitsOfFont(panel->font());
    panel->SetBaseSize(QSize(du.X(kClientWidth), du.Y(kClientHeight)));
    AnchorControls(panel);
    panel->SetFramedFields({m_statusLine, Control(ids::CtlFoundCount),
                            Control(ids::CtlSelectionIndex), m_promptField});
}

// As the window grows, the list takes the extra height, the boxes and the list the extra width;
// the fields at the right edge and the status fields at the bottom go with the edges.
void MainWindow::AnchorControls(Panel* panel) {
    for (int id :
         {ids::CtlDirectory, ids::CtlFileNames, ids::CtlSearchText, ids::CtlDirectoryLabel})
        panel->Anchor(Control(id), Panel::Widen);
    for (QWidget* w : std::initializer_list<QWidget*>{
             Control(ids::CtlDateFrom), Control(ids::CtlDateTo), m_fromLabel, m_toLabel})
        panel->Anchor(w, Panel::MoveRight);
    panel->Anchor(m_list, Panel::Widen | Panel::Heighten);
    for (QLabel* w : {m_statusLine, m_promptField})
        panel->Anchor(w, Panel::Widen | Panel::MoveDown);
    for (int id : {ids::CtlSelectionIndex, ids::CtlFoundCount})
        panel->Anchor(Control(id), Panel::MoveRight | Panel::MoveDown);
}

void MainWindow::BuildCriteriaControls(QWidget* panel) {
    const DialogUnits du = UnitsOfFont(panel->font());
    auto label = [&](const char* text, const Place& p, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), panel);
        l->setBuddy(buddy);
        PlaceWidget(l, du, p);
        return l;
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
    m_searchText = combo(ids::CtlSearchText, kSearchText, int(limits::SearchTextBoxLength));
    label("&Directory:", kDirectoryLabel, m_directory);
    label("File Na&me(s) :", kFileNamesLabel, m_fileNames);
    label("&Search Text :", kSearchTextLabel, m_searchText);
    m_fromLabel = label("F&rom:", kFromLabel, edit(ids::CtlDateFrom, kFrom));
    m_toLabel = label("&To:", kToLabel, edit(ids::CtlDateTo, kTo));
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
    m_list = new FileInfoListBox(panel, m_app.Table());
    Register(ids::CtlFileInfoList, m_list);
    PlaceWidget(m_list, du, kList);
    m_list->SetTabStops(ListTabStops(du, m_list->fontMetrics()));
    m_listMeasure = ListWidthMeasure(m_list);
    m_list->SetLineMeasure(&m_listMeasure);
    m_app.Session().Display.List = m_list;
    m_app.Session().Display.ListMeasure = &m_listMeasure;
    const struct {
        int Id;
        const char* Text;
    } headers[] = {{ids::CtlHeaderName, "F&ilename"},
                   {ids::CtlHeaderSize, "Size"},
                   {ids::CtlHeaderDate, "Date"},
                   {ids::CtlHeaderTime, "Time"},
                   {ids::CtlHeaderPath, "Path"}};
    for (const auto& h : headers) {
        auto* header = new QLabel(QString::fromLatin1(h.Text), panel);
        Register(h.Id, header);
        header->resize(du.X(40), du.Y(8));
    }
    static_cast<QLabel*>(Control(ids::CtlHeaderName))->setBuddy(m_list);
    PlaceHeaders();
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
    SetPromptLine(m_statusLine);
}

// The column headers stand over the text of their columns, Filename over the names after
// the entries' marks. The list's viewport moves in when its frame is polished.
void MainWindow::PlaceHeaders() {
    const int headers[] = {ids::CtlHeaderName, ids::CtlHeaderSize, ids::CtlHeaderDate,
                           ids::CtlHeaderTime, ids::CtlHeaderPath};
    const int left = m_list->x() + m_list->viewport()->x();
    const int y = UnitsOfFont(centralWidget()->font()).Y(kHeaderY);
    for (int column = 0; column < int(std::size(headers)); ++column) {
        int x = left + m_list->ColumnX(column);
        if (column == 0) x += m_list->fontMetrics().horizontalAdvance(QLatin1Char(EnabledMark));
        Control(headers[column])->move(x, y);
    }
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
    if (Toolbar* toolbar =
            CreateCommandToolbar(this, ids::CtlMainToolbar, 9, ids::BmpMainToolbar, records))
        addToolBar(Qt::TopToolBarArea, toolbar);
}

void MainWindow::FillDriveList() {
    ListDriveDirectories(m_directory, m_app.Session().CurrentDirectory);
    m_directory->setCurrentIndex(-1);
    m_directory->setEditText(QString::fromStdString(m_app.Session().Criteria.FirstDirectory));
}

// A rectangle kept from an earlier run (the frame's place, the size inside it), no smaller than
// the window's smallest size and cut and moved to fit the screen there is now. None kept: the
// first size (PlaceFirstTime).
void MainWindow::RestoreRect(const WindowRect& kept) {
    if (kept.Width <= 0 || kept.Height <= 0) {
        PlaceFirstTime();
        return;
    }
    // A size kept from a larger screen is cut to this one's.
    const QRect fit = FitOnScreen(QRect(kept.Left, kept.Top, kept.Width, kept.Height));
    resize(fit.size().expandedTo(minimumSizeHint()));
    move(fit.topLeft());
}

// The first time, the window opens large enough that the list shows 20 rows and 60 characters of
// its Path column and the prompt field the longest prompt of the window; at most 85 % of the
// screen's available area, centred in it.
void MainWindow::PlaceFirstTime() {
    constexpr int kRows = 20, kPathCharacters = 60;
    const QFontMetrics fm = m_list->fontMetrics();
    const int frame = 2 * m_list->frameWidth();
    const int scrollBar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const QSize list(
        m_list->ColumnX(4) + kPathCharacters * fm.averageCharWidth() + scrollBar + frame,
        kRows * ListRowHeight(m_list) + scrollBar + frame);
    QSize extra = (list - m_list->size()).expandedTo(QSize(0, 0));
    const int prompt = WidestPrompt(*this, m_promptField->fontMetrics()) + 8;
    extra.setWidth(qMax(extra.width(), prompt - m_promptField->width()));
    const QRect placed = FirstFrame(sizeHint() + extra, AvailableArea(this));
    resize(placed.size());
    move(placed.topLeft());
}

// The controls show the session's criteria as the settings started it, and the settings that
// only the window uses.
void MainWindow::ApplySettings(const Settings& s) {
    const SearchCriteria& c = m_app.Session().Criteria;
    m_directory->setEditText(QString::fromStdString(c.FirstDirectory));
    m_fileNames->setEditText(QString::fromStdString(c.DefaultFileType));
    static_cast<QCheckBox*>(Control(ids::CtlCase))->setChecked(c.TextOptions & TextCase);
    static_cast<QCheckBox*>(Control(ids::CtlWord))->setChecked(c.TextOptions & TextWord);
    static_cast<QCheckBox*>(Control(ids::CtlRegular))->setChecked(c.TextOptions & TextRegular);
    static_cast<QRadioButton*>(Control(ids::CtlDepthNone + c.DepthMode))->setChecked(true);
    m_levelField->setText(QString::number(c.DepthLevel));
    m_levelField->setEnabled(c.DepthMode == DepthLevels);
    m_levelSpin = CreateSpinField(this, m_levelField, 0, limits::MaxDepthLevel, int(c.DepthLevel));
    m_levelSpin->setEnabled(c.DepthMode == DepthLevels);
    Register(ids::CtlSpin, m_levelSpin);
    connect(m_levelSpin, &SpinControl::Scrolled, this, &MainWindow::LevelSpinScrolled);
    if (s.LoadClipboard != 0) {
        const QString clip = QApplication::clipboard()->text();
        if (!clip.isEmpty() && clip.size() <= qsizetype(limits::SearchTextBoxLength)) m_searchText->setEditText(clip);
    }
    if (s.Save == 1) MarkSaveItem(ids::CmdSaveSettingsOnExit);
}
