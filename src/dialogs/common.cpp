// Placing dialogs, their controls, their standard buttons and their help contexts.
#include "dialogs/common.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabBar>

#include "platform/qt/help.h"
#include "vaskor_ids.h"

namespace {

QMargins MarginsOf(const QWidget* window) {
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The margins the window manager puts around window: its own once it is framed, before that
// (not shown, or shown a moment ago) those of its parent's frame.
QMargins FrameMargins(const QWidget* window) {
    QMargins margins = MarginsOf(window);
    const QWidget* parent = window->parentWidget();
    if (margins.isNull() && parent && parent->window()->isVisible())
        margins = MarginsOf(parent->window());
    return margins;
}

// Puts window's frame with its top left corner at frame (screen coordinates). The window is
// placed by its client area, which says exactly where it goes whether or not the frame is
// known yet.
void MoveFrameTo(QWidget* window, QPoint frame, const QMargins& margins) {
    window->setGeometry(QRect(frame + QPoint(margins.left(), margins.top()), window->size()));
}

}  // namespace

void CenterDialog(QWidget* window, int top) {
    const QWidget* parent = window->parentWidget();
    QRect area;
    if (parent)
        area = QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    const QSize size = window->size();
    const int x = area.left() + (area.width() - size.width()) / 2;
    const int y = top != 0 ? top : area.top() + (area.height() - size.height()) / 2;
    // The window's edges are its frame's: the top edge asked for is the caption's. A window on
    // the screen is placed by its client area, as its frame may not be known yet.
    if (window->isVisible()) {
        const QMargins margins = FrameMargins(window);
        MoveFrameTo(window, {x - margins.left(), top != 0 ? y : y - margins.top()}, margins);
    } else {
        window->move(x, y);
    }
    window->update();
}

void KeepClearOf(QWidget* window, const QRect& area) {
    const QMargins margins = FrameMargins(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    if (area.isEmpty() || !frame.intersects(area)) return;
    const QWidget* parent = window->parentWidget();
    const QScreen* screen = parent ? parent->screen() : window->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    constexpr int Gap = 4;  // a little air between the occurrence and the frame
    const int below = area.bottom() + 1 + Gap;
    const int above = area.top() - Gap - frame.height();
    if (below + frame.height() <= room.bottom() + 1)
        MoveFrameTo(window, {frame.left(), below}, margins);
    else if (above >= room.top())
        MoveFrameTo(window, {frame.left(), above}, margins);
}

namespace {

// The letter after the single "&" of text, lower-cased; none for a text without one.
QChar LetterOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toLower();
        ++i;  // "&&" is an ampersand
    }
    return {};
}

QString TextOf(const QWidget* control, int tab) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    if (const auto* tabs = qobject_cast<const QTabBar*>(control)) return tabs->tabText(tab);
    return {};
}

// The text with its mnemonic on its first letter that is not in used; unchanged when none is
// free.
QString WithFreeLetter(const QString& text, const QSet<QChar>& used) {
    QString plain = text;
    plain.remove(plain.indexOf(QLatin1Char('&')), 1);
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (plain[i].isLetterOrNumber() && !used.contains(plain[i].toLower()))
            return plain.left(i) + QLatin1Char('&') + plain.mid(i);
    return text;
}

}  // namespace

QList<Mnemonic> MnemonicsOf(QWidget& dialog) {
    QList<Mnemonic> found;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&dialog)) continue;
        if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                if (const QChar letter = LetterOf(tabs->tabText(tab)); !letter.isNull())
                    found.push_back({control, letter});
            continue;
        }
        const auto* label = qobject_cast<const QLabel*>(control);
        if (label && !label->buddy()) continue;
        if (const QChar letter = LetterOf(TextOf(control, 0)); !letter.isNull())
            found.push_back({control, letter});
    }
    return found;
}

void MoveClashingMnemonics(QWidget& dialog, const QList<const QWidget*>& ours) {
    QSet<QChar> used, ourLetters;
    for (const Mnemonic& m : MnemonicsOf(dialog)) {
        used.insert(m.Letter);
        if (ours.contains(m.Control)) ourLetters.insert(m.Letter);
    }
    for (const Mnemonic& m : MnemonicsOf(dialog)) {
        if (ours.contains(m.Control) || !ourLetters.contains(m.Letter)) continue;
        const QString moved = WithFreeLetter(TextOf(m.Control, 0), used);
        used.insert(LetterOf(moved));
        if (auto* button = qobject_cast<QAbstractButton*>(m.Control))
            button->setText(moved);
        else if (auto* label = qobject_cast<QLabel*>(m.Control))
            label->setText(moved);
        else if (auto* group = qobject_cast<QGroupBox*>(m.Control))
            group->setTitle(moved);
    }
}

void SetHelpContext(QWidget& dialog, unsigned context) {
    dialog.setProperty("helpContext", context);
}

unsigned HelpContextOf(const QWidget* window) {
    return window ? window->property("helpContext").toUInt() : 0;
}

QWidget* DialogControl(const QDialog& dialog, int id) {
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (w->property("ctlId").toInt() == id) return w;
    return nullptr;
}

QDialogButtonBox* OkCancelHelp(QDialog* dialog, const std::function<void()>& help) {
    auto* box = new QDialogButtonBox;
    Tag(box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), ids::IdOk)
        ->setDefault(true);
    Tag(box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), ids::IdCancel);
    QPushButton* helpButton = Tag(
        box->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole), ids::CtlHelpButton);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(helpButton, &QPushButton::clicked, dialog, help);
    return box;
}

QDialogButtonBox* StandardButtons(QDialog* dialog) {
    return OkCancelHelp(dialog,
                        [dialog] { WinHelp(dialog, HelpCommand::Context, HelpContextOf(dialog)); });
}
