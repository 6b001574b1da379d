/*
 * Tests the card and row widgets and ChoiceMenu by laying them out at fixed widths with the kit's
 * test helpers, then checking geometry, rendered pixels, colours and accessibility. PanelCard and
 * GlassCard sit in a column so they receive a width. SettingRow, ActionRow and OpenAtLoginRow are
 * checked for symbol, title and control placement, and OpenAtLoginRow is tied to a LoginItem whose
 * state its switch mirrors both ways. ChoiceMenu is built from the Plan enum, with planName giving
 * its labels. It is tested for its checked entry, a width that follows its label, where its popup
 * opens on a screen, and the font of its open menu.
 */
#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Cards/ActionRow.hpp"
#include "MurvelUI/Cards/GlassCard.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Cards/OpenAtLoginRow.hpp"
#include "MurvelUI/Cards/PanelCard.hpp"
#include "MurvelUI/Cards/SettingRow.hpp"
#include "MurvelUI/Controls/ChoiceMenu.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelSymbolView.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace MurvelUI;
using namespace KitTest;

namespace {

// A card inside a column, so that it is offered a width to span.
template <typename Card> struct InColumn {
    // A vertical stack with no spacing and leading alignment.
    MurvelStack column{MurvelStackLayout::Axis::vertical, 0, MurvelStackLayout::Alignment::leading};
    Card* card;
    explicit InColumn(Card* made) : card(made) { column.stack()->addWidget(card, {}); }
};

TEST(PanelCard, EmptyCardIsItsPaddedFillAcrossTheWidth) {
    InColumn<PanelCard> host(new PanelCard(8));
    layOut(host.column, 300);
    // 24 high with nothing inside: padding of 12 above and below, as the next test measures.
    EXPECT_EQ(host.card->size(), QSize(300, 24));
    // Sampled at the middle, (150, 12), where the card's fill is blended over white.
    const QImage image = render(host.column, Qt::white);
    EXPECT_TRUE(
        colorNear(image.pixelColor(150, 12), over(BrandPalette::fill(MurvelColorScheme::light), Qt::white)));
    EXPECT_TRUE(colorNear(image.pixelColor(0, 0), Qt::white)) << "rounded";
}

TEST(PanelCard, StacksContentLeadingWithItsSpacing) {
    auto* first = new MurvelText(QStringLiteral("Loading your contacts\u2026"));
    auto* second = new MurvelText(QStringLiteral("Search for a name to get started."));
    InColumn<PanelCard> host(new PanelCard(8, {first, second}));
    layOut(host.column, 336);
    EXPECT_EQ(host.card->width(), 336);
    // Content starts 12 in from the card's top-left corner.
    EXPECT_EQ(rectIn(first, host.card).topLeft(), QPoint(12, 12));
    // bottom() is the last pixel row, so + 1 gives the edge below it; the 8 is the spacing the
    // card was made with.
    EXPECT_EQ(rectIn(second, host.card).top(), rectIn(first, host.card).bottom() + 1 + 8);
    EXPECT_EQ(rectIn(second, host.card).left(), 12);
    // Padding of 12 below the last item as well.
    EXPECT_EQ(host.card->height(), rectIn(second, host.card).bottom() + 1 + 12);
}

TEST(GlassCard, UsesTheFlatGlassFill) {
    for (MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark}) {
        InColumn<GlassCard> host(new GlassCard(8, {new MurvelText(QStringLiteral("Step"))}));
        layOut(host.column, 300, scheme);
        const QColor background(40, 90, 80);
        // A coloured background shows the glass fill blended over it rather than over white.
        const QImage image = render(host.column, background);
        EXPECT_TRUE(colorNear(image.pixelColor(4, host.card->height() / 2),
                              over(SystemPalette::glass(scheme), background)))
            << nameOf(scheme);
        // Near the rounded corner, the background shows through.
        EXPECT_TRUE(colorNear(image.pixelColor(2, 2), background));
    }
}

