// The Sub-Directory Level, Find Results and About dialogs.
#include "dialogs/searchdialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/common.h"
#include "dialogs/spinfield.h"
#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/spincontrol.h"
#include "platform/qt/sunken.h"
#include "search/walk.h"
#include "vaskor_ids.h"

namespace {

QPushButton* AddButton(QDialogButtonBox* box, const QString& text, int id,
                       QDialogButtonBox::ButtonRole role) {
    QPushButton* button = box->addButton(text, role);
    button->setProperty("ctlId", id);
    return button;
}

}  // namespace

SubDirLevelDialog::SubDirLevelDialog(QWidget* owner, int depthMode, unsigned level)
    : QDialog(owner), m_mode(depthMode < 0 || depthMode > 2 ? 0 : depthMode) {
    setWindowTitle(QStringLiteral("Sub-Directory Level"));
    SetHelpContext(*this, ids::DlgSubDirLevel);
    auto* group = new QGroupBox(QStringLiteral("Specify Level"));
    auto* groupLayout = new QHBoxLayout(group);
    const char* texts[3] = {"&None", "&All", "New &Level"};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(QString::fromLatin1(texts[i]));
        m_modes[i]->setProperty("ctlId", ids::CtlLevelNone + i);
        groupLayout->addWidget(m_modes[i]);
        connect(m_modes[i], &QRadioButton::clicked, this, [this, i] { ChooseMode(i); });
    }
    m_level = new QLineEdit(QString::number(level));
    m_level->setProperty("ctlId", ids::CtlLevelNewField);
    m_level->setMaxLength(2);
    m_level->setFixedWidth(fontMetrics().averageCharWidth() * 5);
    groupLayout->addWidget(m_level);
    groupLayout->addSpacing(SpinFieldWidth(this) + 2);
    groupLayout->addStretch();
    m_rest = new QCheckBox(QStringLiteral("&Use this setting for rest of search."));
    m_rest->setProperty("ctlId", ids::CtlLevelUseForRest);
    auto* buttons = new QDialogButtonBox;
    AddButton(buttons, QStringLiteral("OK"), ids::IdOk, QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    AddButton(buttons, QStringLiteral("Cancel"), ids::IdCancel, QDialogButtonBox::RejectRole);
    QPushButton* help =
        AddButton(buttons, QStringLiteral("&Help"), ids::CtlHelpButton, QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SubDirLevelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SubDirLevelDialog::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { WinHelp(this, HelpCommand::Context, HelpContextOf(this)); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_rest);
    layout->addWidget(buttons);
    layout->activate();
    setFixedSize(sizeHint());
    m_spin = CreateSpinField(this, m_level, 0, 99, int(level));
    connect(m_spin, &SpinControl::Scrolled, this, [this](int code, int position, SpinControl* s) {
        SpinStep(m_spin, m_level, code, position, s);
    });
    m_modes[m_mode]->setChecked(true);
    m_level->setEnabled(m_mode == 2);
    m_spin->setEnabled(m_mode == 2);
    m_modes[m_mode]->setFocus();
}

QWidget* SubDirLevelDialog::Control(int id) const {
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("ctlId").toInt() == id) return w;
    return nullptr;
}

void SubDirLevelDialog::ChooseMode(int mode) {
    m_mode = mode;
    m_level->setEnabled(mode == 2);
    m_spin->setEnabled(mode == 2);
    // The spin control takes no keys; its field takes the focus for it.
    if (mode == 2) m_level->setFocus();
}

void SubDirLevelDialog::accept() {
    int result = m_mode == 0 ? 0 : -2;
    if (m_mode == 2) {
        bool ok = false;
        const int level = m_level->text().trimmed().toInt(&ok);
        if (!ok || level < 0) {
            MessageBox(this, QStringLiteral("Sub-directory level error"), QStringLiteral("Vaskor"),
                       mb::IconExclamation | mb::Ok);
            m_level->setFocus();
            return;
        }
        result = level;
    }
    m_useForRest = m_rest->isChecked();
    done(result);
}

void SubDirLevelDialog::reject() {
    done(-1);
}

