// Creating FileView from template 302: its controls at their places in dialog units, the menu
// "DISPLAY" and the toolbar; the events it looks at before its panes do (the accelerator table
// "DISPLAY", clicks in help mode); minimising, closing with the save question and destruction.
#include "fileview/fileview.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include "base/limits.h"
#include "fileview/editview.h"
#include "fileview/lineview.h"
#include "platform/qt/dialogunits.h"
#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/toolbar.h"
#include "search/walk.h"
#include "settings/settings.h"
#include "ui/controls.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "ui/prompts.h"
#include "ui/shell.h"
#include "vaskor_ids.h"

namespace {

// Template 302 in dialog units: the client area, the splitter bar and LineView.
constexpr int kClientWidth = 248, kClientHeight = 187;
constexpr QRect kSplitterPlace(0, 108, 248, 3), kLineViewPlace(0, 111, 248, 64);
constexpr int kStatusTop = 174, kStatusHeight = 9;

// The status fields from right to left: id, the text they start with, the longest text they
// must show whole, left and width in the template. The caret's fields start empty: without
// EditView nothing ever fills them. The Line List's count and position reach 1000.
struct StatusPlace {
    int Id;
    const char* Text;
    const char* Widest;
    int X, W;
};
constexpr StatusPlace kStatusFields[] = {
    {ids::CtlFvMatchCount, "000", "0000", 230, 14},
    {ids::CtlFvLinePosition, "000", "0000", 214, 14},
    {ids::CtlFvCaretColumn, "", "888", 196, 14},
    {ids::CtlFvCaretLine, "", "99999", 174, 20},
    {ids::CtlFvOverwrite, "OVR", "OVR", 156, 16},
    {ids::CtlFvNum, "NUM", "NUM", 138, 16},
    {ids::CtlFvCaps, "CAPS", "CAPS", 120, 16},
};

// The accelerator table "DISPLAY". A control character is Ctrl and the letter, with or without
// Shift; every other entry needs exactly its modifiers. F4 and Ctrl+W are the keys the menu
// names for Split Window and Wrap Lines.
struct Accelerator {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    bool ControlCharacter;
    int Command;
};
const Accelerator kAccelerators[] = {
    {Qt::Key_A, Qt::ControlModifier, true, ids::CmdFvSelectAll},
    {Qt::Key_C, Qt::ControlModifier, true, ids::CmdFvCopy},
    {Qt::Key_E, Qt::ControlModifier, true, ids::CmdFvOpenInEditor},
    {Qt::Key_F, Qt::ControlModifier, true, ids::CmdFvFont},
    {Qt::Key_G, Qt::ControlModifier, true, ids::CmdFvToggleCase},
    {Qt::Key_L, Qt::ControlModifier, true, ids::CmdFvLowerCase},
    {Qt::Key_P, Qt::ControlModifier, true, ids::CmdFvPrint},
    {Qt::Key_T, Qt::ControlModifier, true, ids::CmdFvTabs},
    {Qt::Key_U, Qt::ControlModifier, true, ids::CmdFvUpperCase},
    {Qt::Key_V, Qt::ControlModifier, true, ids::CmdFvPaste},
    {Qt::Key_W, Qt::ControlModifier, true, ids::CmdFvWordWrap},
    {Qt::Key_X, Qt::ControlModifier, true, ids::CmdFvCut},
    {Qt::Key_Z, Qt::ControlModifier, true, ids::CmdFvUndo},
    {Qt::Key_1, Qt::AltModifier, false, ids::CmdFvFocusEditView},
    {Qt::Key_2, Qt::AltModifier, false, ids::CmdFvFocusLineView},
    {Qt::Key_Backspace, Qt::AltModifier, false, ids::CmdFvUndo},
    {Qt::Key_Delete, Qt::ShiftModifier, false, ids::CmdFvCut},
    {Qt::Key_Escape, Qt::NoModifier, false, ids::CmdLeaveHelpMode},
    {Qt::Key_F1, Qt::NoModifier, false, ids::CmdFvHelpOnPane},
    {Qt::Key_F2, Qt::NoModifier, false, ids::CmdFvShowLine},
    {Qt::Key_F3, Qt::NoModifier, false, ids::CmdFvFindNext},
    {Qt::Key_F3, Qt::AltModifier, false, ids::CmdFvFind},
    {Qt::Key_F4, Qt::NoModifier, false, ids::CmdFvMoveSplitter},
    {Qt::Key_F6, Qt::NoModifier, false, ids::CmdFvNextPane},
    {Qt::Key_Insert, Qt::ControlModifier, false, ids::CmdFvCopy},
    {Qt::Key_Insert, Qt::ShiftModifier, false, ids::CmdFvPaste},
    {Qt::Key_Tab, Qt::ControlModifier, false, ids::CmdFvNextPane},
};

int AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) {
    modifiers &= ~Qt::KeypadModifier;
    for (const Accelerator& a : kAccelerators) {
        if (a.Key != key) continue;
        const bool match = a.ControlCharacter
                               ? (modifiers & Qt::ControlModifier) &&
                                     !(modifiers & (Qt::AltModifier | Qt::MetaModifier))
                               : modifiers == a.Modifiers;
        if (match) return a.Command;
    }
    return 0;
}

}  // namespace

