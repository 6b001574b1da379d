/*
 * Checks the kit's text, stack, switch and button controls by laying each out and reading back its
 * geometry, its rendered pixels and its accessibility data. The text cases build their expected
 * lines from the same QFontMetricsF the text uses, so they hold for whatever font is installed.
 * The stack cases compare measured gaps with the stack's spacing and spacer. The switch and button
 * cases render over plain black or white and compare sampled pixels with palette colours
 * composited over that background. Every test builds its widgets fresh and lays a control out
 * before it is measured or rendered.
 */
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelStack.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"

#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>

using namespace MurvelUI;
using namespace KitTest;

namespace {

// A text that keeps its words whole breaks only between them; a word wider than the line takes a
// line of its own, elided there. Without it a line breaks inside the word that does not fit.
TEST(MurvelText, KeepsItsWordsWholeWhenAskedAndElidesOnlyAWordWiderThanTheLine) {
    // Three words, so the only whole-word break points are the two spaces.
    const QString words = QStringLiteral("Wednesday February 29");
    // The metrics come from a default MurvelText's font, so each expected width and height matches
    // what the text under test measures.
    const QFontMetricsF metrics(MurvelText().font());
    // The width is rounded up so that a line laid out at widthOf(x) still fits x. For example, an
    // advance of 70.2 gives 71.
    const auto widthOf = [&](const char* text) { return int(std::ceil(metrics.horizontalAdvance(QString::fromUtf8(text)))); };
    // Expected elided words come from Qt's own ElideRight at the same width, so they match the
    // text's elision exactly.
    const auto elided = [&](const char* word, int width) {
        return metrics.elidedText(QString::fromUtf8(word), Qt::ElideRight, width);
    };
    // This is the width of the longest word. At exactly this width "Wednesday" must still take a
    // line of its own unbroken.
    const int wordWide = widthOf("Wednesday");
    // This width is narrower than both "Wednesday" and "February", so each of those is elided on
    // its own line, while "29" is expected to fit unchanged.
    const int narrow = widthOf("Febr");
    // Each case gives a layout width, whether words are kept whole, and the lines expected at that
    // width.
    const struct {
        const char* name;
        int width;
        bool whole;
        QStringList lines;
    } cases[] = {
        {"all on one line", widthOf("Wednesday February 29"), true, {words}},
        {"as wide as the longest word", wordWide, true,
         metrics.horizontalAdvance(QStringLiteral("February 29")) <= wordWide
             ? QStringList{"Wednesday", "February 29"}
             : QStringList{"Wednesday", "February", "29"}},
        {"narrower than two of the words", narrow, true,
         {elided("Wednesday", narrow), elided("February", narrow), "29"}},
    };
    // For each case, the visible lines, the line count and the height must all agree, and no line
    // may run past the width.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MurvelText text(words);
        text.setKeepsWordsWhole(c.whole);
        EXPECT_EQ(text.visibleLines(c.width), c.lines);
        EXPECT_EQ(text.lineCount(c.width), c.lines.size());
        // The height is the line count times the font's line height, rounded up. For example, 3
        // lines of 16.5 give ceil(49.5) = 50.
        EXPECT_EQ(text.heightForWidth(c.width), int(std::ceil(c.lines.size() * metrics.height())));
        // This confirms that the elided lines really fit inside the width.
        for (const QString& line : text.visibleLines(c.width))
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
    }
    // Without it, the narrow line breaks inside "Wednesday" and shows no ellipsis.
    MurvelText broken(words);
    // Here words are not kept whole (the default), at the same narrow width.
    const QStringList lines = broken.visibleLines(narrow);
    // More lines than the three of the whole-word case, because "Wednesday" alone is split over at
    // least two.
    EXPECT_GT(lines.size(), 3);
    // The first line is a prefix of "Wednesday", which shows the break falls inside the word.
    EXPECT_TRUE(QStringLiteral("Wednesday").startsWith(lines.front()));
    // U+2026 is the ellipsis character. Breaking inside words leaves nothing to elide.
    EXPECT_FALSE(lines.join(QString()).contains(QChar(0x2026)));
}

