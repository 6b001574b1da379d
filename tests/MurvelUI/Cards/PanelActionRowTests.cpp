/*
 * Tests the panel's action row and its shortcut-key trailing view. For PanelActionRow they cover
 * the fill colour chosen from hover, suggestion and disabling, the painted rounded fill, clicking,
 * geometry in both directions and at every text size, two-line titles, part-frame reports and
 * accessibility. For PanelShortcutKeys they cover the leading symbol and tint, the editing border,
 * padding, the placeholder, dimming when disabled, and the editor button that the keys become when
 * given an Editor. inputs() builds a row's inputs and movePointer() fakes pointer entry. Layout,
 * rendering and colour comparison come from the kit test support.
 */
#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Brand/MurvelTypeSize.hpp"
#include "MurvelUI/Brand/MurvelTextStyle.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Cards/PanelActionRow.hpp"
#include "MurvelUI/Cards/PanelShortcutKeys.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelSymbolView.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QTest>
#include <gtest/gtest.h>

using namespace MurvelUI;
using namespace KitTest;

namespace {

// The fill and tint checks compare against brand.color and brand.accent of this value.
const MurvelBrand brand{QStringLiteral("Dialcove"), QColor(15, 158, 143), MurvelBrand::Connection::offline,
                        QColor(72, 200, 182), QColor(15, 138, 125)};
// Three key labels. The accessibility tests expect them read joined by single spaces.
const QStringList shortcut = {QStringLiteral("\u2303"), QStringLiteral("\u2325"), QStringLiteral("K")};

// The default perform is an empty callable, which makes the row clickable. Passing nullptr gives a
// static label, with no button role and never a fill.
PanelActionRow::Inputs inputs(
    const QString& title, std::function<void()> perform = [] {}) {
    PanelActionRow::Inputs in;
    in.title = title;
    in.symbol = QStringLiteral("magnifyingglass");
    in.brand = brand;
    in.perform = std::move(perform);
    return in;
}

// Sends Enter or Leave straight to the action area, so the row's own pointer tracking sees hover
// without a real mouse.
void movePointer(QWidget* area, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(area, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(area, &leave);
    }
}

TEST(PanelActionRow, FillFollowsHoverSuggestionAndDisabling) {
    // When disabled or static, the row is clear. Otherwise it is neutral if hovered and branded if
    // only suggested. hovered set to a value overrides the pointer, and nullopt lets the pointer
    // decide.
    enum Fill { clear, neutral, branded };
    const struct {
        bool clickable;
        std::optional<bool> hovered;
        bool suggested;
        bool disabled;
        bool pointer;
        Fill fill;
    } cases[] = {
        {true, std::nullopt, false, false, false, clear},
        {true, std::nullopt, false, false, true, neutral},
        {true, std::nullopt, true, false, false, branded},
        {true, std::nullopt, true, false, true, neutral}, // hover wins over the suggestion
        {true, false, true, false, true, branded},        // given false, the pointer does not count
        {true, true, false, false, false, neutral},       // given true, no pointer is needed
        {true, true, true, true, true, clear},            // disabled: never a fill
        {true, std::nullopt, true, true, false, clear},
        {false, true, true, false, true, clear}, // a static label never has one
        {false, std::nullopt, true, false, false, clear},
        {false, false, false, false, true, clear},
    };
    for (const auto& c : cases) {
        PanelActionRow::Inputs in =
            inputs(QStringLiteral("Row"), c.clickable ? std::function<void()>([] {}) : nullptr);
        in.hovered = c.hovered;
        in.isSuggested = c.suggested;
        in.isDisabled = c.disabled;
        PanelActionRow row(in, nullptr);
        // The pointer is moved only over clickable rows. Static rows expect clear whatever the
        // pointer does.
        if (c.clickable)
            movePointer(row.actionArea(), c.pointer);
        for (MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark}) {
            // Neutral is the scheme's primary colour at 0.08 opacity, branded is brand.color at
            // 0.16 in both schemes, and anything else is transparent.
            const QColor expected = c.fill == neutral   ? withOpacity(SystemPalette::primary(scheme), 0.08)
                                    : c.fill == branded ? withOpacity(brand.color, 0.16)
                                                        : QColor(Qt::transparent);
            EXPECT_EQ(row.fillColor(scheme), expected)
                << "clickable " << c.clickable << " hovered " << (c.hovered ? int(*c.hovered) : -1)
                << " suggested " << c.suggested << " disabled " << c.disabled << " pointer " << c.pointer
                << " " << nameOf(scheme);
        }
    }
}