TEST(SettingRow, TitleIsCutToOneLineAndTheControlKeepsItsPlace) {
    auto* control = new MurvelSwitch;
    SettingRow row(QStringLiteral("A setting whose title is much too long to fit on one line of this row"),
                   QStringLiteral("gearshape"), control);
    // 260 wide, too narrow for this title, which must then be cut to one line rather than wrap.
    layOut(row, 260);
    const QRect symbol = rectIn(row.symbolView(), &row);
    const QRect title = rectIn(row.titleView(), &row);
    const QRect switchRect = rectIn(control, &row);
    EXPECT_EQ(row.titleView()->lineCount(title.width()), 1);
    EXPECT_EQ(title.height(), int(std::ceil(QFontMetricsF(row.titleView()->font()).height())));
    // 259 is the last pixel column of a 260-wide row, so the switch touches the right edge.
    EXPECT_EQ(switchRect.right(), 259);
    EXPECT_EQ(switchRect.size(), control->sizeHint());
    EXPECT_GE(switchRect.left() - (title.right() + 1), 8 + 8) << "the 8-point spacer and its spacing";
    EXPECT_EQ(symbol.left(), 0);
    EXPECT_EQ(symbol.width(), 20);
    // 28 is the 20-wide symbol plus 8 of spacing.
    EXPECT_EQ(title.left(), 28);
    EXPECT_EQ(row.symbolView()->color(), MurvelColor::of(&SystemPalette::secondaryLabel));
    // The symbol is hidden from assistive tools.
    EXPECT_TRUE(accessible(row.symbolView())->state().invisible);
}

TEST(SettingRow, IsAtLeast32High) {
    SettingRow row(QStringLiteral("Short"), QStringLiteral("gearshape"), new MurvelSwitch);
    layOut(row, 260);
    // A short row is raised to 32, with its control centred at 16, give or take a pixel.
    EXPECT_EQ(row.height(), 32);
    EXPECT_NEAR(rectIn(row.control(), &row).center().y(), 16, 1);
}

TEST(ActionRow, ColoursItsSymbolWithTheRowColour) {
    const MurvelColor teal(QColor(15, 138, 125), QColor(72, 200, 182));
    ActionRow row(QStringLiteral("Getting Started"), QStringLiteral("questionmark.circle"), teal,
                  new MurvelButton(QStringLiteral("Open")));
    layOut(row, 260);
    // Unlike SettingRow's secondaryLabel symbol, an action row colours its symbol with the colour
    // it is given.
    EXPECT_EQ(row.symbolView()->color(), teal);
    EXPECT_EQ(rectIn(row.trailing(), &row).right(), 259);
}

TEST(OpenAtLoginRow, SwitchShowsTheLoginItemAndAsksItToChange) {
    ConfigHome home;
    LoginItem item(Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove"),
                                            QStringLiteral("Dialcove"),
                                            QStringLiteral("/opt/dialcove/bin/dialcove")));
    const MurvelColor tint(QColor(15, 138, 125), QColor(72, 200, 182));
    OpenAtLoginRow row(tint, item);
    layOut(row, 300);
    MurvelSwitch* control = row.loginSwitch();
    EXPECT_EQ(row.titleView()->text(), QStringLiteral("Open at Login"));
    EXPECT_EQ(row.symbolView()->symbol(), QStringLiteral("arrow.up.forward.app"));
    // The row's own symbol keeps the secondary label colour; the tint goes only to the switch.
    EXPECT_EQ(row.symbolView()->color(), MurvelColor::of(&SystemPalette::secondaryLabel))
        << "the tint is the switch's";
    EXPECT_EQ(control->tint(), tint);
    EXPECT_EQ(control->controlSize(), MurvelControlSize::small);
    EXPECT_EQ(accessible(control)->text(QAccessible::Name), QStringLiteral("Open at Login"));
    EXPECT_FALSE(control->isChecked());

    // The click enables the item, and both the switch and its accessible state show it.
    control->click();
    EXPECT_TRUE(item.enabled());
    EXPECT_TRUE(control->isChecked());
    EXPECT_TRUE(accessible(control)->state().checked);

    item.setEnabled(false); // changed elsewhere: the switch follows
    EXPECT_FALSE(control->isChecked());
}