// A row of two texts apart by a spacer: stacked where a word would break, its lines are a spacer
// and two spacings apart, or one spacing where the row drops its spacers; side by side, the
// spacer still pushes the second text to the trailing end.
TEST(MurvelStackLayout, AStackedRowDropsItsSpacersOnlyWhereAsked) {
    // In each case, drops feeds setDropsSpacersWhenStacked, and narrow lays the row out one pixel
    // short of its unbroken width.
    const struct {
        const char* name;
        bool drops;
        bool narrow;
        int gap; // between the lines when stacked
    } cases[] = {
        {"stacked, keeping the spacer", false, true, 12 + 8 + 12},
        {"stacked, dropping the spacer", true, true, 12},
        {"side by side, keeping the spacer", false, false, 0},
        {"side by side, dropping it when stacked", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stack spacing of 12 here is the spacing counted in each case's gap.
        MurvelStack row(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center);
        // With this on, a width below unbrokenWidth stacks the texts instead of breaking their
        // words.
        row.stack()->setStacksWhenWordsBreak(true);
        row.stack()->setDropsSpacersWhenStacked(c.drops);
        auto* first = new MurvelText(QStringLiteral("Back"));
        auto* second = new MurvelText(QStringLiteral("February 29"));
        row.stack()->addWidget(first, {});
        row.stack()->addSpacer(8);
        row.stack()->addWidget(second, {});
        // The extra 100 pixels give slack that only the spacer can absorb, which makes the
        // trailing-end check meaningful.
        const int wide = row.stack()->unbrokenWidth() + 100;
        // unbrokenWidth - 1 is the widest width that still forces the row to stack.
        KitTest::layOut(row, c.narrow ? row.stack()->unbrokenWidth() - 1 : wide);
        if (c.narrow) {
            // QRect::bottom is inclusive, hence the +1. A text 20 tall at y 0 has bottom 19, so
            // the next top is 20 + gap.
            EXPECT_EQ(second->geometry().top() - (first->geometry().bottom() + 1), c.gap);
            // When stacked, the second text starts at the leading edge rather than after the
            // first.
            EXPECT_EQ(second->geometry().left(), 0);
            // The row's height is exactly both texts plus the gap, so nothing else adds space.
            EXPECT_EQ(row.height(), first->height() + c.gap + second->height());
        } else {
            EXPECT_EQ(second->geometry().top(), first->geometry().top());
            // right() + 1 is the exclusive right edge. It equals the row's width only when the
            // spacer pushes the text fully to the end.
            EXPECT_EQ(second->geometry().right() + 1, wide) << "at the trailing end";
        }
    }
}

TEST(MurvelSwitch, TrackShowsTheTintWhileOnAndTheKnobMoves) {
    // The tint holds one colour per scheme, and resolve(scheme) picks the one in effect.
    const MurvelColor tint(QColor(15, 138, 125), QColor(72, 200, 182));
    for (MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark}) {
        MurvelSwitch control;
        control.setTint(tint);
        // The switch is laid out at its own size hint, which is the regular 38 by 22.
        layOut(control, control.sizeHint().width(), scheme);
        EXPECT_EQ(control.size(), QSize(38, 22));
        const QColor background = scheme == MurvelColorScheme::dark ? Qt::black : Qt::white;
        // The same control is rendered before and after setChecked, so only the state differs
        // between the two images.
        const QImage off = render(control, background);
        control.setChecked(true);
        const QImage on = render(control, background);
        SCOPED_TRACE(nameOf(scheme));
        // Off: the neutral track on the right, the white knob on the left; on: the other way round.
        EXPECT_TRUE(colorNear(
            off.pixelColor(30, 11),
            over(withOpacity(SystemPalette::primary(scheme), scheme == MurvelColorScheme::dark ? 0.16 : 0.1),
                 background)));
        // Point (11, 11) is the centre of the left 22-pixel square, where the knob sits while off.
        EXPECT_TRUE(colorNear(off.pixelColor(11, 11), Qt::white));
        // At x 8 the on track shows the resolved tint, to the left of the knob.
        EXPECT_TRUE(colorNear(on.pixelColor(8, 11), tint.resolve(scheme)));
        // 27 = 38 - 11 is the mirror of x 11, where the knob now sits.
        EXPECT_TRUE(colorNear(on.pixelColor(27, 11), Qt::white));
        // The corner pixel lies outside the rounded end, so the background shows through.
        EXPECT_TRUE(colorNear(on.pixelColor(0, 0), background)) << "a capsule";
    }
}