TEST(PanelActionRow, PaintsTheFillInARoundedRectangle) {
    PanelActionRow::Inputs in = inputs(QStringLiteral("Suggested"));
    in.isSuggested = true;
    PanelActionRow row(in, nullptr);
    layOut(row, 336);
    const QImage suggested = render(row, Qt::white);
    const int middle = row.height() / 2;
    // Pixel 3 at mid height lies inside the fill, and 330,2 lies near the top-right edge yet still
    // inside it.
    EXPECT_TRUE(colorNear(suggested.pixelColor(3, middle), over(withOpacity(brand.color, 0.16), Qt::white)));
    EXPECT_TRUE(colorNear(suggested.pixelColor(330, 2), over(withOpacity(brand.color, 0.16), Qt::white)));
    // With radius 8 the very corner pixel falls outside the rounded rectangle, so the background
    // shows through.
    EXPECT_TRUE(colorNear(suggested.pixelColor(0, 0), Qt::white)) << "radius 8 corner";

    row.setHovered(true);
    // Forcing dark on the row's environment changes the scheme used for painting without any
    // system change.
    MurvelEnvironment::of(&row)->setForcedColorScheme(MurvelColorScheme::dark);
    const QImage hovered = render(row, Qt::black);
    // The expected dark neutral fill is white at 0.08 opacity over black.
    EXPECT_TRUE(colorNear(hovered.pixelColor(3, middle), over(QColor::fromRgbF(1, 1, 1, 0.08f), Qt::black)));
}

TEST(PanelActionRow, ClickPerformsUnlessDisabled) {
    int performed = 0;
    PanelActionRow row(inputs(QStringLiteral("Open"), [&] { ++performed; }), nullptr);
    layOut(row, 336);
    QTest::mouseClick(row.actionArea(), Qt::LeftButton);
    EXPECT_EQ(performed, 1);
    // Disabling turns the action area itself off, so the second click never reaches perform.
    row.setIsDisabled(true);
    QTest::mouseClick(row.actionArea(), Qt::LeftButton);
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(row.actionArea()->isEnabled());
}

TEST(PanelActionRow, LabelAndTrailingKeepTheirPlaces) {
    auto* keys = new PanelShortcutKeys(shortcut, std::nullopt, brand, false, false);
    PanelActionRow::Inputs in = inputs(QStringLiteral("Recent"));
    in.badge = QStringLiteral("12");
    PanelActionRow row(in, keys);
    layOut(row, 336);
    const QRect area = rectIn(row.actionArea(), &row);
    const QRect icon = rectIn(row.iconView(), &row);
    const QRect title = rectIn(row.titleView(), &row);
    const QRect badge = rectIn(row.badgeView(), &row);
    const QRect trailing = rectIn(keys, &row);
    // In a 336-wide row: the keys end at 335, a 12 gap lies before them, the icon sits at 8 and is
    // 20 wide, the title starts at 40, and the badge starts 4 after the title.
    EXPECT_EQ(row.height(), 36) << "label and keys are both 36 high";
    EXPECT_EQ(area.height(), 36);
    EXPECT_EQ(trailing.height(), 36);
    EXPECT_EQ(trailing.right(), 335);
    EXPECT_EQ(trailing.width(), keys->sizeHint().width());
    EXPECT_EQ(area.right() + 1 + 12, trailing.left());
    EXPECT_EQ(icon.left(), 8);
    EXPECT_EQ(icon.width(), 20);
    EXPECT_EQ(title.left(), 8 + 20 + 12);
    EXPECT_EQ(badge.left(), title.right() + 1 + 4) << "the badge follows the title";
    EXPECT_NEAR(badge.center().y(), title.center().y(), 1);
    EXPECT_EQ(row.titleView()->font(), textStyleFont(MurvelTextStyle::callout));
    EXPECT_EQ(row.iconView()->color().resolve(MurvelColorScheme::dark),
              brand.accent(MurvelColorScheme::dark));
}

