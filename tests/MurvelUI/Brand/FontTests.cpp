/*
 * Tests MurvelUI's font roles and text styles: the ordered role list, each role's style, weight
 * and pixel size, how style sizes grow across type sizes, and the pinned test family with its
 * equal-width digits. applyFont and limitTypeSize are then checked on live widgets. A widget's
 * font follows the type size of its window's MurvelEnvironment, and follows again when the widget
 * moves to another window. A limit caps the size for everything inside the limited widget, while a
 * smaller window size still applies below the limit.
 */
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"

#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

using namespace MurvelUI;

namespace {

TEST(MurvelFont, ListsItsFourteenRolesInOrder) {
    const MurvelFont expected[] = {
        MurvelFont::title,           MurvelFont::text,
        MurvelFont::textSemibold,    MurvelFont::support,
        MurvelFont::supportSemibold, MurvelFont::heading,
        MurvelFont::welcomeTitle,    MurvelFont::mark,
        MurvelFont::detail,          MurvelFont::detailSemibold,
        MurvelFont::keyCap,          MurvelFont::versionLine,
        MurvelFont::footerSymbol,    MurvelFont::readout,
    };
    // Checked first, so the index loop below never reads past expected.
    ASSERT_EQ(allMurvelFonts.size(), std::size(expected));
    for (std::size_t i = 0; i < allMurvelFonts.size(); ++i)
        EXPECT_EQ(allMurvelFonts[i], expected[i]) << i;
}

TEST(MurvelFont, EachRoleHasItsStyleWeightAndSize) {
    const struct {
        MurvelFont role;
        MurvelTextStyle style;
        int weight;
        int pixels; // at the default text size
    } cases[] = {
        {MurvelFont::title, MurvelTextStyle::largeTitle, QFont::Bold, 26},
        {MurvelFont::text, MurvelTextStyle::title2, QFont::Normal, 17},
        {MurvelFont::textSemibold, MurvelTextStyle::title2, QFont::DemiBold, 17},
        {MurvelFont::support, MurvelTextStyle::title3, QFont::Normal, 15},
        {MurvelFont::supportSemibold, MurvelTextStyle::title3, QFont::DemiBold, 15},
        {MurvelFont::heading, MurvelTextStyle::headline, QFont::Bold, 13},
        {MurvelFont::welcomeTitle, MurvelTextStyle::title2, QFont::Bold, 17},
        {MurvelFont::mark, MurvelTextStyle::title2, QFont::Normal, 17},
        {MurvelFont::detail, MurvelTextStyle::callout, QFont::Normal, 12},
        {MurvelFont::detailSemibold, MurvelTextStyle::callout, QFont::DemiBold, 12},
        {MurvelFont::keyCap, MurvelTextStyle::callout, QFont::DemiBold, 12},
        {MurvelFont::versionLine, MurvelTextStyle::caption, QFont::Normal, 10},
        {MurvelFont::footerSymbol, MurvelTextStyle::title3, QFont::Normal, 15},
        {MurvelFont::readout, MurvelTextStyle::title, QFont::DemiBold, 22},
    };
    for (const auto& c : cases) {
        // fontFor without a type size gives these default sizes, the same as the large type size
        // the ApplyFont tests rely on.
        const QFont font = fontFor(c.role);
        EXPECT_EQ(textStyleOf(c.role), c.style) << int(c.role);
        EXPECT_EQ(font.weight(), c.weight) << int(c.role);
        EXPECT_EQ(font.pixelSize(), c.pixels) << int(c.role);
        // Every role shares the one kit family.
        EXPECT_EQ(font.family(), kitFontFamily());
    }
}

TEST(MurvelTextStyle, SizesGrowWithTheTextSize) {
    // Walks every style by number up to caption2, which needs the styles numbered from 0 with no
    // gaps.
    for (int style = 0; style <= int(MurvelTextStyle::caption2); ++style) {
        // Starting at 0, each size must be no smaller than the one before it, in allTypeSizes
        // order.
        int previous = 0;
        for (MurvelTypeSize size : allTypeSizes) {
            const int pixels = textStylePixelSize(MurvelTextStyle(style), size);
            EXPECT_GE(pixels, previous) << "style " << style << " size " << int(size);
            previous = pixels;
        }
        // The accessibility sizes must really enlarge: accessibility5 is strictly above xxxLarge
        // for every style.
        EXPECT_GT(textStylePixelSize(MurvelTextStyle(style), MurvelTypeSize::accessibility5),
                  textStylePixelSize(MurvelTextStyle(style), MurvelTypeSize::xxxLarge))
            << "style " << style;
    }
    // Callout, 12 pixels at the default size, reaches 38 at accessibility5.
    EXPECT_EQ(textStylePixelSize(MurvelTextStyle::callout, MurvelTypeSize::accessibility5), 38);
    EXPECT_FALSE(isAccessibilitySize(MurvelTypeSize::xxxLarge));
    EXPECT_TRUE(isAccessibilitySize(MurvelTypeSize::accessibility1));
}

TEST(MurvelTextStyle, TestsPinAnInstalledFamily) {
    EXPECT_EQ(kitFontFamily(), QStringLiteral("DejaVu Sans"));
    // QFontInfo reports the family actually resolved, so this fails when the family is not
    // installed, not only when it is not asked for.
    EXPECT_EQ(QFontInfo(fontFor(MurvelFont::detail)).family(), QStringLiteral("DejaVu Sans"));
}

TEST(MurvelTextStyle, ReadoutDigitsShareOneWidth) {
    // Qt 6.4 cannot ask for tabular figures, so the readout relies on the family's own.
    const QFontMetricsF metrics(fontFor(MurvelFont::readout));
    // Every digit's advance must equal that of '0', so a changing readout does not shift sideways.
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero) << digit;
}