TEST(MurvelSwitch, FlipsItselfUnlessBoundToAValueHeldElsewhere) {
    MurvelSwitch free;
    free.click();
    EXPECT_TRUE(free.isChecked());

    MurvelSwitch bound;
    QList<bool> requests;
    // Installing a handler turns clicks into requests. Each request is the opposite of the current
    // state, and the switch keeps its state.
    bound.setRequestHandler([&](bool on) { requests.append(on); });
    bound.click();
    EXPECT_FALSE(bound.isChecked()) << "the owner decides";
    EXPECT_EQ(requests, QList<bool>{true});
    // The owner applies the value. The next click then requests false, the inverse of the new
    // state.
    bound.setChecked(true);
    bound.click();
    EXPECT_EQ(requests, (QList<bool>{true, false}));
}

TEST(MurvelSwitch, SizesFollowTheControlSize) {
    const struct {
        MurvelControlSize size;
        QSize expected;
    } cases[] = {
        {MurvelControlSize::small, {32, 18}},
        {MurvelControlSize::regular, {38, 22}},
        {MurvelControlSize::large, {46, 26}},
    };
    for (const auto& c : cases) {
        MurvelSwitch control;
        // Each size sets the hint. The regular size matches the 38 by 22 checked in the render
        // test.
        control.setControlSize(c.size);
        EXPECT_EQ(control.sizeHint(), c.expected);
    }
}

TEST(MurvelButton, BorderedAndGlassFillsAndSizes) {
    for (MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark}) {
        const QColor background = scheme == MurvelColorScheme::dark ? Qt::black : Qt::white;
        MurvelButton bordered(QStringLiteral("Download"));
        // A small bordered button is expected to be 20 tall.
        bordered.setControlSize(MurvelControlSize::small);
        layOut(bordered, bordered.sizeHint().width(), scheme);
        EXPECT_EQ(bordered.height(), 20) << "small";
        // Point (3, 10) sits near the leading end at mid-height, inside the fill. The fill is
        // primary at 0.13 in dark and 0.08 in light, over the background.
        EXPECT_TRUE(colorNear(
            render(bordered, background).pixelColor(3, 10),
            over(withOpacity(SystemPalette::primary(scheme), scheme == MurvelColorScheme::dark ? 0.13 : 0.08),
                 background)));

        MurvelButton glass(QStringLiteral("Brazil"));
        // No control size is set here, so the glass button keeps the regular size and a height of
        // 24.
        glass.setButtonStyle(MurvelButton::Style::glass);
        layOut(glass, glass.sizeHint().width(), scheme);
        EXPECT_EQ(glass.height(), 24) << "regular";
        const QImage image = render(glass, background);
        // The fill is sampled at the horizontal centre, 2 pixels below the top.
        EXPECT_TRUE(colorNear(image.pixelColor(glass.width() / 2, 2),
                              over(SystemPalette::glass(scheme), background)));
        EXPECT_TRUE(colorNear(image.pixelColor(1, 1), background)) << "a capsule";
    }
}

TEST(MurvelButton, DisabledButtonsIgnoreClicksAndDim) {
    MurvelButton button(QStringLiteral("Not now"));
    int clicks = 0;
    // This counts each clicked signal, so a click that is ignored leaves the count at 0.
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    layOut(button, button.sizeHint().width());
    const QImage enabled = render(button, Qt::white);
    button.setEnabled(false);
    // QAbstractButton::click does nothing on a disabled button.
    button.click();
    EXPECT_EQ(clicks, 0);
    const QImage disabled = render(button, Qt::white);
    // At the same point, the dimmed fill over white comes out lighter than the enabled one.
    EXPECT_GT(disabled.pixelColor(3, 12).lightness(), enabled.pixelColor(3, 12).lightness());
    // The button is exposed to assistive tools as a button named by its title.
    EXPECT_EQ(accessible(&button)->role(), QAccessible::Button);
    EXPECT_EQ(accessible(&button)->text(QAccessible::Name), QStringLiteral("Not now"));
}

} // namespace
