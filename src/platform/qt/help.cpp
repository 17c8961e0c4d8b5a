// The help window and the help book read from the program's resources.
#include "platform/qt/help.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

// The help pages are resources of this static library, which the linker would otherwise drop.
static void InitHelpResources() {
    Q_INIT_RESOURCE(vaskor);
}

namespace {

// resources/help/book.txt: one topic a line, "page[#anchor] | title | keywords, ... |
// contexts ...". Lines starting with "#" are comments.
HelpBook ReadBook() {
    InitHelpResources();
    HelpBook book;
    QFile file(QStringLiteral(":/help/book.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return book;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() < 4) continue;
        HelpTopic topic{QStringLiteral("qrc:/help/") + parts[0].trimmed(), parts[1].trimmed(), {}};
        for (const QString& k : parts[2].split(QLatin1Char(','), Qt::SkipEmptyParts))
            topic.Keywords << k.trimmed();
        const int index = int(book.Topics.size());
        book.Topics << topic;
        for (const QString& c : parts[3].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            book.Contexts.insert(c.toUInt(), index);
    }
    return book;
}

QPointer<HelpWindow>& TheHelpWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

// Makes window a window of owner (none: of its own), where it was on the screen when it was
// shown; a new window is left for the window manager to place.
void Reparent(HelpWindow* window, QWidget* owner) {
    const bool shown = window->isVisible();
    const QRect place = window->geometry();
    window->setParent(owner, Qt::Window);
    if (!shown) return;
    window->setGeometry(place);
    window->show();
}

// A modal dialog blocks every window but its own, so help asked for while one is up would show
// and take no click or key. It becomes a window of that dialog for the time, and a window of its
// own again when the dialog is done.
void LendToModalDialog(HelpWindow* window) {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal || window->parentWidget() == modal) return;
    Reparent(window, modal);
    QObject::connect(
        modal, &QDialog::finished, window, [window] { Reparent(window, nullptr); },
        Qt::SingleShotConnection);
}

}  // namespace

const HelpBook& VaskorHelpBook() {
    static const HelpBook book = ReadBook();
    return book;
}

HelpWindow::HelpWindow(const HelpBook& book) : QWidget(nullptr, Qt::Window), m_book(book) {
    setWindowTitle(QStringLiteral("Vaskor Help"));
    m_tabs = new QTabWidget;
    m_contents = new QListWidget;
    for (const HelpTopic& topic : book.Topics) m_contents->addItem(topic.Title);
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowTopic(m_contents->row(item)); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowTopic(m_contents->row(item)); });
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Type a word to look for"));
    m_keywords = new QListWidget;
    searchLayout->addWidget(m_search);
    searchLayout->addWidget(m_keywords);
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::FillKeywords);
    connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::KeywordChosen);
    connect(m_keywords, &QListWidget::itemActivated, this, &HelpWindow::KeywordChosen);
    connect(m_keywords, &QListWidget::itemClicked, this, &HelpWindow::KeywordChosen);
    m_tabs->addTab(m_contents, QStringLiteral("&Contents"));
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));
    // Choosing the search page, by click or Alt+S, puts the cursor where the word is typed.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) m_search->setFocus();
    });
    m_browser = new QTextBrowser;
    m_browser->setOpenLinks(true);
    auto* splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    FillKeywords(QString());
    resize(720, 480);
}

void HelpWindow::ShowTopic(int index) {
    if (index < 0 || index >= m_book.Topics.size()) return;
    m_topic = index;
    m_browser->setSource(QUrl(m_book.Topics[index].File));
    m_contents->setCurrentRow(index);
}

QString HelpWindow::CurrentTopicTitle() const {
    return m_topic < 0 ? QString() : m_book.Topics[m_topic].Title;
}

void HelpWindow::ShowContents() {
    m_context = 0;
    m_tabs->setCurrentIndex(0);
    ShowTopic(0);
}

void HelpWindow::ShowSearch() {
    m_tabs->setCurrentIndex(1);
    m_search->clear();
    m_search->setFocus();
}

bool HelpWindow::ShowContext(unsigned context) {
    const auto it = m_book.Contexts.find(context);
    if (it == m_book.Contexts.end()) {
        ShowContents();
        return false;
    }
    m_tabs->setCurrentIndex(0);
    ShowTopic(it.value());
    m_context = context;
    return true;
}

// The keyword list: every keyword of the book that begins with the prefix, each with its
// topic, sorted without regard to case.
void HelpWindow::FillKeywords(const QString& prefix) {
    m_keywords->clear();
    QList<QPair<QString, int>> entries;
    for (int i = 0; i < m_book.Topics.size(); ++i)
        for (const QString& keyword : m_book.Topics[i].Keywords)
            if (keyword.startsWith(prefix.trimmed(), Qt::CaseInsensitive))
                entries.append({keyword, i});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [keyword, topic] : entries) {
        auto* item = new QListWidgetItem(keyword + QStringLiteral("  \u2013  ") +
                                         m_book.Topics[topic].Title);
        item->setData(Qt::UserRole, topic);
        m_keywords->addItem(item);
    }
    if (m_keywords->count() > 0) m_keywords->setCurrentRow(0);
}

void HelpWindow::KeywordChosen() {
    if (const QListWidgetItem* item = m_keywords->currentItem())
        ShowTopic(item->data(Qt::UserRole).toInt());
}

HelpWindow* ActiveHelpWindow() {
    return TheHelpWindow();
}

void WinHelp(QWidget*, HelpCommand command, unsigned context) {
    QPointer<HelpWindow>& window = TheHelpWindow();
    if (command == HelpCommand::Quit) {
        if (window) window->deleteLater();
        window = nullptr;
        return;
    }
    if (!window) {
        window = new HelpWindow(VaskorHelpBook());
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    LendToModalDialog(window);
    if (command == HelpCommand::Contents) window->ShowContents();
    if (command == HelpCommand::PartialKey) window->ShowSearch();
    if (command == HelpCommand::Context) window->ShowContext(context);
    window->show();
    window->raise();
    window->activateWindow();
}