TEST(OpenAtLoginRow, RefusedRegistrationLeavesTheSwitchOff) {
    ConfigHome home;
    // A plain file named autostart in home.dir makes the item's registration fail.
    QFile blocker(home.dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LoginItem item(Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove"),
                                            QStringLiteral("Dialcove"),
                                            QStringLiteral("/opt/dialcove/bin/dialcove")));
    OpenAtLoginRow row(MurvelColor(Qt::blue), item);
    // Counts every toggle, so even a brief flip on and back off would show.
    QSignalSpy toggled(row.loginSwitch(), &QAbstractButton::toggled);
    row.loginSwitch()->click();
    EXPECT_FALSE(item.enabled());
    EXPECT_FALSE(row.loginSwitch()->isChecked());
    EXPECT_EQ(toggled.count(), 0) << "the switch never showed a position the item did not hold";
}

enum class Plan { brazil, portugal, other };

// The final return covers a value outside the three enumerators.
QString planName(const Plan& plan) {
    switch (plan) {
    case Plan::brazil:
        return QStringLiteral("Brazil");
    case Plan::portugal:
        return QStringLiteral("Portugal");
    case Plan::other:
        return QStringLiteral("Other");
    }
    return {};
}

// Texts of the checked actions, in menu order.
QStringList checkedEntries(QMenu* menu) {
    QStringList checked;
    for (QAction* action : menu->actions())
        if (action->isChecked())
            checked.append(action->text());
    return checked;
}

TEST(ChoiceMenu, ShowsTheChoiceAndListsAllWithTheCurrentOneChecked) {
    ChoiceMenu* menu =
        ChoiceMenu::make<Plan>(Plan::portugal, {Plan::brazil, Plan::portugal, Plan::other}, planName);
    // make hands back a bare pointer; the unique_ptr deletes the menu when the test ends.
    std::unique_ptr<ChoiceMenu> owner(menu);
    EXPECT_EQ(menu->text(), QStringLiteral("Portugal"));
    EXPECT_EQ(menu->buttonStyle(), MurvelButton::Style::glass);
    EXPECT_EQ(menu->controlSize(), MurvelControlSize::small);
    EXPECT_EQ(menu->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(menu->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Clicking the button opens the menu, which openMenu then returns.
    menu->click();
    ASSERT_NE(menu->openMenu(), nullptr);
    QStringList entries;
    for (QAction* action : menu->openMenu()->actions())
        entries.append(action->text());
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("Brazil"), QStringLiteral("Portugal"), QStringLiteral("Other")}));
    // Only the current choice is checked.
    EXPECT_EQ(checkedEntries(menu->openMenu()), QStringList{QStringLiteral("Portugal")});

    QSignalSpy chosen(menu, &ChoiceMenu::selectionChosen);
    // Index 2 is "Other", the third option.
    menu->openMenu()->actions().at(2)->trigger();
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the chosen value as a QVariant holding a Plan.
    EXPECT_EQ(chosen[0][0].value<Plan>(), Plan::other);
    EXPECT_EQ(menu->selection().value<Plan>(), Plan::other);
    EXPECT_EQ(menu->text(), QStringLiteral("Other"));
}

TEST(ChoiceMenu, IsAsWideAsItsLabelAndNeverStretches) {
    MurvelStack row(MurvelStackLayout::Axis::horizontal, 8, MurvelStackLayout::Alignment::center);
    ChoiceMenu* menu = ChoiceMenu::make<Plan>(Plan::brazil, {Plan::brazil, Plan::portugal}, planName);
    // Offered a filling place in a 400-wide row, the menu still keeps its size hint through its
    // Fixed policy.
    row.stack()->addWidget(menu, MurvelStackLayout::Options::filling());
    layOut(row, 400);
    const int brazil = menu->width();
    EXPECT_EQ(brazil, menu->sizeHint().width());
    EXPECT_LT(brazil, 400);
    menu->setSelection(QVariant::fromValue(Plan::portugal));
    // Runs the pending layout request now, so the new width is in place before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(menu->width(), brazil) << "\"Portugal\" is longer";
    EXPECT_EQ(menu->width(), menu->sizeHint().width());
}

