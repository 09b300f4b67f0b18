/*
 * Tests ReadableColour, which measures the contrast of two colours by the web accessibility
 * guidelines' ratio. It also moves a wanted text colour just far enough from a background to reach
 * a ratio, 4.5 unless another is given, while keeping the colour's hue. The last test renders a
 * ZrListBox and a RoundIndicator under a light and a dark palette and reads back their pixels. It
 * checks that warning-coloured list text and the indicator's outline both stand out from what they
 * are drawn on.
 */
#include "widgets/readablecolour.h"
#include "widgets/roundindicator.h"
#include "widgets/zrlistbox.h"

#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The device list's warning colour, chosen for a white list.
const QColor warning(0xB3, 0x47, 0x00);

TEST(ReadableColour, MeasuresContrastAsTheWebGuidelinesDo)
{
    // Expected ratios, to two decimals. Black on white gives (1 + 0.05) / (0 + 0.05) = 21, and
    // greys 0x77 and 0x76 fall either side of the 4.5 threshold.
    const struct
    {
        QColor first, second;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {Qt::red, Qt::white, 4.0},
        {QColor(0x00, 0x00, 0xFF), Qt::black, 2.44},
        {warning, Qt::white, 5.51},
    };
    for (const auto &test : cases) {
        EXPECT_NEAR(ReadableColour::contrastRatio(test.first, test.second), test.ratio, 0.01)
            << test.first.name().toStdString() << " on " << test.second.name().toStdString();
        // The ratio must not depend on the order of its two colours.
        EXPECT_DOUBLE_EQ(ReadableColour::contrastRatio(test.first, test.second),
                         ReadableColour::contrastRatio(test.second, test.first));
    }
}

TEST(ReadableColour, EveryColourIsMadeReadableOnEveryBackgroundKeepingItsHue)
{
    // The mid greys leave little room, since neither black nor white reaches a high ratio against
    // them.
    const QColor backgrounds[] = {
        Qt::white,
        QColor(0xEF, 0xEF, 0xEF), // a light window
        QColor(0x2A, 0x2A, 0x2A), // a dark list
        QColor(0x19, 0x19, 0x19),
        Qt::black,
        QColor(0x76, 0x76, 0x76), // mid grey: neither black nor white stands out much
        QColor(0x80, 0x80, 0x80),
        QColor(0x00, 0x00, 0x80), // navy
        QColor(0xFF, 0xFF, 0x00), // yellow
        QColor(0x24, 0x4F, 0x6E), // the keys' unlit blue
        QColor(0x00, 0xFF, 0x00),
    };
    const QColor wanted[] = {warning,
                             Qt::black,
                             Qt::white,
                             QColor(0x00, 0x00, 0xFF),
                             QColor(0x80, 0x80, 0x80),
                             QColor(0x00, 0xFF, 0x40)};
    for (const QColor &background : backgrounds) {
        for (const QColor &colour : wanted) {
            const QColor readable = ReadableColour::on(background, colour);
            const std::string what =
                colour.name().toStdString() + " on " + background.name().toStdString();
            // Every result must reach the default ratio of 4.5.
            EXPECT_GE(ReadableColour::contrastRatio(readable, background), 4.5) << what;
            // A colour that already reads must come back unchanged. Otherwise its hue may move by
            // at most 8 degrees, checked only when both colours have saturation, since a grey has
            // no hue to keep.
            if (ReadableColour::contrastRatio(colour, background) >= 4.5) {
                EXPECT_EQ(readable, colour) << what << " was readable already";
            } else if (colour.hslSaturation() > 0 && readable.hslSaturation() > 0) {
                EXPECT_NEAR(readable.hslHue(), colour.hslHue(), 8) << what;
            }
        }
    }
}