TEST(ApplyFont, SetsTheRoleAndFollowsTheWindowsTextSize) {
    QWidget window;
    auto* text = new MurvelText(QStringLiteral("Hello"), &window);
    auto* child = new MurvelText(QStringLiteral("inherits"), text);
    applyFont(text, MurvelFont::detail);
    EXPECT_EQ(text->font(), fontFor(MurvelFont::detail));
    // The detail role is 12 pixels at the default size, as in the table above.
    EXPECT_EQ(child->font().pixelSize(), 12); // children without a font of their own inherit it
    // Taken before the size change, to show the text needs more height afterwards.
    const int before = text->sizeHint().height();

    MurvelEnvironment::of(&window)->setTypeSize(MurvelTypeSize::accessibility3);
    EXPECT_EQ(text->font(), fontFor(MurvelFont::detail, MurvelTypeSize::accessibility3));
    EXPECT_GT(text->sizeHint().height(), before);

    // A second role replaces the first rather than fighting it.
    applyFont(text, MurvelFont::heading);
    MurvelEnvironment::of(&window)->setTypeSize(MurvelTypeSize::large);
    // Back at large, the font is heading's default and no longer follows detail.
    EXPECT_EQ(text->font(), fontFor(MurvelFont::heading));
}

TEST(ApplyFont, FollowsTheWindowTheWidgetMovesTo) {
    QWidget large;
    MurvelEnvironment::of(&large)->setTypeSize(MurvelTypeSize::xxxLarge);
    auto* text = new MurvelText(QStringLiteral("moved"));
    applyFont(text, MurvelFont::support);
    // With no window, the widget has the large size.
    EXPECT_EQ(text->font().pixelSize(), textStylePixelSize(MurvelTextStyle::title3, MurvelTypeSize::large));
    // Reparenting alone brings in the window's xxxLarge size.
    text->setParent(&large);
    EXPECT_EQ(text->font().pixelSize(),
              textStylePixelSize(MurvelTextStyle::title3, MurvelTypeSize::xxxLarge));
}

TEST(LimitTypeSize, HoldsTheFontsInsideToTheNearestLowestLimit) {
    // window size, outer limit, inner limit (none when equal to the outer), the size inside.
    const struct {
        MurvelTypeSize window;
        MurvelTypeSize outer;
        std::optional<MurvelTypeSize> inner;
        MurvelTypeSize expected;
    } cases[] = {
        {MurvelTypeSize::accessibility5, MurvelTypeSize::xxxLarge, std::nullopt, MurvelTypeSize::xxxLarge},
        {MurvelTypeSize::large, MurvelTypeSize::xxxLarge, std::nullopt, MurvelTypeSize::large},
        {MurvelTypeSize::accessibility5, MurvelTypeSize::xxxLarge, MurvelTypeSize::accessibility2,
         MurvelTypeSize::xxxLarge},
        {MurvelTypeSize::accessibility5, MurvelTypeSize::accessibility2, MurvelTypeSize::medium,
         MurvelTypeSize::medium},
    };
    // The expected size is the smallest of the window size and every limit. In the third case the
    // inner accessibility2 is above the outer xxxLarge and changes nothing; in the fourth the
    // inner medium is below both and wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.window));
        QWidget window;
        auto* outside = new MurvelText(QStringLiteral("outside"), &window);
        auto* part = new QWidget(&window);
        auto* holder = new QWidget(part);
        auto* text = new MurvelText(QStringLiteral("inside"), holder);
        auto* inherits = new MurvelText(QStringLiteral("inherits"), holder);
        applyFont(outside, MurvelFont::detail);
        applyFont(text, MurvelFont::heading);
        MurvelEnvironment::of(&window)->setTypeSize(c.window);

        limitTypeSize(part, c.outer);
        // part gets a font of its own after its limit, so inherits, which has none, takes detail
        // at part's limit.
        applyFont(part, MurvelFont::detail);
        if (c.inner)
            limitTypeSize(holder, *c.inner);
        // Made after the limits: it takes them as it comes in.
        auto* late = new MurvelText(QStringLiteral("late"));
        applyFont(late, MurvelFont::support);
        late->setParent(holder);

        EXPECT_EQ(typeSizeAt(text), c.expected);
        EXPECT_EQ(text->font(), fontFor(MurvelFont::heading, c.expected));
        // A font only inherited comes from the nearest widget with a font: here the limited part.
        EXPECT_EQ(inherits->font().pixelSize(),
                  fontFor(MurvelFont::detail, std::min(c.window, c.outer)).pixelSize());
        EXPECT_EQ(late->font(), fontFor(MurvelFont::support, c.expected));
        EXPECT_EQ(outside->font(), fontFor(MurvelFont::detail, c.window)) << "a limit holds only inside";

        // The window's size still counts below the limit.
        MurvelEnvironment::of(&window)->setTypeSize(MurvelTypeSize::xSmall);
        // xSmall is below every limit, so text follows the window down.
        EXPECT_EQ(text->font(), fontFor(MurvelFont::heading, MurvelTypeSize::xSmall));
    }
}

} // namespace
