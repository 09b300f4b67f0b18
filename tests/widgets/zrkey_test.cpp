/*
 * Tests ZrKey, a key widget that keeps its caption in a ConfigStore under its name joined with its
 * index, lights up, and paints its fill and ring from its state. The fixture gives each test a
 * fresh store in a temporary folder. openKey sizes a key before calling open, so open sees the
 * key's final height when it sets the caption size. Other tests cover mouse and keyboard signals,
 * the accessible interface, caption elision with tooltips, and growth under larger fonts.
 */
#include "settings/configstore.h"
#include "widgets/zrkey.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ZrKeyTest : public ::testing::Test
{
protected:
    // initconfig runs before any key is built from the store.
    ZrKeyTest() { config.initconfig(u"vk-2"_s); }

    // A key of the given height, opened as its window would open it.
    std::unique_ptr<ZrKey> openKey(const QString &name, int index, int keyHeight = 22)
    {
        auto key = std::make_unique<ZrKey>(config, name, index);
        key->resize(80, keyHeight);
        key->open();
        return key;
    }

    QImage render(ZrKey &key) const
    {
        QImage image(key.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        key.render(&image);
        return image;
    }

    // folder is declared before config, so it exists when config is built from its path; with the
    // order swapped, config would be built from a folder not yet made.
    QTemporaryDir folder;
    ConfigStore config{folder.path()};
};

TEST_F(ZrKeyTest, OpeningReadsTheStoredCaptionAndRaisesOpen1)
{
    // The caption for name "fmt" at index 3 is stored under "fmt3".
    config.putstring(u"fmt3"_s, u"Atmos"_s);
    ZrKey key(config, u"fmt"_s, 3);
    key.resize(80, 28);
    QSignalSpy opened(&key, &ZrKey::open1);

    // open reads the stored caption, sets the text size from the height and raises open1 once.
    key.open();

    EXPECT_EQ(key.caption(), u"Atmos"_s);
    EXPECT_EQ(key.textsize(), 12) << "28 pixels high draws at 28 * 3 / 7 points";
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(key.settingsKey(), u"fmt3"_s);
}

TEST_F(ZrKeyTest, AKeyOutsideAGroupHasItsOwnSettingsKey)
{
    // Index -1 gives the settings key "kcoms-1", not "kcoms0".
    auto key = openKey(u"kcoms"_s, -1);
    key->setcaption(u"Connect"_s);
    EXPECT_EQ(config.getstring(u"kcoms-1"_s), u"Connect"_s);
    EXPECT_NE(key->settingsKey(), u"kcoms0"_s);
}

TEST_F(ZrKeyTest, SetcaptionStoresOnlyARealChange)
{
    auto key = openKey(u"kbank"_s, 1);
    key->setcaption(u"Bank"_s);
    EXPECT_EQ(config.getstring(u"kbank1"_s), u"Bank"_s);

    // A change only in letter case does not count, so neither the shown nor the stored caption
    // moves.
    key->setcaption(u"BANK"_s);
    EXPECT_EQ(key->caption(), u"Bank"_s);
    EXPECT_EQ(config.getstring(u"kbank1"_s), u"Bank"_s);

    // assignCaption changes only what is shown, never the store.
    key->assignCaption(u"Shown only"_s);
    EXPECT_EQ(key->caption(), u"Shown only"_s);
    EXPECT_EQ(config.getstring(u"kbank1"_s), u"Bank"_s);

    // settagnum stores the tag as text under the same settings key, replacing the caption there.
    key->settagnum(7);
    EXPECT_EQ(key->Tag(), 7);
    EXPECT_EQ(config.getstring(u"kbank1"_s), u"7"_s);
}

TEST_F(ZrKeyTest, StateAndSizeOperations)
{
    auto key = openKey(u"fmt"_s, 0);
    EXPECT_FALSE(key->lit());
    key->setlit(true);
    EXPECT_TRUE(key->lit());
    // Togkey and Togglelit each flip the lit state.
    key->Togkey();
    EXPECT_FALSE(key->lit());
    key->Togglelit();
    EXPECT_TRUE(key->lit());

    // setheight resizes the key and, for 28 pixels, sets a text size of 16.
    key->setheight(28);
    EXPECT_EQ(key->height(), 28);
    EXPECT_EQ(key->textsize(), 16);

    // Colour names match in any case. "blue" is not taken, so the lit colour stays lime.
    key->setcolor(u"RED"_s);
    EXPECT_EQ(key->litcolor(), QColor(0xFF, 0x00, 0x00));
    key->setcolor(u"lime"_s);
    EXPECT_EQ(key->litcolor(), QColor(0x00, 0xFF, 0x00));
    key->setcolor(u"blue"_s);
    EXPECT_EQ(key->litcolor(), QColor(0x00, 0xFF, 0x00));
}

TEST_F(ZrKeyTest, PaintsFillAndRingFromItsState)
{
    auto key = openKey(u"fmt"_s, 0);
    // The fill is sampled 10 pixels in at mid height, the ring at the middle of the top row.
    const QPoint fill(10, key->height() / 2);
    const QPoint ring(key->width() / 2, 0);

    QImage image = render(*key);
    // Unlit and released, the key shows a dark blue fill inside a lighter blue ring.
    EXPECT_EQ(QColor(image.pixel(fill)), QColor(0x24, 0x4F, 0x6E));
    EXPECT_EQ(QColor(image.pixel(ring)), QColor(0x49, 0x83, 0xB1));

    // Lit and held down, the key shows its lit colour 0x00FF40 with a white ring.
    key->setlit(true);
    QTest::mousePress(key.get(), Qt::LeftButton);
    image = render(*key);
    EXPECT_EQ(QColor(image.pixel(fill)), QColor(0x00, 0xFF, 0x40));
    EXPECT_EQ(QColor(image.pixel(ring)), QColor(0xFF, 0xFF, 0xFF));
    QTest::mouseRelease(key.get(), Qt::LeftButton);
}

TEST_F(ZrKeyTest, TheKeyboardFocusShowsAsADottedMarkInTheCaptionsColour)
{
    QWidget window;
    auto *key = new ZrKey(config, u"fmt"_s, 0, &window);
    auto *other = new ZrKey(config, u"fmt"_s, 1, &window);
    key->setGeometry(0, 0, 80, 24);
    other->setGeometry(0, 30, 80, 24);
    key->open();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window is made active so that setFocus gives the key real keyboard focus.
    QApplication::setActiveWindow(&window);
    const QPoint mark(key->width() / 2, 4);

    other->setFocus();
    // Without focus, the mark's row shows the plain unlit fill.
    EXPECT_EQ(QColor(key->grab().toImage().pixel(mark)), QColor(0x24, 0x4F, 0x6E));
    key->setFocus();
    ASSERT_TRUE(key->hasFocus());
    int markPixels = 0;
    const QImage focused = key->grab().toImage();
    // Counts white pixels along row 4, leaving 6 pixels out at each end.
    for (int x = 6; x < key->width() - 6; ++x)
        markPixels += QColor(focused.pixel(x, 4)) == QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(markPixels, 10) << "a dotted white line along the top";
    EXPECT_LT(markPixels, key->width() - 12) << "dotted, not solid";
}

TEST_F(ZrKeyTest, CaptionIsCentredOnItsBaseline)
{
    const struct
    {
        int width, height, textWidth, textSize;
        QPoint origin;
    } cases[] = {
        {80, 22, 30, 9, {25, 13}},
        {81, 22, 30, 9, {25, 13}},
        {80, 28, 20, 12, {30, 17}},
        {20, 22, 40, 9, {-10, 13}},
    };
    // The caption is centred across the width with integer division, so widths 80 and 81 both give
    // x = 25 for 30-pixel text. Text wider than the key starts left of it, at -10. The baseline
    // depends only on height and text size: 13 for 22 and 9, and 17 for 28 and 12.
    for (const auto &testCase : cases)
        EXPECT_EQ(ZrKey::captionOrigin(testCase.width, testCase.height, testCase.textWidth,
                                       testCase.textSize),
                  testCase.origin);
}

// The caption's size is in pixels, the key's own unit: in points it would outgrow the
// key wherever a point is more than a pixel.
TEST_F(ZrKeyTest, TheCaptionIsAsTallAsItsSizeInPixelsAndStaysInsideTheKey)
{
    for (const int keyHeight : {22, 28, 42}) {
        auto key = openKey(u"fmt"_s, 0, keyHeight);
        key->assignCaption(u"Hg"_s);
        // Without the window's light background in the corners.
        QImage image(key->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        key->render(&image, {}, {}, QWidget::DrawChildren);
        // top and bottom start beyond the image, so the first bright pixel sets both.
        int top = keyHeight;
        int bottom = -1;
        for (int y = 0; y < keyHeight; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The unlit caption is white; fill and ring are dark blue.
                if (QColor(image.pixel(x, y)).lightness() > 200) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // The caption's rows must number between two thirds of textsize and textsize plus one. At
        // least two rows must stay clear at the top and at the bottom.
        const int rows = bottom - top + 1;
        EXPECT_LE(rows, key->textsize() + 1) << keyHeight << " pixels high";
        EXPECT_GE(rows, key->textsize() * 2 / 3) << keyHeight << " pixels high";
        EXPECT_GE(top, 2) << keyHeight << " pixels high";
        EXPECT_LE(bottom, keyHeight - 3) << keyHeight << " pixels high";
    }
}

TEST_F(ZrKeyTest, ALargerFontMakesALargerKeyThatHoldsItsWholeCaption)
{
    // For each window font size, the key is sized to its own hint. It must keep a caption at least
    // that many pixels high, shown whole, on a key no lower than smallestHeight.
    for (const int fontPixels : {10, 12, 16, 18, 24}) {
        QWidget window;
        QFont font = window.font();
        font.setPixelSize(fontPixels);
        window.setFont(font);
        ZrKey key(config, u"kbank"_s, 1, &window);
        key.open();
        key.setcaption(u"16 Channel Bank"_s);
        key.resize(key.sizeHint());
        window.show();

        EXPECT_GE(key.height(), ZrKey::smallestHeight) << fontPixels;
        EXPECT_GE(key.textsize(), fontPixels)
            << fontPixels << ": the caption reads as large as the window's text";
        EXPECT_EQ(key.shownCaption(), key.caption()) << fontPixels;
        EXPECT_LE(key.minimumSizeHint().width(), key.sizeHint().width()) << fontPixels;
    }
}

TEST_F(ZrKeyTest, MouseRaisesItsEventsInOrder)
{
    auto key = openKey(u"fmt"_s, 2);
    QStringList events;
    QObject::connect(key.get(), &ZrKey::mousedown1, [&](bool contextual) {
        events.append(contextual ? u"down contextual"_s : u"down"_s);
    });
    QObject::connect(key.get(), &ZrKey::action, [&] { events.append(u"action"_s); });
    QObject::connect(key.get(), &ZrKey::mouseup1,
                     [&](int x, int y) { events.append(u"up %1,%2"_s.arg(x).arg(y)); });

    // The right button acts too: it raises mousedown1 with true, then action, then mouseup1 at the
    // release point, and kdown holds only while the button is down.
    QTest::mousePress(key.get(), Qt::RightButton, {}, QPoint(5, 6));
    EXPECT_TRUE(key->kdown());
    QTest::mouseRelease(key.get(), Qt::RightButton, {}, QPoint(5, 6));
    EXPECT_FALSE(key->kdown());
    // A release far outside the key still acts.
    QTest::mousePress(key.get(), Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(key.get(), Qt::LeftButton, {}, QPoint(300, 90));

    EXPECT_EQ(events, (QStringList{u"down contextual"_s, u"action"_s, u"up 5,6"_s, u"down"_s,
                                   u"action"_s, u"up 300,90"_s}));
}

TEST_F(ZrKeyTest, WorksFromTheKeyboardAndAssistiveTechnology)
{
    auto key = openKey(u"fmt"_s, 1);
    key->setcaption(u"Stereo"_s);
    QSignalSpy actions(key.get(), &ZrKey::action);

    // Space and Return act, while other keys do not.
    QTest::keyClick(key.get(), Qt::Key_Space);
    QTest::keyClick(key.get(), Qt::Key_Return);
    QTest::keyClick(key.get(), Qt::Key_A);
    EXPECT_EQ(actions.count(), 2);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(key.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Stereo"_s);
    EXPECT_TRUE(accessible->state().focusable);
    QAccessibleActionInterface *actionInterface = accessible->actionInterface();
    ASSERT_NE(actionInterface, nullptr);
    EXPECT_TRUE(actionInterface->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The accessible press action goes through the same action signal, making a third.
    actionInterface->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(actions.count(), 3);
}

TEST_F(ZrKeyTest, InAGroupAKeyIsAnnouncedByItsCaptionAndReportsWhetherItIsLit)
{
    QGroupBox group(u"Track Format             "_s);
    // Inside a group box the key reports itself as checkable, and its checked state follows lit.
    auto *key = new ZrKey(config, u"fmt"_s, 2, &group);
    key->resize(80, 22);
    key->open();
    key->assignCaption(u"5.1"_s);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(key);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"5.1"_s);
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_FALSE(accessible->state().checked);
    key->setlit(true);
    EXPECT_TRUE(accessible->state().checked);
    key->setlit(false);
    EXPECT_FALSE(accessible->state().checked);
}

TEST_F(ZrKeyTest, ALongCaptionIsElidedAtTheEndAndShownWholeElsewhere)
{
    auto key = openKey(u"fmt"_s, 3);
    key->setHelpTag(u"Select format, Right Click to name"_s);
    EXPECT_EQ(key->toolTip(), u"Select format, Right Click to name"_s);

    const QString longName = u"Immersive 7.1.4 Bed with Heights"_s;
    // At 80 pixels wide the caption does not fit. The shown text is a prefix of it ending in an
    // ellipsis, while the tooltip, accessible name and stored caption keep the whole text.
    key->assignCaption(longName);
    EXPECT_TRUE(key->shownCaption().endsWith(QChar(0x2026))) << key->shownCaption().toStdString();
    EXPECT_TRUE(longName.startsWith(key->shownCaption().chopped(1)));
    EXPECT_TRUE(key->toolTip().contains(longName));
    EXPECT_TRUE(key->toolTip().contains(u"Right Click to name"_s));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(key.get())->text(QAccessible::Name), longName);
    EXPECT_EQ(key->caption(), longName);

    // Room enough: the caption shows whole again, and the help alone is the tip.
    key->show();
    key->resize(600, 22);
    EXPECT_EQ(key->shownCaption(), longName);
    EXPECT_EQ(key->toolTip(), u"Select format, Right Click to name"_s);
}

TEST_F(ZrKeyTest, AStoredCaptionThatLooksLikeMarkupShowsInTheTipAsWritten)
{
    const QString caption = u"<img src=\"x\"> <b>Immersive</b> 7.1.4 & Heights"_s;
    config.putstring(u"fmt3"_s, caption);
    for (const QString &helpTag : {QString(), u"Select format, Right Click to name"_s}) {
        auto key = openKey(u"fmt"_s, 3);
        key->setHelpTag(helpTag);
        ASSERT_NE(key->shownCaption(), caption) << "the caption is too long for the key";
        // The tip is parsed as rich text, and its plain text must equal the caption as written,
        // followed by the help on a new line when there is any. The caption's tags and ampersand
        // must therefore be escaped, not rendered.
        QTextDocument tip;
        tip.setHtml(key->toolTip());
        EXPECT_EQ(tip.toPlainText(), helpTag.isEmpty() ? caption : caption + u'\n' + helpTag);
    }
}

} // namespace
