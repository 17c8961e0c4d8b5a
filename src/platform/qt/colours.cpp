// Contrast by WCAG 2's relative luminance, and the palette's colours for what Vaskor draws.
#include "platform/qt/colours.h"

#include <cmath>

namespace {

double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb(), y = b.toRgb();
    return QColor::fromRgbF(float(x.redF() + (y.redF() - x.redF()) * t),
                            float(x.greenF() + (y.greenF() - x.greenF()) * t),
                            float(x.blueF() + (y.blueF() - x.blueF()) * t));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& colour, const QColor& background, double ratio) {
    // Against a dark background the colour grows lighter, against a light one darker; every
    // background has at least 4.58:1 against white or black, so the end always reads.
    const QColor end = ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background)
                           ? QColor(Qt::white)
                           : QColor(Qt::black);
    for (int step = 0; step <= 40; ++step) {
        const QColor tried = Mix(colour, end, step / 40.0);
        if (ContrastRatio(tried, background) >= ratio) return tried;
    }
    return end;
}

bool IsDarkPalette(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Window)) <
           Luminance(palette.color(QPalette::WindowText));
}

QColor HitMarkColour(const QPalette& palette) {
    return Readable(QColor(255, 236, 140), palette.color(QPalette::Text), HitMarkContrast);
}

ChangeColours ChangeColoursOf(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    auto tint = [&](const QColor& hue, double strength) {
        return Readable(Mix(base, hue, strength), text, HitMarkContrast);
    };
    const QColor red(220, 40, 40), green(30, 170, 60);
    return {tint(red, 0.12), tint(green, 0.12), tint(red, 0.42), tint(green, 0.42)};
}

QPalette SelectionKeptVisible(QPalette palette) {
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    return palette;
}

QColor SunkenShadow(const QPalette& palette) {
    return palette.color(QPalette::Dark);
}

QColor SunkenLight(const QPalette& palette) {
    return palette.color(QPalette::Light);
}
