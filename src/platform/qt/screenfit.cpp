// Fitting windows and dialogs to the screens of now.
#include "platform/qt/screenfit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect FirstFrame(QSize wanted, const QRect& available) {
    const QSize most(int(available.width() * FirstSizeShare),
                     int(available.height() * FirstSizeShare));
    QRect frame(QPoint(0, 0), wanted.boundedTo(most));
    frame.moveCenter(available.center());
    return frame;
}

QRect FitOnScreen(const QRect& kept) {
    if (kept.isEmpty()) return kept;
    const QScreen* screen = QGuiApplication::screenAt(kept.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return kept;
    const QRect area = screen->availableGeometry();
    const QSize size = kept.size().boundedTo(area.size());
    const int left = std::clamp(kept.left(), area.left(), area.right() + 1 - size.width());
    const int top = std::clamp(kept.top(), area.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

// Cuts the lines of label that are wider than width. Returns whether one was cut.
bool ElideLines(QLabel& label, int width) {
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())))
        return false;
    const QFontMetrics metrics(label.font());
    QStringList lines = label.text().split(QLatin1Char('\n'));
    bool cut = false;
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) <= width) continue;
        line = metrics.elidedText(line, Qt::ElideMiddle, width);
        cut = true;
    }
    if (!cut) return false;
    label.setToolTip(label.text());
    label.setText(lines.join(QLatin1Char('\n')));
    return true;
}

}  // namespace

void FitDialogToScreen(QWidget& dialog) {
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : &dialog;
    const QRect area = AvailableArea(owner);
    if (area.isEmpty()) return;
    const int most = int(area.width() * 0.9);
    QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) {
        return a->sizeHint().width() > b->sizeHint().width();
    });
    const bool fixed = dialog.minimumSize() == dialog.maximumSize();
    bool cut = false;
    for (QLabel* label : labels) {
        if (dialog.layout()) dialog.layout()->activate();
        if (dialog.sizeHint().width() <= most) break;
        const int around = dialog.sizeHint().width() - label->sizeHint().width();
        cut |= ElideLines(*label, qMax(most - around, 8 * label->fontMetrics().averageCharWidth()));
    }
    if (cut && dialog.layout()) dialog.layout()->activate();
    // A dialog made to its own size keeps to it, now of the cut texts.
    if (fixed && cut) dialog.setFixedSize(dialog.sizeHint().boundedTo(area.size()));
    dialog.setMaximumSize(dialog.maximumSize().boundedTo(area.size()));
    if (dialog.width() > area.width() || dialog.height() > area.height())
        dialog.resize(dialog.size().boundedTo(area.size()));
}
