// The Find and Replace dialogs: their controls, the histories of their text boxes, and what a
// press of their buttons hands to FileView.
#include "fileview/findreplacedialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/limits.h"
#include "dialogs/common.h"
#include "search/history.h"
#include "ui/controls.h"
#include "vaskor_ids.h"

namespace {

// The history as the box's list, newest first; the typed text stays as it is.
void FillHistory(QComboBox* box, const std::vector<std::string>& history) {
    const QString typed = box->currentText();
    const bool blocked = box->blockSignals(true);
    box->clear();
    for (const std::string& text : history) box->addItem(QString::fromStdString(text));
    box->setCurrentIndex(-1);
    box->setEditText(typed);
    box->blockSignals(blocked);
}

}  // namespace

FindReplaceDialog::FindReplaceDialog(QWidget* owner, Kind kind, FindReplaceState& state,
                                     bool regular, bool reviewChanges)
    : QDialog(owner), m_kind(kind), m_state(state) {
    setWindowTitle(kind == Replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    auto* texts = new QGridLayout;
    m_findWhat = TextBox(ids::CtlFindWhat, m_findField, state.FindWhat, state.FindHistory);
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd What:"));
    findLabel->setBuddy(m_findWhat);
    texts->addWidget(findLabel, 0, 0);
    texts->addWidget(m_findWhat, 0, 1);
    if (kind == Replace) {
        m_replaceWith =
            TextBox(ids::CtlReplaceWith, m_replaceField, state.ReplaceWith, state.ReplaceHistory);
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place With:"));
        replaceLabel->setBuddy(m_replaceWith);
        texts->addWidget(replaceLabel, 1, 0);
        texts->addWidget(m_replaceWith, 1, 1);
    }
    texts->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 32);
    auto* left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(BuildOptions(regular, reviewChanges));
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    QPushButton* findNext = Button("&Find Next", ids::IdOk);
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, [this] { Press(SearchAction::FindNext); });
    m_needText.push_back(findNext);
    buttons->addWidget(findNext);
    if (kind == Replace) {
        QPushButton* one = Button("&Replace", ids::CtlReplaceOne);
        QPushButton* all = Button("Replace &All", ids::CtlReplaceAll);
        QPushButton* files = Button("R&eplace All Files", ids::CtlReplaceAllFiles);
        connect(one, &QPushButton::clicked, this, [this] { Press(SearchAction::Replace); });
        connect(all, &QPushButton::clicked, this, [this] { Press(SearchAction::ReplaceAll); });
        connect(files, &QPushButton::clicked, this, [this] {
            if (TakeTexts()) emit ReplaceAllFilesPressed();
        });
        for (QPushButton* b : {one, all, files}) {
            m_needText.push_back(b);
            buttons->addWidget(b);
        }
    }
    QPushButton* cancel = Button("Cancel", ids::IdCancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* help = Button("&Help", ids::CtlBrowseHelp);
    connect(help, &QPushButton::clicked, this, &FindReplaceDialog::HelpRequested);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    if (kind == Replace) {
        // Replace All Files tells its progress here.
        m_status = Tag(new QLabel(QStringLiteral("For help, press F1")), ids::CtlReplaceStatus);
        m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_status->setTextFormat(Qt::PlainText);
        layout->addWidget(m_status);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
    EnableButtons();
    m_findWhat->setFocus();
    m_findWhat->lineEdit()->selectAll();
}

// A drop-down box for a text, with its history as the list and the hidden field it is kept in
// step with.
QComboBox* FindReplaceDialog::TextBox(int id, QLineEdit*& field, const std::string& text,
                                      const std::vector<std::string>& history) {
    auto* box = Tag(new ExtendedCombo(this), id);
    box->lineEdit()->setMaxLength(int(limits::SearchTextLimit));
    FillHistory(box, history);
    box->setEditText(QString::fromStdString(text).left(qsizetype(limits::SearchTextLimit)));
    field = Tag(new QLineEdit(box->currentText(), this),
                id == ids::CtlFindWhat ? ids::CtlFindWhatField : ids::CtlReplaceWithField);
    field->hide();
    if (id == ids::CtlFindWhat)
        connect(box, &QComboBox::editTextChanged, this, [this](const QString& typed) {
            m_findField->setText(typed);
            EnableButtons();
        });
    return box;
}

QPushButton* FindReplaceDialog::Button(const char* text, int id) {
    auto* button = Tag(new QPushButton(QString::fromLatin1(text)), id);
    button->setAutoDefault(false);
    return button;
}

QLayout* FindReplaceDialog::BuildOptions(bool regular, bool reviewChanges) {
    const bool find = m_kind == Find;
    auto* boxes = new QVBoxLayout;
    m_wholeWord = Tag(new QCheckBox(find ? QStringLiteral("Match &Whole Word Only")
                                         : QStringLiteral("Match &Whole Word")),
                      ids::CtlWholeWord);
    m_matchCase = Tag(new QCheckBox(QStringLiteral("Match &Case")), ids::CtlMatchCase);
    m_regular = find ? Tag(new QCheckBox(QStringLiteral("Match W&ild Card")), ids::CtlFindWildCard)
                     : Tag(new QCheckBox(QStringLiteral("Match Re&gular Expression")),
                           ids::CtlReplaceRegular);
    m_wholeWord->setChecked(find && m_state.WholeWord);
    m_matchCase->setChecked(find && m_state.MatchCase);
    m_regular->setChecked(regular);
    for (QCheckBox* box : {m_wholeWord, m_matchCase, m_regular}) boxes->addWidget(box);
    auto* row = new QHBoxLayout;
    row->addLayout(boxes);
    if (find) {
        auto* direction = Tag(new QGroupBox(QStringLiteral("Direction")), ids::CtlDirection);
        auto* up = Tag(new QRadioButton(QStringLiteral("&Up")), ids::CtlDirectionUp);
        m_down = Tag(new QRadioButton(QStringLiteral("&Down")), ids::CtlDirectionDown);
        (m_state.SearchDown ? m_down : up)->setChecked(true);
        auto* radios = new QHBoxLayout(direction);
        radios->addWidget(up);
        radios->addWidget(m_down);
        row->addWidget(direction, 0, Qt::AlignTop);
    } else {
        m_confirmEverySave = Tag(new QCheckBox(QStringLiteral("Confirm Every File &Save")),
                                 ids::CtlConfirmEverySave);
        m_confirmEverySave->setChecked(true);
        boxes->addWidget(m_confirmEverySave);
        // The review is the question about every file: Confirm Every File Save has no say then.
        m_reviewChanges =
            Tag(new QCheckBox(QStringLiteral("Re&view changes first")), ids::CtlReviewChanges);
        m_reviewChanges->setChecked(reviewChanges);
        m_confirmEverySave->setEnabled(!reviewChanges);
        connect(m_reviewChanges, &QCheckBox::toggled, this, [this](bool on) {
            m_confirmEverySave->setEnabled(!on);
            emit ReviewChangesToggled(on);
        });
        boxes->addWidget(m_reviewChanges);
    }
    return row;
}

QWidget* FindReplaceDialog::Control(int id) const {
    return DialogControl(*this, id);
}

FindRequest FindReplaceDialog::Request() const {
    FindRequest request;
    request.FindWhat = m_findWhat->currentText().toStdString();
    if (m_replaceWith) request.ReplaceWith = m_replaceWith->currentText().toStdString();
    request.Down = m_kind == Replace || m_down->isChecked();
    request.WholeWord = m_wholeWord->isChecked();
    request.MatchCase = m_matchCase->isChecked();
    return request;
}

bool FindReplaceDialog::ConfirmEverySave() const {
    return m_confirmEverySave && m_confirmEverySave->isChecked();
}

bool FindReplaceDialog::ReviewChanges() const {
    return m_reviewChanges && m_reviewChanges->isChecked();
}

// Drawn at once: Replace All Files runs without returning to the event loop in between.
void FindReplaceDialog::SetStatus(const QString& text) {
    if (!m_status) return;
    m_status->setText(text);
    m_status->repaint();
}

// Each press puts its texts into the histories and takes the regular option, then moves the
// dialog to the top of the screen, out of the way of the hit it will select.
void FindReplaceDialog::Press(SearchAction action) {
    if (!TakeTexts(action == SearchAction::FindNext)) return;
    CenterDialog(this, 1);
    emit Pressed(action);
}

bool FindReplaceDialog::TakeTexts(bool findOnly) {
    if (m_findWhat->currentText().isEmpty()) return false;
    if (!findOnly) {
        m_replaceField->setText(m_replaceWith->currentText());
        AddToHistory(m_state.ReplaceHistory, FindHistoryLimit,
                     m_replaceWith->currentText().toStdString());
        FillHistory(m_replaceWith, m_state.ReplaceHistory);
    }
    m_findField->setText(m_findWhat->currentText());
    AddToHistory(m_state.FindHistory, FindHistoryLimit, m_findWhat->currentText().toStdString());
    FillHistory(m_findWhat, m_state.FindHistory);
    m_state.RegularMode = m_regular->isChecked();
    return true;
}

void FindReplaceDialog::EnableButtons() {
    const bool text = !m_findField->text().isEmpty();
    for (QPushButton* b : m_needText) b->setEnabled(text);
}