// The symbol is centred on a column 20 wide at every text size, and the title starts 12 after that
// column: a symbol grown with the text reaches into the padding and the gap instead of pushing the
// title along, and is never shrunk.
TEST(PanelActionRow, AGrownSymbolKeepsTheTitleInPlace) {
    // With a 44-wide symbol, overflow is 24 and beyond is 8, so the title starts at 48 rather than
    // 40. A 30-wide symbol stays centred on the column and leaves the title at 40.
    for (const MurvelTypeSize size : allTypeSizes) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << "text size " << int(size) << ", direction " << int(direction));
            PanelActionRow row(inputs(QStringLiteral("Search contacts")),
                               new PanelShortcutKeys(shortcut, std::nullopt, brand, false, false));
            row.setLayoutDirection(direction);
            // As the panel holds it: the symbol takes the panel's font.
            applyFont(&row, MurvelFont::detail);
            MurvelEnvironment::of(&row)->setTypeSize(size);
            layOut(row, 336);
            const QRect area = rectIn(row.actionArea(), &row);
            const QRect icon = rectIn(row.iconView(), &row);
            const QRect title = rectIn(row.titleView(), &row);
            const int symbol = row.iconView()->sizeHint().width();
            EXPECT_EQ(icon.width(), std::max(20, symbol)) << "the symbol keeps its size";
            // Past 8 on each side (a symbol wider than 36) the rest widens the row.
            const int overflow = std::max(0, symbol - 20);
            const int beyond = std::max(0, overflow - 16);
            const bool centred = beyond == 0;
            if (direction == Qt::LeftToRight) {
                if (centred) {
                    EXPECT_NEAR(icon.left() + icon.width() / 2.0, area.left() + 8 + 10, 0.5);
                }
                EXPECT_EQ(title.left(), area.left() + 8 + 20 + 12 + beyond);
            } else {
                if (centred) {
                    // Mirrored: the column's centre lies 18 in from the right edge of the area,
                    // and the title's right edge lies 40 plus beyond in from it.
                    EXPECT_NEAR(icon.left() + icon.width() / 2.0, area.right() + 1 - 8 - 10, 0.5);
                }
                EXPECT_EQ(title.right() + 1, area.right() + 1 - 8 - 20 - 12 - beyond);
            }
        }
    }
}

TEST(PanelActionRow, LongTitleGivesWayAndStopsAtTwoLines) {
    auto* keys = new PanelShortcutKeys(shortcut, std::nullopt, brand, false, false);
    PanelActionRow row(
        inputs(QStringLiteral("A title long enough to need three lines or more in a row this narrow, "
                              "and then some more words")),
        keys);
    // At 280 wide the title would need three or more lines. It is capped at two, each ceil(line
    // height) tall, which makes the row taller than 36.
    layOut(row, 280);
    MurvelText* title = row.titleView();
    EXPECT_EQ(title->lineCount(title->width()), 2);
    EXPECT_EQ(title->height(), 2 * int(std::ceil(QFontMetricsF(title->font()).height())));
    EXPECT_EQ(keys->width(), keys->sizeHint().width()) << "the trailing view is sized first";
    EXPECT_GT(row.height(), 36);
    // The keys keep their natural width and sit vertically centred beside the two lines.
    EXPECT_NEAR(rectIn(keys, &row).center().y(), row.height() / 2, 1) << "centred beside the two lines";
}

