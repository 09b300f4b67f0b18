#pragma once

#include <QColor>

// Colours that stay readable on whatever background a palette gives: a dark theme
// turns a colour chosen for a white list into one that can hardly be seen.
namespace ReadableColour {

// The contrast that text and the outlines of small marks need to be read.
inline constexpr double minimumContrast = 4.5;

// Relative luminance, 0 for black to 1 for white, of the sRGB colour.
double luminance(const QColor &colour);
// From 1 (the same luminance) to 21 (black on white), whichever colour is lighter.
double contrastRatio(const QColor &first, const QColor &second);
// `wanted` itself when it stands out enough from `background`, otherwise the colour of
// the same hue and saturation lightened or darkened just enough to.
QColor on(const QColor &background, const QColor &wanted, double ratio = minimumContrast);

} // namespace ReadableColour
