// The pictures of the toolbars' buttons, drawn at twice their size of 16 x 15 so that they
// stay sharp on screens that scale. The main window's strip: find, sort, copy list, open file,
// delete entry, clear list, context help, browse directories, exit. FileView's: cut, copy,
// paste, undo, context help, save, print, find next, open in editor. Their ink, paper and colours
// come from the palette. Also Vaskor's application icon, from the pictures the build renders.
#include <functional>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "platform/qt/colours.h"
#include "platform/qt/toolbar.h"
#include "vaskor_ids.h"

namespace {

using Picture = std::function<void(QPainter&)>;

// The colours of the strip being drawn, from its palette: ink and paper are the button's text
// and the fields' base; blue and red, drawn straight onto the button, are made readable on it.
struct Colours {
    QColor Ink, Paper, Gray, Blue, Red;
    QColor Folder{224, 184, 64}, Glass{160, 208, 240};
};
Colours C;

void TakeColours(const QPalette& palette) {
    const QColor button = palette.color(QPalette::Button);
    C.Ink = palette.color(QPalette::ButtonText);
    C.Paper = palette.color(QPalette::Base);
    C.Gray = QColor((C.Ink.red() + C.Paper.red()) / 2, (C.Ink.green() + C.Paper.green()) / 2,
                    (C.Ink.blue() + C.Paper.blue()) / 2);
    // Non-text pictures need 3:1 against what they stand on.
    C.Blue = Readable(QColor(0, 0, 160), button, 3.0);
    C.Red = Readable(QColor(192, 0, 0), button, 3.0);
}

void Page(QPainter& p, int x, int y, int w, int h) {
    p.setPen(QPen(C.Ink, 1));
    p.setBrush(C.Paper);
    p.drawRect(QRectF(x + 0.5, y + 0.5, w, h));
}

void Lines(QPainter& p, int x, int y, int w, int count) {
    p.setPen(QPen(C.Gray, 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + 2.5 * i + 0.5), QPointF(x + w, y + 2.5 * i + 0.5));
}

void Magnifier(QPainter& p) {
    Page(p, 1, 1, 9, 12);
    Lines(p, 3, 4, 5, 3);
    p.setPen(QPen(C.Ink, 1.6));
    p.setBrush(C.Glass);
    p.drawEllipse(QPointF(9.5, 7.5), 3.2, 3.2);
    p.setPen(QPen(C.Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.8, 9.8), QPointF(14.8, 13.2));
}

void Sort(QPainter& p) {
    QFont f = p.font();
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(C.Blue);
    p.drawText(QRectF(0, 0, 9, 8), Qt::AlignCenter, QStringLiteral("A"));
    p.drawText(QRectF(0, 7, 9, 8), Qt::AlignCenter, QStringLiteral("Z"));
    p.setPen(QPen(C.Ink, 1.2));
    p.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 13));
    p.setBrush(C.Ink);
    p.drawPolygon(QPolygonF({QPointF(9.8, 10), QPointF(15.2, 10), QPointF(12.5, 14)}));
}

void Clipboard(QPainter& p) {
    p.setPen(QPen(C.Ink, 1));
    p.setBrush(QColor(176, 128, 64));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(C.Gray);
    p.drawRect(QRectF(4.5, 1.5, 4, 2));
}

void CopyList(QPainter& p) {
    Clipboard(p);
    Page(p, 6, 5, 9, 9);
    Lines(p, 8, 7.5, 5, 3);
}

void OpenFile(QPainter& p) {
    Page(p, 5, 1, 9, 11);
    Lines(p, 7, 4, 5, 3);
    p.setPen(QPen(C.Ink, 1));
    p.setBrush(C.Folder);
    p.drawPolygon(QPolygonF({QPointF(0.5, 6.5), QPointF(4.5, 6.5), QPointF(5.5, 7.5),
                             QPointF(10.5, 7.5), QPointF(10.5, 14.5), QPointF(0.5, 14.5)}));
    p.setBrush(C.Folder.lighter(120));
    p.drawPolygon(QPolygonF(
        {QPointF(2.5, 9.5), QPointF(13.5, 9.5), QPointF(10.5, 14.5), QPointF(0.5, 14.5)}));
}

void Cross(QPainter& p, QPointF c, qreal r) {
    p.setPen(QPen(C.Red, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

void DeleteEntry(QPainter& p) {
    Page(p, 1, 1, 10, 12);
    Lines(p, 3, 4, 6, 4);
    Cross(p, QPointF(11.5, 10.5), 2.8);
}

void ClearList(QPainter& p) {
    Page(p, 1, 1, 12, 13);
    p.setPen(QPen(C.Ink, 1));
    p.setBrush(QColor(232, 120, 160));
    p.drawPolygon(QPolygonF({QPointF(5, 12), QPointF(11, 4), QPointF(15, 7), QPointF(9, 14.5)}));
    p.setBrush(C.Glass);
    p.drawPolygon(
        QPolygonF({QPointF(5, 12), QPointF(8, 8.5), QPointF(12, 11.5), QPointF(9, 14.5)}));
}

void ContextHelp(QPainter& p) {
    p.setPen(QPen(C.Ink, 0.8));
    p.setBrush(C.Paper);
    p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(1, 12), QPointF(3.6, 9.6), QPointF(5.6, 14),
                             QPointF(7.2, 13.2), QPointF(5.2, 9), QPointF(8.6, 9)}));
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(C.Blue);
    p.drawText(QRectF(8, 0, 8, 12), Qt::AlignCenter, QStringLiteral("?"));
}