TEST(PanelActionRow, ReportsThePartFramesAndTheirChanges) {
    auto* keys = new PanelShortcutKeys(shortcut, std::nullopt, brand, false, false);
    PanelActionRow row(inputs(QStringLiteral("Search")), keys);
    layOut(row, 336);
    QList<std::pair<PanelActionRowPart, QRectF>> reports;
    // Setting the callback reports all four current frames at once, in the order action, icon,
    // text, shortcut.
    row.setOnLayout([&](PanelActionRowPart part, QRectF frame) { reports.append({part, frame}); });
    ASSERT_EQ(reports.size(), 4);
    const QWidget* widgets[] = {row.actionArea(), row.iconView(), row.textGroup(), keys};
    const PanelActionRowPart parts[] = {PanelActionRowPart::action, PanelActionRowPart::icon,
                                        PanelActionRowPart::text, PanelActionRowPart::shortcut};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reports[i].first, parts[i]);
        EXPECT_EQ(reports[i].second, QRectF(rectIn(widgets[i], &row)));
    }

    reports.clear();
    row.resize(300, row.height());
    // Flushes the posted layout request, so the relayout and its reports happen before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QList<PanelActionRowPart> changed;
    for (const auto& [part, frame] : reports) {
        EXPECT_FALSE(changed.contains(part)) << "once per change";
        changed.append(part);
    }
    EXPECT_TRUE(changed.contains(PanelActionRowPart::action));
    EXPECT_TRUE(changed.contains(PanelActionRowPart::shortcut));
    // In left-to-right layout the icon stays at 8, while narrowing moves the keys and shrinks the
    // action area, so only changed parts are reported, each once.
    EXPECT_FALSE(changed.contains(PanelActionRowPart::icon)) << "the icon did not move";
}

TEST(PanelActionRow, AccessibilityOfAButtonRowAndOfAStaticLabel) {
    PanelActionRow::Inputs in = inputs(QStringLiteral("Search contacts"));
    // value and hint surface as the button's accessible Value and Description. Without a value,
    // Value is empty.
    in.value = QStringLiteral("\u2303\u2325K");
    in.hint = QStringLiteral("Opens the search panel");
    PanelActionRow row(in, nullptr);
    QAccessibleInterface* button = accessible(row.actionArea());
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Search contacts"));
    EXPECT_EQ(button->text(QAccessible::Value), QStringLiteral("\u2303\u2325K"));
    EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("Opens the search panel"));

    PanelActionRow bare(inputs(QStringLiteral("Bare")), nullptr);
    EXPECT_EQ(accessible(bare.actionArea())->text(QAccessible::Value), QString());

    PanelActionRow label(inputs(QStringLiteral("Static"), nullptr), nullptr);
    // A static label is not a button, and its icon is hidden from accessibility.
    EXPECT_NE(accessible(label.actionArea())->role(), QAccessible::Button);
    EXPECT_TRUE(accessible(label.iconView())->state().invisible);
}

TEST(PanelShortcutKeys, SymbolAndTintFollowEditingAndConflict) {
    const struct {
        bool editing, conflict;
        const char* symbol;
    } cases[] = {
        {false, false, ""},
        {true, false, "pencil"},
        {false, true, "exclamationmark.circle"},
        {true, true, "exclamationmark.circle"},
    };
    for (const auto& c : cases) {
        PanelShortcutKeys keys(shortcut, std::nullopt, brand, c.editing, c.conflict, false, std::nullopt);
        EXPECT_EQ(keys.leadingSymbol(), QString::fromLatin1(c.symbol));
        // An empty symbol string hides the symbol view.
        EXPECT_EQ(keys.symbolView()->isHidden(), !*c.symbol);
        for (MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark}) {
            // The conflict tint is the palette's attention colour in each scheme; otherwise it is
            // the brand accent.
            const QColor tint = c.conflict ? BrandPalette::attention(scheme) : brand.accent(scheme);
            EXPECT_EQ(keys.tint(scheme), tint);
            EXPECT_EQ(keys.symbolView()->color().resolve(scheme), tint);
        }
    }
}

