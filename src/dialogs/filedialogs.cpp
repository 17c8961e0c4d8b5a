// Scope, destination, per-file question and Rename dialogs.
#include "dialogs/filedialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/common.h"
#include "platform/paths.h"
#include "platform/qt/dialogunits.h"
#include "platform/qt/msgbox.h"
#include "ui/displaytext.h"
#include "vaskor_ids.h"

namespace {

struct KindTexts {
    const char* ScopeTitle;
    const char* Selected;
    const char* All;
    const char* Confirm;
    const char* ConfirmTitle;
    int Command;
};

const KindTexts& TextsOf(FileOpKind kind) {
    static const KindTexts texts[] = {
        {"File Delete", "&Delete Selected File in File List", "Delete &All Files in File List",
         "&Confirm File Delete", "Delete File", ids::CmdDeleteFiles},
        {"File Copy", "&Copy Selected File in File List", "Copy &All Files in File List",
         "&Confirm File Copy", "Copy File", ids::CmdCopyFiles},
        {"File Move", "&Move Selected File in File List", "Move &All Files in File List",
         "&Confirm File Move", "Move File", ids::CmdMoveFiles},
    };
    return texts[static_cast<int>(kind)];
}

// A label and its field in a row of grid; the label's mnemonic moves to the field.
void AddRow(QGridLayout* grid, const QString& label, QWidget* field) {
    auto* text = new QLabel(label);
    text->setBuddy(field);
    const int row = grid->rowCount();
    grid->addWidget(text, row, 0);
    grid->addWidget(field, row, 1);
}

// A path shown as text that cannot be taken for a mnemonic or markup.
QLabel* PathLabel(const std::string& path, int id) {
    auto* label = Tag(new QLabel(DecodeName(path)), id);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The field's text as bytes; where it still begins with the text shown for start, those
// characters stand for start's own bytes.
std::string FieldBytes(const QString& text, const QString& shownStart, const std::string& start) {
    if (!shownStart.isEmpty() && text.startsWith(shownStart))
        return start + text.mid(shownStart.size()).toStdString();
    return text.toStdString();
}

// A name as the "Source:" list shows it: one with a space, a tab or a quote in quotes (a quote
// or backslash inside escaped), so that the space-separated list reads one way only.
std::string ListedName(const std::string& name) {
    if (name.find_first_of(" \t\"") == std::string::npos) return name;
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

ScopeDialog::ScopeDialog(QWidget* owner, FileOpKind kind) : QDialog(owner) {
    const KindTexts& texts = TextsOf(kind);
    setWindowTitle(QString::fromLatin1(texts.ScopeTitle));
    SetHelpContext(*this, texts.Command);
    auto* selected =
        Tag(new QRadioButton(QString::fromLatin1(texts.Selected)), ids::CtlScopeSelected);
    auto* all = Tag(new QRadioButton(QString::fromLatin1(texts.All)), ids::CtlScopeAll);
    auto* confirm = Tag(new QCheckBox(QString::fromLatin1(texts.Confirm)), ids::CtlScopeConfirm);
    selected->setChecked(true);
    confirm->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selected);
    layout->addWidget(all);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(confirm);
    layout->addWidget(StandardButtons(this));
    setFixedSize(sizeHint());
    selected->setFocus();
}

void ScopeDialog::accept() {
    int scope = 0;
    if (!static_cast<QRadioButton*>(DialogControl(*this, ids::CtlScopeSelected))->isChecked())
        scope |= kScopeAllFiles;
    if (static_cast<QCheckBox*>(DialogControl(*this, ids::CtlScopeConfirm))->isChecked())
        scope |= kScopeConfirm;
    done(scope);
}

void ScopeDialog::reject() {
    done(-1);
}

int AskOperationScope(QWidget* owner, FileOpKind kind) {
    ScopeDialog dialog(owner, kind);
    CenterDialog(&dialog, 0);
    return RunModalDialog(dialog);
}

DestinationDialog::DestinationDialog(QWidget* owner, FileOpKind kind,
                                     const std::vector<std::string>& names,
                                     const std::string& currentDirectory)
    : QDialog(owner), m_start(JoinPath(currentDirectory, std::string())) {
    const bool copy = kind == FileOpKind::Copy;
    setWindowTitle(copy ? QStringLiteral("Copy To") : QStringLiteral("Move To"));
    SetHelpContext(*this, copy ? ids::DlgCopyTo : ids::DlgMoveTo);
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + ListedName(name);
    auto* source = Tag(new QLineEdit(DecodeName(joined)), ids::CtlOpSource);
    source->setReadOnly(true);  // for information: nothing typed there would be used
    source->setCursorPosition(0);
    m_shownStart = DecodeText(m_start);
    m_destination = Tag(new QLineEdit(m_shownStart), ids::CtlOpDestination);
    auto* grid = new QGridLayout;
    auto* directoryLabel = new QLabel(QStringLiteral("Current Directory"));
    grid->addWidget(directoryLabel, 0, 0);
    grid->addWidget(PathLabel(currentDirectory, ids::CtlOpDirectory), 0, 1);
    AddRow(grid, QStringLiteral("Source:"), source);
    AddRow(grid, QStringLiteral("&Destination:"), m_destination);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 48);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(StandardButtons(this));
    resize(sizeHint());
    setFixedHeight(height());
    m_destination->selectAll();
    m_destination->setFocus();
}

std::string DestinationDialog::Destination() const {
    return FieldBytes(m_destination->text(), m_shownStart, m_start);
}

bool AskDestination(QWidget* owner, FileOpKind kind, const std::vector<std::string>& names,
                    const std::string& currentDirectory, std::string& destination) {
    DestinationDialog dialog(owner, kind, names, currentDirectory);
    CenterDialog(&dialog, 0);
    if (RunModalDialog(dialog) != QDialog::Accepted) return false;
    destination = dialog.Destination();
    return true;
}

FileConfirmDialog::FileConfirmDialog(QWidget* owner, FileOpKind kind, const QString& text)
    : QDialog(owner) {
    setWindowTitle(QString::fromLatin1(TextsOf(kind).ConfirmTitle));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize);
    auto* label = Tag(new QLabel(text), ids::CtlConfirmText);
    label->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox;
    const struct {
        const char* Text;
        int Id;
    } answers[] = {{"&Yes", ids::IdYes},
                   {"Yes to &all", ids::CtlYesToAll},
                   {"&No", ids::IdNo},
                   {"Cancel", ids::IdCancel}};
    for (const auto& answer : answers) {
        QPushButton* button =
            Tag(buttons->addButton(QString::fromLatin1(answer.Text), QDialogButtonBox::ActionRole),
                answer.Id);
        const int id = answer.Id;
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
        if (id == ids::IdYes) button->setDefault(true);
    }
    auto* layout = new QVBoxLayout(this);
    const QRect icon = IconRect();
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(icon.right() + 1 + icon.left(), qMax(margins.top(), icon.top()),
                               margins.right(), margins.bottom());
    label->setMinimumHeight(icon.height());
    layout->addWidget(label);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
    DialogControl(*this, ids::IdYes)->setFocus();
}