// The menu opens at the button's left edge under it, above it where only that fits, on the side with
// more room where neither does, and moved left to stay on the screen: never over its button.
TEST(ChoiceMenu, OpensBesideItsButtonAndOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize menu(220, 200);
    const int gap = ChoiceMenu::gap;
    // In "room below" the button ends at 432 (400 + 32), so the menu starts gap below that. "just
    // room below" places the button so the menu ends exactly at 800. In "no room below", 732 + gap
    // + 200 passes 800, so the menu goes above, at 700 - gap - 200. A 600-high button from 150
    // leaves 150 above and 50 below, so the menu goes above even past the top. From 50 it leaves
    // 150 below, so the menu goes below.
    const struct {
        const char* name;
        QRect button;
        QPoint origin;
    } cases[] = {
        {"room below", QRect(700, 400, 160, 32), QPoint(700, 432 + gap)},
        {"just room below", QRect(700, 800 - 200 - gap - 32, 160, 32), QPoint(700, 800 - 200)},
        {"no room below", QRect(700, 700, 160, 32), QPoint(700, 700 - gap - 200)},
        {"neither, more above", QRect(0, 150, 160, 600), QPoint(0, 150 - gap - 200)},
        {"neither, more below", QRect(0, 50, 160, 600), QPoint(0, 650 + gap)},
        {"at the right edge", QRect(1200, 100, 80, 32), QPoint(1280 - 220, 132 + gap)},
        {"left of the screen", QRect(-40, 100, 80, 32), QPoint(0, 132 + gap)},
    };
    // Horizontally, 1200 + 220 passes 1280, so x becomes 1280 - 220 = 1060, and x = -40 is moved
    // to the screen's left edge at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint origin = ChoiceMenu::popupOrigin(c.button, menu, screen);
        EXPECT_EQ(origin, c.origin);
        // In every case, the menu's rectangle must not cover its button.
        EXPECT_FALSE(QRect(origin, menu).intersects(c.button));
    }
    // On a screen that does not start at the origin, as a second monitor's.
    const QRect second(1280, 200, 1024, 600);
    // The button's bottom at 790, plus gap and 200, passes this screen's bottom at 800, so the
    // menu goes above; x = 1300 already lies on this screen.
    EXPECT_EQ(ChoiceMenu::popupOrigin(QRect(1300, 760, 100, 30), menu, second),
              QPoint(1300, 760 - gap - 200));
}

// The open menu is a window of its own, which inherits no font: it takes its button's, so its
// choices read at the window's text size, the largest too.
TEST(ChoiceMenu, TheOpenMenuReadsAtTheWindowsTextSize) {
    for (const MurvelTypeSize size : {MurvelTypeSize::large, MurvelTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        MurvelStack window(MurvelStackLayout::Axis::horizontal, 8, MurvelStackLayout::Alignment::center);
        ChoiceMenu* menu = ChoiceMenu::make<Plan>(Plan::brazil, {Plan::brazil, Plan::portugal}, planName);
        window.stack()->addWidget(menu);
        MurvelEnvironment::of(&window)->setTypeSize(size);
        layOut(window, 400);
        menu->openChoices();
        ASSERT_NE(menu->openMenu(), nullptr);
        // QFontInfo compares the pixel sizes actually resolved for the open menu and its button.
        const int shown = QFontInfo(menu->openMenu()->font()).pixelSize();
        EXPECT_EQ(shown, QFontInfo(menu->font()).pixelSize());
        if (size == MurvelTypeSize::accessibility5) {
            // At the largest size, the menu's text must be over one and a half times the
            // application's default size.
            EXPECT_GT(shown, QFontInfo(QApplication::font()).pixelSize() * 3 / 2);
        }
        // Closed so the next round starts with no menu open.
        menu->openMenu()->close();
    }
}

TEST(ChoiceMenu, ASelectionOutsideTheOptionsIsShownButNotChecked) {
    std::unique_ptr<ChoiceMenu> menu(
        ChoiceMenu::make<Plan>(Plan::other, {Plan::brazil, Plan::portugal}, planName));
    // The label comes from planName even though Other is not among the options.
    EXPECT_EQ(menu->text(), QStringLiteral("Other"));
    menu->openChoices();
    EXPECT_TRUE(checkedEntries(menu->openMenu()).isEmpty());

    // With no options the button still shows its selection, and its opened menu has no entries.
    std::unique_ptr<ChoiceMenu> empty(ChoiceMenu::make<Plan>(Plan::brazil, {}, planName));
    EXPECT_EQ(empty->text(), QStringLiteral("Brazil"));
    empty->openChoices();
    ASSERT_NE(empty->openMenu(), nullptr);
    EXPECT_TRUE(empty->openMenu()->actions().isEmpty());
}

} // namespace