void Folder(QPainter& p, qreal x, qreal y) {
    p.setPen(QPen(C.Ink, 0.8));
    p.setBrush(C.Folder);
    p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + 2.5, y), QPointF(x + 3.5, y + 1),
                             QPointF(x + 7, y + 1), QPointF(x + 7, y + 5), QPointF(x, y + 5)}));
}

void BrowseDirectories(QPainter& p) {
    Folder(p, 0.5, 0.5);
    p.setPen(QPen(C.Ink, 0.8, Qt::DotLine));
    p.drawLine(QPointF(2.5, 5.5), QPointF(2.5, 12));
    p.drawLine(QPointF(2.5, 8.5), QPointF(7, 8.5));
    p.drawLine(QPointF(2.5, 12), QPointF(7, 12));
    Folder(p, 7.5, 6);
    Folder(p, 7.5, 9.8);
}

void Exit(QPainter& p) {
    p.setPen(QPen(C.Ink, 1));
    p.setBrush(QColor(176, 128, 64));
    p.drawRect(QRectF(2.5, 1.5, 8, 13));
    p.setBrush(C.Ink);
    p.drawEllipse(QPointF(8.5, 8), 0.8, 0.8);
    p.setPen(QPen(C.Red, 1.6));
    p.drawLine(QPointF(11, 8), QPointF(15, 8));
    p.drawLine(QPointF(13, 6), QPointF(15, 8));
    p.drawLine(QPointF(13, 10), QPointF(15, 8));
}

// FileView's buttons.
void Cut(QPainter& p) {
    p.setPen(QPen(C.Ink, 1.2));
    p.drawLine(QPointF(5, 1), QPointF(10, 9.5));
    p.drawLine(QPointF(11, 1), QPointF(6, 9.5));
    p.setPen(QPen(C.Red, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 11.5), 2.4, 2.4);
    p.drawEllipse(QPointF(11.5, 11.5), 2.4, 2.4);
}

void Copy(QPainter& p) {
    Page(p, 1, 1, 8, 10);
    Lines(p, 3, 4, 4, 3);
    Page(p, 6, 4, 8, 10);
    Lines(p, 8, 7, 4, 3);
}

void Paste(QPainter& p) {
    Clipboard(p);
    Page(p, 7, 6, 8, 8);
    Lines(p, 9, 8.5, 4, 3);
}

void Undo(QPainter& p) {
    QPainterPath arc;
    arc.moveTo(4, 6);
    arc.cubicTo(7, 2, 14, 3, 13.5, 9);
    arc.cubicTo(13, 12.5, 9, 13.5, 6.5, 12.5);
    p.setPen(QPen(C.Blue, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(C.Blue);
    p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(7, 4.5), QPointF(2.5, 9)}));
}

void Save(QPainter& p) {
    p.setPen(QPen(C.Ink, 1));
    p.setBrush(QColor(64, 64, 160));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(C.Paper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(C.Gray);
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setBrush(C.Ink);
    p.drawRect(QRectF(9, 2.5, 1.5, 3));
}

void Print(QPainter& p) {
    Page(p, 4, 1, 8, 6);
    p.setPen(QPen(C.Ink, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(C.Paper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QPen(QColor(0, 160, 0), 1.4));
    p.drawPoint(QPointF(12.5, 8.5));
}

void FindNext(QPainter& p) {
    p.setPen(QPen(C.Ink, 1.6));
    p.setBrush(C.Glass);
    p.drawEllipse(QPointF(6, 6), 4, 4);
    p.setPen(QPen(C.Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 9), QPointF(12, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(C.Red);
    p.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(15.5, 4), QPointF(11, 7)}));
}

// A page with a pencil across it: the file opened in an editor.
void OpenInEditor(QPainter& p) {
    Page(p, 1, 1, 9, 12);
    Lines(p, 3, 4, 5, 3);
    p.setPen(QPen(C.Ink, 0.8));
    p.setBrush(C.Folder);
    p.drawPolygon(QPolygonF({QPointF(7, 13.5), QPointF(8, 10.5), QPointF(14, 4.5), QPointF(15.5, 6),
                             QPointF(9.5, 12)}));
    p.setBrush(C.Red);
    p.drawPolygon(
        QPolygonF({QPointF(14, 4.5), QPointF(15, 3.5), QPointF(16.5, 5), QPointF(15.5, 6)}));
}

QPixmap Strip(const QPalette& palette, std::initializer_list<Picture> pictures) {
    TakeColours(palette);
    constexpr int kScale = 2;
    QPixmap strip(16 * kScale * static_cast<int>(pictures.size()), 15 * kScale);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    int index = 0;
    for (const Picture& draw : pictures) {
        p.save();
        p.scale(kScale, kScale);
        p.translate(16 * index++, 0);
        draw(p);
        p.restore();
    }
    p.end();
    strip.setDevicePixelRatio(kScale);
    return strip;
}

}  // namespace

QPixmap ToolbarStrip(int bitmapId, const QPalette& palette) {
    if (bitmapId == ids::BmpMainToolbar)
        return Strip(palette, {Magnifier, Sort, CopyList, OpenFile, DeleteEntry, ClearList,
                               ContextHelp, BrowseDirectories, Exit});
    if (bitmapId == ids::BmpFileViewToolbar)
        return Strip(palette,
                     {Cut, Copy, Paste, Undo, ContextHelp, Save, Print, FindNext, OpenInEditor});
    return QPixmap();
}

QPixmap ToolbarStrip(int bitmapId) {
    return ToolbarStrip(bitmapId, QGuiApplication::palette());
}

QIcon VaskorIcon() {
    // The pictures rendered at build time from resources/icons/vaskor.svg, as installed.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/vaskor.png").arg(size), QSize(size, size));
    return icon;
}
