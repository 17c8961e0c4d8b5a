// Vaskor's help: a book of HTML topics built into the program, shown in a help window of its
// own with a contents list, a search by keyword, and topics addressed by context number.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

enum class HelpCommand { Contents, PartialKey, Context, Quit };

// A topic of the help book.
struct HelpTopic {
    QString File;  // resource path of its page, with an anchor when it is part of a page
    QString Title;
    QStringList Keywords;
};

// The help book: the topics in contents order and the context numbers that address them.
struct HelpBook {
    QList<HelpTopic> Topics;
    QMap<unsigned, int> Contexts;  // context number -> index into Topics
};
// The book built into the program (resources/help).
const HelpBook& VaskorHelpBook();

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(const HelpBook& book);

    void ShowContents();
    void ShowSearch();  // the keyword search, with its field empty
    // Shows the topic of context; false (and the contents) when the book has none.
    bool ShowContext(unsigned context);

    unsigned CurrentContext() const { return m_context; }
    QString CurrentTopicTitle() const;
    QTextBrowser* Browser() const { return m_browser; }
    QLineEdit* SearchField() const { return m_search; }
    QListWidget* Keywords() const { return m_keywords; }

  private:
    void ShowTopic(int index);
    void FillKeywords(const QString& prefix);
    void KeywordChosen();

    const HelpBook& m_book;
    QTabWidget* m_tabs = nullptr;
    QListWidget* m_contents = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_keywords = nullptr;
    QTextBrowser* m_browser = nullptr;
    unsigned m_context = 0;
    int m_topic = -1;
};

// Opens help as the command asks: the contents, the keyword search, the topic of a context,
// or closes the help window (Quit). owner is the window that asks.
void WinHelp(QWidget* owner, HelpCommand command, unsigned context = 0);
// The help window while it exists, else nullptr.
HelpWindow* ActiveHelpWindow();