FileView* FileView::Create(Shell& app, QWidget* owner, const OpenedFile& file) {
    auto* view = new FileView(app, owner, file);  // owned by owner
    if (view->SetUpFindReplace() == 0) {
        delete view;
        return nullptr;
    }
    return view;
}

FileView::FileView(Shell& app, QWidget* owner, const OpenedFile& file)
    : CommandWindow(
          app, ids::DlgFileView, owner,
          [this](int id, int code, int lParam) { return DISPLAYDLGPROC(id, code, lParam); }),
      m_app(app),
      m_file(file),
      m_find(app.FindReplace()),
      m_helpContext(m_find.HelpContext) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("File View"));
    m_scanner.Errors = this;
    m_scanner.FileViewExists = true;
    BuildClient();
    BuildMenus(FileViewMenuBar());
    const DialogUnits du = UnitsOfFont(m_client->font());
    m_state.CharWidth = du.BaseX;
    m_state.CharHeight = du.BaseY;
    m_state.StatusHeight = m_prompt->height() + 3;
    resize(du.X(kClientWidth), du.Y(kClientHeight) + menuBar()->sizeHint().height());
    m_clipboardHasText =
        QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        m_clipboardHasText = data && data->hasText();
        UpdateToolbar();
    });
    // Logging out with unsaved changes asks first; Cancel keeps the session.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!m_state.Modified || !manager.allowsInteraction()) return;
        if (AskSaveChanges(this, DecodeName(m_file.FileName)) == ids::IdCancel) manager.cancel();
        manager.release();
    });
    qApp->installEventFilter(this);
    m_app.SetFileView(this);
    m_app.SetCurrentWindow(this);
}

FileView::~FileView() {
    // The children go after this part of the window; nothing of theirs may reach it.
    qApp->removeEventFilter(this);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    m_app.ClearFileView();
    if (m_app.HelpMode()) LeaveHelpMode();
    WinHelp(this, HelpCommand::Quit);
    m_app.FileViewClosed();
}

// Find and Replace start from the last search's text and options; the set-up refuses what the
// Find dialog could not take.
int FileView::SetUpFindReplace() {
    const SearchCriteria& criteria = m_app.Session().Criteria;
    if (criteria.SearchText.size() > limits::SearchTextLimit) return 0;
    ResetFindReplace(m_find, criteria.SearchText, criteria.TextOptions);
    return 1;
}

QWidget* FileView::Client() const {
    return m_client;
}