QRect FileConfirmDialog::IconRect() const {
    const DialogUnits units = UnitsOfFont(font());
    return QRect(QPoint(units.BaseX, units.BaseY / 2), m_icon.deviceIndependentSize().toSize());
}

void FileConfirmDialog::reject() {
    done(ids::IdCancel);
}

void FileConfirmDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(IconRect().topLeft(), m_icon);
}

int AskFileConfirmDialog(QWidget* owner, FileOpKind kind, const QString& text) {
    FileConfirmDialog dialog(owner, kind, text);
    CenterDialog(&dialog, 0);
    return RunModalDialog(dialog);
}

RenameDialog::RenameDialog(QWidget* owner, const std::string& directory,
                           const std::string& fileName)
    : QDialog(owner) {
    setWindowTitle(QStringLiteral("Rename"));
    SetHelpContext(*this, ids::CmdRename);
    auto* from = Tag(new QLineEdit(DecodeName(fileName)), ids::CtlOpSource);
    from->setReadOnly(true);
    m_to = Tag(new QLineEdit, ids::CtlOpDestination);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("In Directory:")), 0, 0);
    grid->addWidget(PathLabel(directory, ids::CtlOpDirectory), 0, 1);
    AddRow(grid, QStringLiteral("From:"), from);
    AddRow(grid, QStringLiteral("&To:"), m_to);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 40);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(StandardButtons(this));
    resize(sizeHint());
    setFixedHeight(height());
    m_to->setFocus();
}

std::string RenameDialog::NewName() const {
    return m_to->text().toStdString();
}

bool AskNewName(QWidget* owner, const std::string& directory, const std::string& fileName,
                std::string& newName) {
    RenameDialog dialog(owner, directory, fileName);
    CenterDialog(&dialog, 0);
    if (RunModalDialog(dialog) != QDialog::Accepted) return false;
    newName = dialog.NewName();
    return true;
}
