#include "widgets/readablecolour.h"

#include <cmath>

namespace ReadableColour {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor on(const QColor &background, const QColor &wanted, double ratio)
{
    if (contrastRatio(background, wanted) >= ratio)
        return wanted;
    // Black or white always reaches 4.5 on any background; go toward the one that
    // stands out more.
    const bool darken =
        contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white);
    const QColor hsl = wanted.toHsl();
    // In the 8-bit channels that are painted, so that rounding cannot undo the result.
    const auto withLightness = [&](double lightness) {
        return QColor::fromRgba(
            QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness), hsl.alphaF())
                .rgba());
    };
    // Luminance grows with HSL lightness at a fixed hue and saturation, so halving the
    // interval finds the lightness nearest the wanted one that is readable.
    double readable = darken ? 0.0 : 1.0;
    double unreadable = hsl.lightnessF();
    for (int step = 0; step < 24; ++step) {
        const double middle = (readable + unreadable) / 2;
        if (contrastRatio(background, withLightness(middle)) >= ratio)
            readable = middle;
        else
            unreadable = middle;
    }
    return withLightness(readable);
}

} // namespace ReadableColour