// The client area: LineView, the splitter bar and the status fields at their places in the
// template; EditView and the toolbar come with the set-up.
void FileView::BuildClient() {
    // The client area takes the desktop's palette, light or dark.
    m_client = new Panel(this);
    m_client->setMouseTracking(true);
    setCentralWidget(m_client);
    const DialogUnits du = UnitsOfFont(m_client->font());
    m_lineView = new LineView(m_client);
    Register(ids::CtlLineView, m_lineView);
    m_lineView->setGeometry(du.Rect(kLineViewPlace.x(), kLineViewPlace.y(), kLineViewPlace.width(),
                                    kLineViewPlace.height()));
    connect(m_lineView, &QListWidget::itemSelectionChanged, this,
            [this] { DISPLAYDLGPROC(ids::CtlLineView, LbnSelChange); });
    connect(m_lineView, &QListWidget::itemDoubleClicked, this,
            [this] { DISPLAYDLGPROC(ids::CtlLineView, LbnDblClk); });
    connect(m_lineView, &LineView::EnterPressed, this, &FileView::PostShowFoundLine);
    // The splitter bar takes no input of its own: the client area sees the mouse over it.
    auto* bar = new QFrame(m_client);
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar->setAutoFillBackground(true);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setGeometry(du.Rect(kSplitterPlace.x(), kSplitterPlace.y(), kSplitterPlace.width(),
                             kSplitterPlace.height()));
    m_splitter = bar;
    Register(ids::CtlSplitter, bar);
    BuildStatusFields();
}

// Each indicator at its place from the right edge, widened where the font's text would not
// fit the template's width; the prompt field fills what is left of them.
void FileView::BuildStatusFields() {
    const DialogUnits du = UnitsOfFont(m_client->font());
    const QFontMetrics fm(m_client->font());
    auto field = [&](int id, const char* text, Qt::Alignment align) {
        auto* label = new QLabel(QString::fromLatin1(text), m_client);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(align | Qt::AlignVCenter);
        Register(id, label);
        return label;
    };
    int right = du.X(kClientWidth - 4);
    int templateRight = kClientWidth - 4;
    std::vector<QWidget*> framed;
    for (const StatusPlace& p : kStatusFields) {
        const int gap = du.X(templateRight - (p.X + p.W));
        const int width =
            qMax(du.X(p.W), fm.horizontalAdvance(QString::fromLatin1(p.Widest)) + 4);
        QLabel* label = field(p.Id, p.Text, Qt::AlignHCenter);
        right -= gap;
        label->setGeometry(right - width, du.Y(kStatusTop), width, du.Y(kStatusHeight));
        right -= width;
        templateRight = p.X;
        framed.push_back(label);
    }
    // The prompt field as the layout places it: from one character in to a little short of
    // the indicators.
    const int cw = du.BaseX;
    m_prompt = field(ids::CtlFvPrompt, "Ready", Qt::AlignLeft);
    m_prompt->setGeometry(cw, du.Y(kStatusTop), qMax(0, right - cw - 2 * cw / 3 - 2),
                          du.Y(kStatusHeight));
    framed.push_back(m_prompt);
    SetPromptLine(m_prompt);
    m_minimumWidth = du.X(kClientWidth) - m_prompt->width();
    m_client->SetFramedFields(framed);
}

