// Sort Options, FileView Settings and Set File Filter.
#include "dialogs/optiondialogs.h"

#include "platform/ascii.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "base/limits.h"
#include "dialogs/common.h"
#include "dialogs/spinfield.h"
#include "platform/qt/launch.h"
#include "platform/qt/spincontrol.h"
#include "settings/settings.h"
#include "platform/qt/msgbox.h"
#include "ui/controls.h"
#include "vaskor_ids.h"

namespace {

constexpr int kDefaultTypeListSize = 5;

QRadioButton* Radio(QBoxLayout* layout, const char* text, int id) {
    auto* button = Tag(new QRadioButton(QString::fromLatin1(text)), id);
    layout->addWidget(button);
    return button;
}

}  // namespace

SortOptionsDialog::SortOptionsDialog(QWidget* owner, const SortOptions& options,
                                     std::size_t listSize)
    : QDialog(owner), m_options(options), m_listSize(listSize) {
    setWindowTitle(QStringLiteral("Sort Options"));
    SetHelpContext(*this, ids::DlgSortOptions);
    m_ascending =
        Tag(new QCheckBox(QStringLiteral("Sort in &ascending order")), ids::CtlSortAscending);
    m_across = Tag(new QCheckBox(QStringLiteral("Sort across &directories")), ids::CtlSortAcross);
    auto* group = new QGroupBox(QStringLiteral("Select Sort Mode"));
    auto* modes = new QVBoxLayout(group);
    const char* texts[4] = {"N&o sort", "Sort by File &Name", "Sort by File &Size",
                            "Sort by File Da&te"};
    for (int i = 0; i < 4; ++i) m_modes[i] = Radio(modes, texts[i], ids::CtlSortNone + i);
    if (options.SortMode >= 0 && options.SortMode < 4) m_modes[options.SortMode]->setChecked(true);
    m_ascending->setChecked(options.SortOrder == 1);
    m_across->setChecked(options.SortDir == 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_ascending);
    layout->addWidget(m_across);
    layout->addWidget(BuildListSize());
    layout->addWidget(StandardButtons(this));
    layout->activate();
    setFixedSize(sizeHint());
    m_sizeSpin = CreateSpinField(this, m_size, 0, MaxFoundFilesSetting, int(listSize));
    connect(m_sizeSpin, &SpinControl::Scrolled, this,
            [this](int code, int position, SpinControl* s) {
                SpinStep(m_sizeSpin, m_size, code, position, s);
            });
}

// "List at most [1000] files (0: no limit)", the field with room for its spin control.
QWidget* SortOptionsDialog::BuildListSize() {
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_size = Tag(new QLineEdit(QString::number(m_listSize)), ids::CtlListSize);
    m_size->setMaxLength(7);
    m_size->setValidator(new QIntValidator(0, MaxFoundFilesSetting, m_size));
    m_size->setFixedWidth(fontMetrics().averageCharWidth() * 10);
    auto* label = new QLabel(QStringLiteral("&List at most"));
    label->setBuddy(m_size);
    rowLayout->addWidget(label);
    rowLayout->addWidget(m_size);
    rowLayout->addSpacing(SpinFieldWidth(this) + 2);
    rowLayout->addWidget(new QLabel(QStringLiteral("files (0: no limit)")));
    rowLayout->addStretch();
    return row;
}

void SortOptionsDialog::accept() {
    for (int i = 0; i < 4; ++i)
        if (m_modes[i]->isChecked()) {
            m_options.SortMode = i;
            break;
        }
    m_options.SortOrder = m_ascending->isChecked() ? 1 : -1;
    m_options.SortDir = m_across->isChecked() ? 1 : 0;
    bool number = false;
    const int size = m_size->text().toInt(&number);
    if (number && size >= 0 && size <= MaxFoundFilesSetting) m_listSize = std::size_t(size);
    QDialog::accept();
}