TEST(PanelShortcutKeys, TintedFillAndInnerBorderOnlyWhileEditingOrInConflict) {
    for (bool editing : {false, true}) {
        PanelShortcutKeys keys(shortcut, std::nullopt, brand, editing, false, false, std::nullopt);
        layOut(keys, keys.sizeHint().width());
        EXPECT_EQ(keys.height(), 36);
        const QImage image = render(keys, Qt::white);
        const int middle = keys.height() / 2;
        const QColor tint = brand.accent(MurvelColorScheme::light);
        SCOPED_TRACE(editing);
        // At x 0 the border is the solid tint only while editing, within a tolerance of 3. Just
        // inside it, the fill is the tint at 0.12 over white.
        EXPECT_TRUE(colorNear(image.pixelColor(0, middle), editing ? tint : QColor(Qt::white), 3))
            << "the border";
        EXPECT_TRUE(colorNear(image.pixelColor(3, middle),
                              editing ? over(withOpacity(tint, 0.12), Qt::white) : Qt::white));
        EXPECT_TRUE(colorNear(image.pixelColor(0, 0), Qt::white)) << "radius 8 corner";
    }
}

TEST(PanelShortcutKeys, PaddingAndIdealWidth) {
    PanelShortcutKeys keys(shortcut, std::nullopt, brand, true, false, false, std::nullopt);
    layOut(keys, keys.sizeHint().width());
    EXPECT_EQ(keys.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    const QRect symbol = rectIn(keys.symbolView(), &keys);
    const QRect caps = rectIn(keys.keyCaps(), &keys);
    // Editing shows the 12-wide symbol at 8. The caps follow 4 later and end 8 before the right
    // edge, so the fixed width is 8 + 12 + 4 + caps + 8.
    EXPECT_EQ(symbol.left(), 8);
    EXPECT_EQ(symbol.width(), 12);
    EXPECT_EQ(caps.left(), symbol.right() + 1 + 4);
    EXPECT_EQ(caps.right() + 1 + 8, keys.width());
}

TEST(PanelShortcutKeys, PlaceholderWinsOverTheKeys) {
    PanelShortcutKeys keys(shortcut, QStringLiteral("Type a shortcut"), brand, true, false, false,
                           std::nullopt);
    // A placeholder hides the caps, takes the secondary colour and becomes the accessible name.
    // Clearing it shows the keys again.
    EXPECT_TRUE(keys.keyCaps()->isHidden());
    EXPECT_FALSE(keys.placeholderView()->isHidden());
    EXPECT_EQ(keys.placeholderView()->text(), QStringLiteral("Type a shortcut"));
    EXPECT_EQ(keys.placeholderView()->color().resolve(MurvelColorScheme::light),
              BrandPalette::secondary(MurvelColorScheme::light));
    EXPECT_EQ(accessible(&keys)->text(QAccessible::Name), QStringLiteral("Type a shortcut"));

    keys.setPlaceholder(std::nullopt);
    EXPECT_FALSE(keys.keyCaps()->isHidden());
    EXPECT_TRUE(keys.placeholderView()->isHidden());
}

TEST(PanelShortcutKeys, ReadsAsTheKeysJoinedBySpaces) {
    PanelShortcutKeys two({QStringLiteral("\u2318"), QStringLiteral("K")}, std::nullopt, brand, false, false);
    EXPECT_EQ(accessible(&two)->text(QAccessible::Name), QStringLiteral("\u2318 K"));
    // The keys are read as one joined name with no accessible children. An empty key list gives an
    // empty name and no caps.
    EXPECT_EQ(accessible(&two)->childCount(), 0);
    PanelShortcutKeys none(QStringList{}, std::nullopt, brand, false, false);
    EXPECT_EQ(accessible(&none)->text(QAccessible::Name), QString());
    EXPECT_TRUE(none.keyCaps()->keys().isEmpty());
}

TEST(PanelShortcutKeys, DisabledDimsItselfOnlyWithoutAnEditor) {
    PanelShortcutKeys plain(shortcut, std::nullopt, brand, false, true);
    // Without an editor, disabling dims the content with a 0.5 opacity effect, and re-enabling
    // removes that effect.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(plain.content()->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.5);
    plain.setIsDisabled(false);
    EXPECT_EQ(plain.content()->graphicsEffect(), nullptr);

    int edits = 0;
    const PanelShortcutKeys::Editor editor{QStringLiteral("Search shortcut"),
                                           QStringLiteral("Records a new one"),
                                           QStringLiteral("Change the shortcut"), [&] { ++edits; }};
    PanelShortcutKeys editable(shortcut, std::nullopt, brand, false, false, true, editor);
    // With an editor, disabling turns the widget itself off, so clicks are ignored and no opacity
    // effect is added.
    EXPECT_EQ(editable.content()->graphicsEffect(), nullptr) << "a disabled button dims, nothing more";
    EXPECT_FALSE(editable.isEnabled());
    QTest::mouseClick(&editable, Qt::LeftButton);
    EXPECT_EQ(edits, 0);
    editable.setIsDisabled(false);
    QTest::mouseClick(&editable, Qt::LeftButton);
    EXPECT_EQ(edits, 1);
}

TEST(PanelShortcutKeys, WithAnEditorIsANamedButton) {
    const PanelShortcutKeys::Editor editor{QStringLiteral("Search shortcut"),
                                           QStringLiteral("Records a new one"),
                                           QStringLiteral("Change the shortcut"), [] {}};
    PanelShortcutKeys keys(shortcut, std::nullopt, brand, false, false, false, editor);
    // An editor makes the keys a tab-focusable button, named, described and tooltipped from its
    // fields, whose Value is the keys joined by spaces. Without one, the keys are static text with
    // no focus.
    QAccessibleInterface* button = accessible(&keys);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Search shortcut"));
    EXPECT_EQ(button->text(QAccessible::Value), QStringLiteral("\u2303 \u2325 K"));
    EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("Records a new one"));
    EXPECT_EQ(keys.toolTip(), QStringLiteral("Change the shortcut"));
    EXPECT_EQ(keys.focusPolicy(), Qt::TabFocus);

    PanelShortcutKeys plain(shortcut, std::nullopt, brand, false, false);
    EXPECT_EQ(accessible(&plain)->role(), QAccessible::StaticText);
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus);
}

} // namespace