void FileView::CreateFileViewToolbar() {
    static constexpr ButtonRecord records[] = {
        {5, ids::CmdFvSave, ButtonEnabled, StylePush},
        {6, ids::CmdFvPrint, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {3, ids::CmdFvUndo, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {0, ids::CmdFvCut, ButtonEnabled, StylePush},
        {1, ids::CmdFvCopy, ButtonEnabled, StylePush},
        {2, ids::CmdFvPaste, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {7, ids::CmdFvFindNext, ButtonEnabled, StylePush},
        {8, ids::CmdFvOpenInEditor, ButtonEnabled, StylePush},
        {-1, 0, ButtonEnabled, StyleSeparator},
        {4, ids::CmdContextHelp, ButtonEnabled, StyleCheck},
    };
    Toolbar* toolbar =
        CreateCommandToolbar(m_client, ids::CtlFvToolbar, 9, ids::BmpFileViewToolbar, records);
    if (!toolbar) {
        m_state.ToolbarBottom = 0;
        return;
    }
    toolbar->setGeometry(0, 0, m_client->width(), toolbar->sizeHint().height());
    toolbar->show();
    m_state.ToolbarBottom = toolbar->geometry().bottom() + 1;
}

void FileView::ReportError(const std::string& text) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    ::ReportError(DecodeText(text));
    QApplication::restoreOverrideCursor();
}

// Keys and clicks reach FileView before its panes: the accelerator table "DISPLAY" is looked
// up first, and in help mode a click gives help on what it hits instead of reaching it.
bool FileView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_client) {
        if (type == QEvent::Resize) LayOutFileView(m_client->width(), m_client->height());
        if (type == QEvent::KeyPress && m_state.Dragging)
            return SplitterKey(static_cast<QKeyEvent*>(event));
        if (type == QEvent::FocusIn && !m_state.Dragging && !m_app.HelpMode()) FocusPaneControl();
        if ((type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
             type == QEvent::MouseButtonRelease) &&
            ClientMouse(event))
            return true;
    }
    if (watched == m_lineView && type == QEvent::FocusIn) {
        // The focus that comes back with the window (after a dialog, a message box or a
        // menu) is no move to the pane: lParam 1 says so.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        DISPLAYDLGPROC(ids::CtlLineView, LbnSetFocus, back ? 1 : 0);
    }
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress) return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::KeyPress) {
        // A key travels up from the focus widget; only its first delivery counts.
        const QWidget* first = QApplication::focusWidget();
        if (first ? widget != first : widget != this) return false;
        return Accelerator(static_cast<QKeyEvent*>(event));
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    return HelpModeClick(widget, mouse->position().toPoint());
}

bool FileView::Accelerator(const QKeyEvent* key) {
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
    const int command = AcceleratorCommand(key->key(), key->modifiers());
    if (command == 0) return false;
    DISPLAYDLGPROC(command, ids::NotifyAccelerator);
    return true;
}

// A press on a control: in help mode, help on it (the toolbar and the menu bar give their help
// through their commands); otherwise its prompt.
bool FileView::HelpModeClick(QWidget* widget, QPoint at) {
    // The splitter bar lets the mouse through to the client area beneath it; its own press
    // shows its prompt as the drag begins.
    const int id =
        widget == m_client && OverSplitterBar(at) ? ids::CtlSplitter : ControlIdOf(widget);
    if (!ControlPressed(widget, id, id != ids::CtlSplitter)) return false;
    FocusPaneControl();
    return true;
}

void FileView::changeEvent(QEvent* event) {
    CommandWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized() &&
        !m_app.HelpMode() && !m_state.Dragging)
        FocusPaneControl(Qt::ActiveWindowFocusReason);
    if (event->type() != QEvent::WindowStateChange) return;
    // Minimising FileView minimises the application; the main window's restore brings it back.
    const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (isMinimized() != was) m_app.FileViewMinimized(isMinimized());
}

// The pane takes its size when the window is first shown: only then can the selection be
// brought into its middle.
void FileView::showEvent(QShowEvent* event) {
    CommandWindow::showEvent(event);
    if (m_editView && !m_shownOnce) QTimer::singleShot(0, m_editView, &EditView::RevealSelection);
    m_shownOnce = true;
}

void FileView::closeEvent(QCloseEvent* event) {
    if (!isMinimized()) m_app.AppSettings().WindowSize = {x(), y(), width(), height()};
    if (m_state.Modified && AskSaveChanges(this, DecodeName(m_file.FileName)) == ids::IdCancel) {
        event->ignore();
        return;
    }
    event->accept();
}