FileViewSettingsDialog::FileViewSettingsDialog(QWidget* owner, const ViewerSettings& settings,
                                               std::string lastFile)
    : QDialog(owner), m_settings(settings), m_lastFile(std::move(lastFile)) {
    setWindowTitle(QStringLiteral("FileView Settings"));
    SetHelpContext(*this, ids::DlgFileViewSettings);
    auto* viewers = new QGroupBox(QStringLiteral("&Select File Viewer to open file in."));
    auto* viewerLayout = new QVBoxLayout(viewers);
    // Notepad's place is the desktop's text editor, named as the desktop names it.
    const QString viewerTexts[4] = {QStringLiteral("Vaskor Internal Editor."),
                                    QStringLiteral("Associated Editor/Viewer"), TextEditorLabel(),
                                    QStringLiteral("Any other Editor:")};
    for (int i = 0; i < 4; ++i) {
        const int id = ids::CtlViewerInternal + i;
        m_viewers[i] = Tag(new QRadioButton(viewerTexts[i]), id);
        viewerLayout->addWidget(m_viewers[i]);
        connect(m_viewers[i], &QRadioButton::clicked, this, [this, id] { ChooseViewer(id); });
    }
    m_path = Tag(new QLineEdit(QString::fromStdString(settings.EditorProgram)), ids::CtlEditorPath);
    m_path->setMaxLength(int(limits::EditorProgramLimit));
    m_path->setPlaceholderText(QStringLiteral("code --goto %f:%l:%c"));
    m_path->setToolTip(QStringLiteral(
        "A command line as a desktop entry's Exec key: %f the file, %l the line, %c the column."));
    viewerLayout->addWidget(m_path);
    auto* asks = new QGroupBox(QStringLiteral("Open this window before opening FileView"));
    auto* askLayout = new QVBoxLayout(asks);
    const char* askTexts[3] = {"everytime to select editor/viewer",
                               "only if file is too large for Vaskor editor to edit. ",
                               "not at all."};
    for (int i = 0; i < 3; ++i) m_asks[i] = Radio(askLayout, askTexts[i], ids::CtlAskEveryTime + i);
    const int viewer = qBound(0, settings.ViewerChoice - ids::CtlViewerInternal, 3);
    m_viewers[viewer]->setChecked(true);
    m_path->setEnabled(viewer == 3);
    m_asks[qBound(0, settings.AskPolicy - ids::CtlAskEveryTime, 2)]->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(viewers);
    layout->addWidget(asks);
    layout->addWidget(StandardButtons(this));
    setFixedSize(sizeHint());
}

void FileViewSettingsDialog::ChooseViewer(int id) {
    m_path->setEnabled(id == ids::CtlViewerOther);
}

void FileViewSettingsDialog::accept() {
    for (int i = 0; i < 4; ++i)
        if (m_viewers[i]->isChecked()) m_settings.ViewerChoice = ids::CtlViewerInternal + i;
    for (int i = 0; i < 3; ++i)
        if (m_asks[i]->isChecked()) m_settings.AskPolicy = ids::CtlAskEveryTime + i;
    switch (m_settings.ViewerChoice) {
        case ids::CtlViewerInternal:
            m_settings.EditorProgram.clear();
            break;
        case ids::CtlViewerAssociated:
            m_settings.EditorProgram = AssociatedProgram(m_lastFile);
            break;
        case ids::CtlViewerNotepad:
            m_settings.EditorProgram.clear();  // the desktop's text editor, whichever it is then
            break;
        default:
            m_settings.EditorProgram = m_path->text().left(qsizetype(limits::EditorProgramLimit)).toStdString();
            break;
    }
    QDialog::accept();
}

FileFilterDialog::FileFilterDialog(QWidget* owner, const FileFilter& filter)
    : QDialog(owner), m_filter(filter) {
    setWindowTitle(QStringLiteral("Set File Filter"));
    SetHelpContext(*this, ids::DlgFileFilter);
    m_type = Tag(new ExtendedCombo(this), ids::CtlDefaultType);
    m_type->addItems(filter.DefaultTypeList);
    m_type->setCurrentIndex(-1);
    m_type->setEditText(QString::fromStdString(filter.DefaultFileType));
    auto* typeLabel = new QLabel(QStringLiteral("&Default File Type:"));
    typeLabel->setBuddy(m_type);
    m_enable = Tag(new QCheckBox(QStringLiteral("Ena&ble Exclude Files")), ids::CtlEnableExclude);
    m_enable->setChecked(filter.ExcludeEnabled);
    auto* group = new QGroupBox(QStringLiteral("Exclude File Settings"));
    auto* grid = new QGridLayout(group);
    m_field = Tag(new QLineEdit, ids::CtlExcludeField);
    m_field->setMaxLength(int(limits::ExcludePatternMax));
    auto* fieldLabel = new QLabel(QStringLiteral("&Exclude File:"));
    fieldLabel->setBuddy(m_field);
    m_add = Tag(new QPushButton(QStringLiteral("&Add")), ids::CtlExcludeAdd);
    m_delete = Tag(new QPushButton(QStringLiteral("De&lete")), ids::CtlExcludeDelete);
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_add->setAutoDefault(false);
    m_delete->setAutoDefault(false);
    m_list = Tag(new QListWidget, ids::CtlExcludeList);
    m_list->setSortingEnabled(true);
    for (const std::string& pattern : filter.ExcludeList)
        m_list->addItem(QString::fromStdString(pattern));
    auto* listLabel = new QLabel(QStringLiteral("E&xclude Files:"));
    listLabel->setBuddy(m_list);
    grid->addWidget(fieldLabel, 0, 0);
    grid->addWidget(m_field, 0, 1);
    grid->addWidget(m_add, 0, 2);
    grid->addWidget(listLabel, 1, 0, Qt::AlignTop);
    grid->addWidget(m_list, 1, 1, 2, 1);
    grid->addWidget(m_delete, 1, 2, Qt::AlignTop);
    connect(m_enable, &QCheckBox::toggled, this, &FileFilterDialog::EnableExclude);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The field turns typed letters into lower case.
        if (text != text.toLower()) {
            const int cursor = m_field->cursorPosition();
            m_field->setText(text.toLower());
            m_field->setCursorPosition(cursor);
        }
    });
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_add->setEnabled(!text.isEmpty()); });
    connect(m_add, &QPushButton::clicked, this, &FileFilterDialog::Add);
    connect(m_delete, &QPushButton::clicked, this, &FileFilterDialog::Delete);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_list->selectedItems().isEmpty()) m_delete->setEnabled(true);
    });
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(m_type, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(typeRow);
    layout->addWidget(m_enable);
    layout->addWidget(group);
    layout->addWidget(StandardButtons(this));
    EnableExclude(filter.ExcludeEnabled);
    m_field->installEventFilter(this);
    m_list->installEventFilter(this);
    resize(sizeHint().width() + 40, sizeHint().height());
    m_type->setFocus();
}