namespace {

TEST(PanelShortcutKeys, AChangedEditorIsHeardAtOnce) {
    int first = 0;
    int second = 0;
    PanelShortcutKeys keys(shortcut, std::nullopt, brand, false, false, false,
                           PanelShortcutKeys::Editor{QStringLiteral("Search contacts"),
                                                     QStringLiteral("Click to change the shortcut"),
                                                     QStringLiteral("Change it"), [&] { ++first; }});
    // Replacing the editor takes effect at once: the new description and tooltip show, and a click
    // runs only the new callback.
    keys.setEditor(PanelShortcutKeys::Editor{QStringLiteral("Search contacts"),
                                             QStringLiteral("Type shortcut"), QStringLiteral("Change it now"),
                                             [&] { ++second; }});
    EXPECT_EQ(accessible(&keys)->text(QAccessible::Description), QStringLiteral("Type shortcut"));
    EXPECT_EQ(keys.toolTip(), QStringLiteral("Change it now"));
    QTest::mouseClick(&keys, Qt::LeftButton);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "the new editor's edit runs";

    // Removing the editor returns the keys to unfocusable static text with no tooltip.
    keys.setEditor(std::nullopt);
    EXPECT_FALSE(keys.hasEditor());
    EXPECT_EQ(keys.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(accessible(&keys)->role(), QAccessible::StaticText);
    EXPECT_TRUE(keys.toolTip().isEmpty());
}

} // namespace
