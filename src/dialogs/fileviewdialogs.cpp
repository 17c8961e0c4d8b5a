// Tabs and Set Context Size.
#include "dialogs/fileviewdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "dialogs/common.h"
#include "dialogs/optiondialogs.h"
#include "dialogs/spinfield.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/spincontrol.h"
#include "vaskor_ids.h"

namespace {

constexpr int kMaxContextLines = 1023;

// A whole non-negative number: digits only, spaces around them allowed.
bool ReadUnsigned(const QString& text, int& value) {
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
    if (!digits.match(text).hasMatch()) return false;
    value = text.trimmed().toInt();
    return true;
}

}  // namespace

TabsDialog::TabsDialog(QWidget* owner, int& tabLength) : QDialog(owner), m_tabLength(tabLength) {
    setWindowTitle(QStringLiteral("Tabs"));
    m_field = Tag(new QLineEdit(QString::number(unsigned(tabLength))), ids::CtlTabLength);
    m_field->setMaxLength(3);
    m_field->setFixedWidth(fontMetrics().averageCharWidth() * 5);
    auto* label = new QLabel(QStringLiteral("&Tab length"));
    label->setBuddy(m_field);
    // Nothing turns tabs into spaces: the box only shows that.
    m_insertSpaces = Tag(new QCheckBox(QStringLiteral("  &Insert spaces")), ids::CtlInsertSpaces);
    m_insertSpaces->setEnabled(false);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_field);
    row->addSpacing(SpinFieldWidth(this) + 4);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_insertSpaces);
    layout->addWidget(OkCancelHelp(this, [this] { emit HelpRequested(); }));
    layout->activate();
    setFixedSize(sizeHint());
    m_spin = CreateSpinField(this, m_field, 0, 16, tabLength);
    connect(m_spin, &SpinControl::Scrolled, this, [this](int code, int position, SpinControl* s) {
        SpinStep(m_spin, m_field, code, position, s);
    });
}

QWidget* TabsDialog::Control(int id) const {
    return DialogControl(*this, id);
}

void TabsDialog::accept() {
    int value = 0;
    if (!ReadUnsigned(m_field->text(), value)) {
        QApplication::beep();
        m_field->setFocus();
        return;
    }
    m_tabLength = value;
    done(value);
}

void TabsDialog::reject() {
    done(0);
}

ContextSizeDialog::ContextSizeDialog(QWidget* owner, int& linesAbove, int& linesBelow)
    : QDialog(owner), m_linesAbove(linesAbove), m_linesBelow(linesBelow) {
    setWindowTitle(QStringLiteral("Set Context Size"));
    m_above = Tag(new QLineEdit(QString::number(unsigned(linesAbove))), ids::CtlLinesAbove);
    m_below = Tag(new QLineEdit(QString::number(unsigned(linesBelow))), ids::CtlLinesBelow);
    for (QLineEdit* field : {m_above, m_below})
        field->setFixedWidth(fontMetrics().averageCharWidth() * 8);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Lines above:"), m_above);
    form->addRow(QStringLiteral("Lines below:"), m_below);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelHelp(this, [this] { emit HelpRequested(); }));
    setFixedSize(sizeHint());
}

QWidget* ContextSizeDialog::Control(int id) const {
    return DialogControl(*this, id);
}

bool ContextSizeDialog::Take(QLineEdit* field, int& value) {
    int number = 0;
    if (ReadUnsigned(field->text(), number) && number <= kMaxContextLines) {
        value = number;
        return true;
    }
    QApplication::beep();
    MessageBox(this, QStringLiteral("Error in value(must be less than 1024)."),
               QStringLiteral("Vaskor"), mb::IconExclamation | mb::Ok);
    field->setFocus();
    return false;
}

void ContextSizeDialog::accept() {
    if (Take(m_above, m_linesAbove) && Take(m_below, m_linesBelow)) QDialog::accept();
}

int RunTabsDialog(QWidget* owner, int& tabLength, const std::function<void()>& help) {
    TabsDialog dialog(owner, tabLength);
    QObject::connect(&dialog, &TabsDialog::HelpRequested, &dialog, help);
    return RunModalDialog(dialog);
}

void RunContextSizeDialog(QWidget* owner, int& linesAbove, int& linesBelow,
                          const std::function<void()>& help) {
    ContextSizeDialog dialog(owner, linesAbove, linesBelow);
    QObject::connect(&dialog, &ContextSizeDialog::HelpRequested, &dialog, help);
    CenterDialog(&dialog, 0);
    RunModalDialog(dialog);
}