// The exclude field selects its whole text on getting the focus; the list, getting the focus
// with an entry selected, enables Delete.
bool FileFilterDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == m_field)
        QTimer::singleShot(0, m_field, &QLineEdit::selectAll);
    if (event->type() == QEvent::FocusIn && watched == m_list && !m_list->selectedItems().isEmpty())
        m_delete->setEnabled(true);
    return QDialog::eventFilter(watched, event);
}

void FileFilterDialog::EnableExclude(bool on) {
    m_field->setEnabled(on);
    m_list->setEnabled(on);
}

void FileFilterDialog::Add() {
    const QString text = m_field->text().left(int(limits::ExcludePatternMax));
    if (text.isEmpty()) {
        QApplication::beep();
        return;
    }
    AddToExcludeList(m_list, int(limits::ExcludeListMax), text);
    m_delete->setEnabled(true);
}

void FileFilterDialog::Delete() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    const int row = m_list->row(selected.first());
    std::unique_ptr<QListWidgetItem>(m_list->takeItem(row)).reset();
    m_list->clearSelection();
    if (m_list->count() > 0) m_list->setCurrentRow(qMin(row, m_list->count() - 1));
}

void FileFilterDialog::accept() {
    const QString text = m_type->currentText().left(int(limits::ExcludePatternMax));
    const QString word = text.section(QLatin1Char(' '), 0, 0);
    if (word.size() > int(limits::DefaultTypeMax)) {
        QApplication::beep();
        m_type->setFocus();
        return;
    }
    const QString lower = QString::fromStdString(AsciiLower(word.toStdString()));
    m_filter.DefaultFileType = lower.toStdString();
    AddToHistory(m_type, kDefaultTypeListSize, lower);
    m_filter.DefaultTypeList.clear();
    for (int i = 0; i < m_type->count() && i < kDefaultTypeListSize; ++i)
        m_filter.DefaultTypeList << m_type->itemText(i);
    m_filter.ExcludeList.clear();
    for (int i = 0; i < m_list->count(); ++i)
        m_filter.ExcludeList.push_back(m_list->item(i)->text().toStdString());
    m_filter.ExcludeEnabled = m_enable->isChecked();
    QDialog::accept();
}

void AddToExcludeList(QListWidget* list, int limit, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return;
    list->sortItems();
    if (list->count() >= limit)
        std::unique_ptr<QListWidgetItem>(list->takeItem(list->count() - 1)).reset();
    auto* item = new QListWidgetItem(text);
    list->addItem(item);  // the sorted list puts it in its place and owns it
    list->setCurrentItem(item);
}

bool RunSortOptions(QWidget* owner, SortOptions& options, std::size_t& listSize,
                    unsigned helpContext) {
    SortOptionsDialog dialog(owner, options, listSize);
    SetHelpContext(dialog, helpContext);
    CenterDialog(&dialog, 0);
    if (RunModalDialog(dialog) != QDialog::Accepted) return false;
    options = dialog.Options();
    listSize = dialog.ListSize();
    return true;
}

bool RunFileViewSettings(QWidget* owner, ViewerSettings& settings, const std::string& lastFile,
                         unsigned helpContext) {
    FileViewSettingsDialog dialog(owner, settings, lastFile);
    SetHelpContext(dialog, helpContext);
    CenterDialog(&dialog, 0);
    if (RunModalDialog(dialog) != QDialog::Accepted) return false;
    settings = dialog.Settings();
    return true;
}

bool RunFileFilter(QWidget* owner, FileFilter& filter, unsigned helpContext) {
    FileFilterDialog dialog(owner, filter);
    SetHelpContext(dialog, helpContext);
    if (RunModalDialog(dialog) != QDialog::Accepted) return false;
    filter = dialog.Filter();
    return true;
}