TEST(ReadableColour, AsksForALargerContrastWhenTold)
{
    // Asked for 7.0 against white, pure red must reach it but stay below 7.3, so the colour is
    // moved no further than needed, and its hue of 0 stays.
    const QColor readable = ReadableColour::on(Qt::white, Qt::red, 7.0);
    EXPECT_GE(ReadableColour::contrastRatio(readable, Qt::white), 7.0);
    EXPECT_LT(ReadableColour::contrastRatio(readable, Qt::white), 7.3)
        << "no darker than it needs to be";
    EXPECT_EQ(readable.hslHue(), 0);
}

QPalette lightPalette()
{
    // A light window with a white list base, the background the warning colour was chosen for.
    QPalette palette(QColor(0xEF, 0xEF, 0xEF));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

QPalette darkPalette()
{
    // A dark window and list, where the light theme's colours are not expected to keep their
    // values.
    QPalette palette(QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::white);
    return palette;
}

// The pixel of `area` that stands out most from `background`.
QColor boldestPixel(const QImage &image, const QRect &area, const QColor &background)
{
    // Starting from the background means an area with nothing drawn returns the background, whose
    // ratio with itself is 1. The bounds are inclusive, and the strict comparison keeps the first
    // of equally bold pixels.
    QColor boldest = background;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (ReadableColour::contrastRatio(pixel, background) >
                ReadableColour::contrastRatio(boldest, background))
                boldest = pixel;
        }
    }
    return boldest;
}

TEST(ReadableColour, ListTextAndIndicatorOutlinesStandOutInLightAndDarkPalettes)
{
    const struct
    {
        const char *name;
        QPalette palette;
        // Whether the colours chosen for a light theme stay as they are.
        bool keepsColours;
    } palettes[] = {{"light", lightPalette(), true}, {"dark", darkPalette(), false}};
    for (const auto &test : palettes) {
        // Only cell (0, 0) carries the warning-coloured text, and the model takes ownership of the
        // item.
        QStandardItemModel model(2, 2);
        auto *marked = new QStandardItem(u"IIIIIIII"_s);
        marked->setForeground(warning);
        model.setItem(0, 0, marked);
        ZrListBox list;
        list.setPalette(test.palette);
        // Strokes wide enough to show the pen's own colour between their smoothed edges.
        QFont large = list.font();
        large.setPixelSize(40);
        large.setBold(true);
        list.setFont(large);
        list.verticalHeader()->setDefaultSectionSize(60);
        list.setModel(&model);
        list.resize(400, 200);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        // Only the list's own background behind the cell, no mark of the current cell.
        list.setCurrentIndex({});
        list.clearSelection();
        const QImage picture = list.viewport()->grab().toImage();
        const QColor base = test.palette.color(QPalette::Base);
        const QColor text =
            boldestPixel(picture, list.visualRect(model.index(0, 0)).adjusted(2, 2, -2, -2), base);
        EXPECT_GE(ReadableColour::contrastRatio(text, base), 4.5) << test.name;
        // Under the light palette the warning colour must appear exactly as set; under the dark
        // one it must have been changed.
        EXPECT_EQ(text == warning, test.keepsColours) << test.name;

        RoundIndicator indicator;
        indicator.setPalette(test.palette);
        const QColor window = test.palette.color(QPalette::Window);
        EXPECT_GE(ReadableColour::contrastRatio(indicator.outlineColor(), window), 4.5)
            << test.name;
        // Likewise, the outline is plain black only under the light palette.
        EXPECT_EQ(indicator.outlineColor() == QColor(Qt::black), test.keepsColours) << test.name;
        // The indicator paints no background of its own: it sits on its window's.
        QImage lamp(indicator.size(), QImage::Format_RGB32);
        lamp.fill(window);
        indicator.render(&lamp, {}, {}, QWidget::DrawChildren);
        // A strip one pixel wide at the left edge, rows 9 and 10, must be drawn in the outline
        // colour, to within a ratio of 1.2.
        const QColor edge = boldestPixel(lamp, QRect(0, 9, 1, 2), window);
        EXPECT_LT(ReadableColour::contrastRatio(edge, indicator.outlineColor()), 1.2)
            << test.name << ": the outline's left edge is drawn in the outline colour";
    }
}

} // namespace