int AskSubDirectoryLevel(QWidget* owner, int depthMode, unsigned level, bool& useForRest) {
    SubDirLevelDialog dialog(owner, depthMode, level);
    CenterDialog(&dialog, 0);
    const int result = RunModalDialog(dialog);
    useForRest = result != -1 && dialog.UseForRest();
    return result;
}

FindResultsDialog::FindResultsDialog(QWidget* owner, const SearchCounters& r) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Find Results"));
    SetHelpContext(*this, ids::DlgFindResults);
    auto* grid = new QGridLayout;
    const struct {
        const char* Label;
        int Id;
        QString Value;
    } rows[] = {
        {"Total no of  files found:", ids::CtlResultsFound,
         QStringLiteral("%1 in %2 directories").arg(r.FoundTotal).arg(r.DirectoriesWithHits)},
        {"No of directories searched:", ids::CtlResultsSearched,
         QString::number(unsigned(r.DirectoriesSearched))},
        {"Actual sub-dir level searched:", ids::CtlResultsLevel,
         QString::number(unsigned(r.DeepestLevel))},
        {"   Total size of listed files:", ids::CtlResultsSize,
         QStringLiteral("%1 bytes").arg(r.TotalBytes)},
    };
    // The files passed over without a message, once the user turned that message off.
    const struct {
        const char* Label;
        int Id;
    } passedOver[ScanFaultKinds] = {
        {"Not text files passed over:", ids::CtlResultsNotText},
        {"Unreadable files passed over:", ids::CtlResultsUnreadable},
        {"Passed over for lack of memory:", ids::CtlResultsNoMemory},
    };
    int row = 0;
    const auto addRow = [&](const char* text, int id, const QString& shown) {
        auto* label = new QLabel(QString::fromLatin1(text));
        auto* value = new QLabel(shown);
        value->setProperty("ctlId", id);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(value, row++, 1);
    };
    for (const auto& entry : rows) addRow(entry.Label, entry.Id, entry.Value);
    for (std::size_t kind = 0; kind < ScanFaultKinds; ++kind)
        if (r.PassedOver[kind] > 0)
            addRow(passedOver[kind].Label, passedOver[kind].Id,
                   QString::number(r.PassedOver[kind]));
    auto* buttons = new QDialogButtonBox;
    AddButton(buttons, QStringLiteral("OK"), ids::IdOk, QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // A table that filled up passed further files over: the summary says so.
    if (r.ListStoppedAt != 0) {
        auto* stopped = new QLabel(QString::fromStdString(ListStoppedText(r.ListStoppedAt)));
        stopped->setProperty("ctlId", ids::CtlResultsStopped);
        layout->addWidget(stopped, 0, Qt::AlignHCenter);
    }
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    setFixedSize(sizeHint());
}

QString FindResultsDialog::FieldText(int id) const {
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->property("ctlId").toInt() == id) return label->text();
    return QString();
}

void ShowFindResults(QWidget* owner, const SearchCounters& results) {
    FindResultsDialog dialog(owner, results);
    if (owner) {
        const QRect frame = owner->frameGeometry();
        const auto* main = qobject_cast<const QMainWindow*>(owner);
        const int menu = main && main->menuBar() ? main->menuBar()->height() : 0;
        dialog.move(frame.left() + (frame.width() - dialog.width()) / 2,
                    owner->geometry().top() + menu);
    }
    RunModalDialog(dialog);
}

void ShowAboutBox(QWidget* owner) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("About Vaskor"));
    auto* name = new QLabel(QStringLiteral("<b>Vaskor</b>"));
    auto* version = new QLabel(QStringLiteral("Version " VASKOR_VERSION));
    auto* what = new QLabel(QStringLiteral("Finds files and the text inside them."));
    auto* buttons = new QDialogButtonBox;
    AddButton(buttons, QStringLiteral("OK"), ids::IdOk, QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    for (QLabel* label : {name, version, what}) layout->addWidget(label, 0, Qt::AlignHCenter);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    dialog.setFixedSize(dialog.sizeHint());
    CenterDialog(&dialog, 0);
    RunModalDialog(dialog);
}
