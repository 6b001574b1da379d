/*
 * Checks WelcomeStepsLayout, a 560-wide page with a scrolling step section that holds a card and a
 * footer that stays in view, by hosting it in an off-screen window and reading geometry, rendered
 * pixels and size reports. Each case starts from the shared default inputs, adds the optional
 * parts it tests, and lets Hosted parent the layout, install a report and size the window to the
 * layout's height for 560. Geometry is read only after settle() has flushed the queued layout
 * requests, and again after any change of text size or card height, because sizes climb from
 * nested widgets one round at a time.
 */
#include "MurvelUI/Brand/MurvelTypeSize.hpp"
#include "MurvelUI/Brand/PrivacyGreen.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Welcome/WelcomeStepsLayout.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace MurvelUI;
using namespace KitTest;

namespace {

// Shared brand; the badge test compares against its accent for each colour scheme, so changing
// these colours moves those expectations with them.
const MurvelBrand brand{QStringLiteral("Dialcove"), QColor(15, 158, 143), MurvelBrand::Connection::offline,
                        QColor(72, 200, 182), QColor(15, 138, 125)};

// Minimal inputs with no skip, back, step label, note or login request, and an enabled primary
// with no action; each case adds what it tests.
WelcomeStepsLayout::Inputs inputs() {
    WelcomeStepsLayout::Inputs in;
    in.brand = brand;
    in.title = QStringLiteral("Your contacts, one shortcut away");
    in.lead = QStringLiteral("Find a number from any app and get back to what you were doing.");
    in.stepTitle = QStringLiteral("Allow access to your contacts");
    in.privacy = QStringLiteral("Your contacts, read only");
    in.privacySymbol = QStringLiteral("person.crop.rectangle");
    in.primary = {QStringLiteral("Let\u2019s go"), false, {}};
    return in;
}

// Lets a change of size climb from a nested widget up to the layout, one level per round.
void settle() {
    // Ten rounds bound how many nested levels a size change may climb; deeper nesting would leave
    // the outer layout stale, and the geometry checks would read old sizes.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// A card of a fixed height.
QWidget* stubCard(int height) {
    // A plain widget whose fixed height lets a case set the step section's height exactly, as the
    // report test does.
    auto* card = new QWidget;
    card->setFixedHeight(height);
    return card;
}

// A window holding the layout, with a report that records what it is told.
struct Hosted {
    // Top-level host; its environment carries the report, so the layout sees it once it is
    // parented.
    QWidget window;
    WelcomeStepsLayout* layout;
    // Every size the report receives, in order; cases count the entries to prove that a report
    // fires only on change.
    std::vector<QSizeF> reports;

    // The report is installed before the layout is parented, so the layout's first report lands in
    // reports; withReport false leaves the environment without one.
    explicit Hosted(WelcomeStepsLayout::Inputs in, int cardHeight = 100, bool withReport = true)
        : layout(new WelcomeStepsLayout(std::move(in), stubCard(cardHeight))) {
        if (withReport)
            MurvelEnvironment::of(&window)->setFixedWindowIdealSize(
                FixedWindowSizeReport{[this](QSizeF size) { reports.push_back(size); }});
        layout->setParent(&window);
        // Keeps the window off screen while show() still makes it visible and lays it out.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        // Window and layout both take the layout's height for 560, so the step section gets its
        // full natural height and nothing scrolls.
        window.resize(560, layout->heightForWidth(560));
        layout->resize(560, layout->heightForWidth(560));
        window.show();
        settle();
    }
};

// The texts that break inside a word, as "name: width < longest word".
QStringList brokenWords(const QWidget& root) {
    // Each entry names a visible text narrower than its widest word, so an empty result means no
    // word is split; the strings show which text broke when a check fails.
    QStringList broken;
    for (const MurvelText* text : root.findChildren<MurvelText*>())
        if (text->isVisibleTo(&root) && text->width() < text->longestWordWidth())
            broken
                << QString("%1: %2 < %3").arg(text->text()).arg(text->width()).arg(text->longestWordWidth());
    return broken;
}

// Tab stops at what shows it has the focus: the switch and the buttons, never the step section's
// scrolling area, an invisible stop where Return would run the default button.
TEST(WelcomeStepsLayout, TabStopsOnlyAtItsControls) {
    // Skip and a login request are added so the stops include a second button and the switch as
    // well as the primary.
    WelcomeStepsLayout::Inputs in = inputs();
    in.skip = WelcomeStepsButton{QStringLiteral("Start without setup"), false, {}};
    in.opensAtLogin = false;
    in.requestOpensAtLogin = [](bool) {};
    Hosted h(std::move(in));
    QStringList stops;
    // Collects the class names of every visible, enabled widget that accepts Tab; sorting keeps
    // the failure message stable.
    for (QWidget* widget : h.window.findChildren<QWidget*>())
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&h.window) && widget->isEnabled())
            stops << QString::fromLatin1(widget->metaObject()->className());
    stops.sort();
    // An empty list would pass the loop below without checking anything, so at least one stop is
    // required.
    EXPECT_FALSE(stops.isEmpty());
    for (const QString& stop : std::as_const(stops))
        EXPECT_TRUE(stop.contains(QStringLiteral("Button")) || stop.contains(QStringLiteral("Switch")))
            << stops.join(QStringLiteral(", ")).toStdString();
}

// At the largest text size no word breaks: the progress goes under the step's title instead.
TEST(WelcomeStepsLayout, NoWordBreaksAtTheLargestTextSize) {
    WelcomeStepsLayout::Inputs in = inputs();
    in.stepLabel = QStringLiteral("Step 2 of 3");
    in.step = 2;
    in.stepCount = 3;
    Hosted hosted(std::move(in));
    // The largest type size widens every word; the layout is measured again at 560 after settling
    // so the texts get their new heights before widths are checked.
    MurvelEnvironment::of(&hosted.window)->setTypeSize(MurvelTypeSize::accessibility5);
    settle();
    hosted.layout->resize(560, hosted.layout->heightForWidth(560));
    settle();
    EXPECT_EQ(brokenWords(hosted.window).join(" / ").toStdString(), "");
}

// The table fixes how label, step and count pick the dots: no label shows none; a count of zero or
// less shows one dot, lit in the step-1 case and unlit in the step-2 case; a step past the count
// lights none; lit counts from 1, with 0 meaning no lit dot. The badge stays 24 by 24 in every
// case.
TEST(WelcomeStepsLayout, StepLabelDotsAndBadge) {
    const struct {
        const char* name;
        std::optional<QString> label;
        int step;
        int count;
        int dots;
        int lit;
    } cases[] = {
        {"no label, three steps", std::nullopt, 1, 3, 0, 0},
        {"count 0", QStringLiteral("Step 1"), 1, 0, 1, 1},
        {"count -2, step 2", QStringLiteral("Step 2"), 2, -2, 1, 0},
        {"step past the count", QStringLiteral("Step 5"), 5, 3, 3, 0},
        {"step 2 of 3", QStringLiteral("2 of 3"), 2, 3, 3, 2},
    };
    for (const auto& c : cases) {
        auto in = inputs();
        in.stepLabel = c.label;
        in.step = c.step;
        in.stepCount = c.count;
        Hosted hosted(in);
        EXPECT_EQ(hosted.layout->dotCount(), c.dots) << c.name;
        EXPECT_EQ(hosted.layout->litDot(), c.lit) << c.name;
        EXPECT_EQ(hosted.layout->stepLabelView() != nullptr, c.label.has_value()) << c.name;
        EXPECT_EQ(hosted.layout->badge()->size(), QSize(24, 24));
    }
}

TEST(WelcomeStepsLayout, BadgeShowsTheNumberOnTheAccentOrTheGreenCheck) {
    for (MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark}) {
        auto in = inputs();
        // Step 5 of 3 lights no dot, while the badge still shows its number on the accent.
        in.step = 5;
        in.stepCount = 3;
        Hosted hosted(in);
        MurvelEnvironment::of(&hosted.window)->setForcedColorScheme(scheme);
        QWidget* badge = hosted.layout->badge();
        const QColor background = scheme == MurvelColorScheme::dark ? Qt::black : Qt::white;
        const QImage number = render(*badge, background);
        // Near the rim: the accent at 0.25 over the background, not the number's colour.
        EXPECT_TRUE(
            colorNear(number.pixelColor(12, 2), over(withOpacity(brand.accent(scheme), 0.25), background), 6))
            << nameOf(scheme);
        // Marking the step done swaps the number for the check: more than 50 of the 576 pixels
        // must differ from the background, and more than 50 must be the privacy green within a
        // tolerance of 3.
        hosted.layout->setStepDone(true);
        EXPECT_TRUE(hosted.layout->isStepDone());
        const QImage check = render(*badge, background);
        EXPECT_GT(pixelsUnlike(check, check.rect(), background, 3), 50);
        int green = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (colorNear(check.pixelColor(x, y), PrivacyGreen::color(scheme), 3))
                    ++green;
        EXPECT_GT(green, 50) << nameOf(scheme);
    }
}

TEST(WelcomeStepsLayout, ButtonRowWithNeitherAndWithOnlySkip) {
    Hosted alone(inputs());
    MurvelButton* primary = alone.layout->primaryButton();
    const QRect row = rectIn(alone.layout->buttonRow(), alone.layout);
    EXPECT_EQ(alone.layout->skipButton(), nullptr);
    EXPECT_EQ(alone.layout->backButton(), nullptr);
    // With 32 on each side of the 560-wide page the row is 496 wide; a primary whose left edge is
    // 32 + 496 minus its width ends on the row's right edge.
    EXPECT_EQ(row.width(), 496);
    EXPECT_EQ(rectIn(primary, alone.layout).right(), row.right()) << "at the trailing end";
    EXPECT_EQ(rectIn(primary, alone.layout).left(), 32 + 496 - primary->width());

    auto in = inputs();
    // Adding skip splits the row: skip sits at the leading edge in the bordered style, the primary
    // at the trailing edge in the prominent style.
    in.skip = WelcomeStepsButton{QStringLiteral("Start without setup"), false, {}};
    Hosted withSkip(in);
    EXPECT_EQ(rectIn(withSkip.layout->skipButton(), withSkip.layout).left(), 32) << "at the leading end";
    EXPECT_EQ(rectIn(withSkip.layout->primaryButton(), withSkip.layout).right(),
              rectIn(withSkip.layout->buttonRow(), withSkip.layout).right());
    EXPECT_EQ(withSkip.layout->skipButton()->buttonStyle(), MurvelButton::Style::bordered);
    EXPECT_EQ(withSkip.layout->primaryButton()->buttonStyle(), MurvelButton::Style::prominent);
}

TEST(WelcomeStepsLayout, TitlesTooWideForOneLineGiveEachButtonALineOfItsOwn) {
    auto in = inputs();
    in.skip = WelcomeStepsButton{QStringLiteral("Start without setup"), false, {}};
    in.back = WelcomeStepsButton{QStringLiteral("Back"), false, {}};
    Hosted hosted(in);
    const auto rects = [&] {
        return std::vector<QRect>{rectIn(hosted.layout->skipButton(), hosted.layout),
                                  rectIn(hosted.layout->backButton(), hosted.layout),
                                  rectIn(hosted.layout->primaryButton(), hosted.layout)};
    };
    std::vector<QRect> line = rects();
    // At the default size skip, back and primary share one line, shown by matching vertical
    // centres.
    EXPECT_EQ(line[0].center().y(), line[2].center().y()) << "one line at the default size";

    // At the largest type size the three titles are too wide for 496, so each button takes a line
    // of its own; window and layout are resized to the new height so the stacked row is measured
    // in full.
    MurvelEnvironment::of(&hosted.window)->setTypeSize(MurvelTypeSize::accessibility5);
    settle();
    hosted.window.resize(560, hosted.layout->heightForWidth(560));
    hosted.layout->resize(560, hosted.layout->heightForWidth(560));
    settle();
    const std::vector<QRect> stacked = rects();
    EXPECT_EQ(stacked[0].left(), 32) << "skip stays leading";
    // right() is left + width - 1, so 527 is the last pixel of the 496-wide page that starts at
    // 32.
    for (const QRect& rect : stacked) {
        EXPECT_GE(rect.left(), 32);
        EXPECT_LE(rect.right(), 32 + 496 - 1) << "never past the page";
    }
    EXPECT_FALSE(stacked[0].intersects(stacked[1]));
    EXPECT_FALSE(stacked[1].intersects(stacked[2]));
    EXPECT_EQ(stacked[2].right(), 32 + 496 - 1) << "primary stays trailing";
    // The primary keeps its size-hint width rather than stretching across its line.
    EXPECT_EQ(hosted.layout->primaryButton()->width(), hosted.layout->primaryButton()->sizeHint().width());
}

TEST(WelcomeStepsLayout, ReturnRunsAnEnabledPrimaryOnly) {
    for (bool disabled : {false, true}) {
        int primary = 0;
        int skip = 0;
        auto in = inputs();
        in.primary = {QStringLiteral("Let\u2019s go"), disabled, [&] { ++primary; }};
        in.skip = WelcomeStepsButton{QStringLiteral("Start without setup"), false, [&] { ++skip; }};
        WelcomeStepsLayout layout(in, stubCard(40));
        layout.resize(layout.sizeHint());
        layout.show();
        layout.activateWindow();
        // Key delivery needs an active window, so the case stops if the window never becomes
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&layout));
        // With focus on skip, Return and Enter both go to the window: an enabled primary runs
        // twice and a disabled one never, while skip, though focused, answers only Space.
        layout.skipButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(&layout, Qt::Key_Return);
        QTest::keyClick(&layout, Qt::Key_Enter);
        EXPECT_EQ(primary, disabled ? 0 : 2);
        EXPECT_EQ(skip, 0) << "Return is not the focused button's key";
        QTest::keyClick(layout.skipButton(), Qt::Key_Space);
        EXPECT_EQ(skip, 1) << "Space presses the focused button";
    }
}

TEST(WelcomeStepsLayout, ReportsTheNaturalHeightOnceAndThenOnlyOnChange) {
    // The card is sized so that the step section is exactly 400 high.
    Hosted probe(inputs(), 100, false);
    // rest is what the step section adds to its card at 496; a card of 400 - rest then makes the
    // section exactly 400, for example a card of 250 when rest is 150.
    const int rest = probe.layout->stepSection()->heightForWidth(496) - 100;
    Hosted hosted(inputs(), 400 - rest);
    ASSERT_EQ(hosted.layout->stepSection()->heightForWidth(496), 400);
    const int footer = hosted.layout->footer()->heightForWidth(496);
    ASSERT_GT(footer, 0);
    // One report after hosting, 560 wide and 400 + 112 + footer high; 112 matches the 48 above the
    // steps, 32 between steps and footer and 32 below that the short-screen test measures.
    ASSERT_EQ(hosted.reports.size(), 1u);
    EXPECT_EQ(hosted.reports[0], QSizeF(560, 400 + 80 + 32 + footer));
    EXPECT_EQ(hosted.layout->naturalHeight(), 400 + 112 + footer);

    // Only a change of the total reports again.
    hosted.layout->updateGeometry();
    settle();
    EXPECT_EQ(hosted.reports.size(), 1u);
    // Growing the card by 50 grows the section to 450 and the total by the same 50, which makes
    // the second report.
    hosted.layout->card()->setFixedHeight(400 - rest + 50);
    settle();
    ASSERT_EQ(hosted.layout->stepSection()->heightForWidth(496), 450);
    ASSERT_EQ(hosted.reports.size(), 2u);
    EXPECT_EQ(hosted.reports[1], QSizeF(560, 450 + 112 + footer));

    // A larger text size measures both sections again.
    MurvelEnvironment::of(&hosted.window)->setTypeSize(MurvelTypeSize::accessibility5);
    settle();
    // A type-size change may report more than once while it settles, so only the last report is
    // compared with section + 112 + footer measured again at 496.
    ASSERT_GE(hosted.reports.size(), 3u);
    EXPECT_GT(hosted.reports.back().height(), hosted.reports[1].height());
    EXPECT_EQ(hosted.reports.back().width(), 560);
    EXPECT_EQ(hosted.reports.back().height(), hosted.layout->stepSection()->heightForWidth(496) + 112 +
                                                  hosted.layout->footer()->heightForWidth(496));
}

TEST(WelcomeStepsLayout, NothingIsReportedWithoutAReportAndTheFirstGoesToOneThatComesLater) {
    Hosted hosted(inputs(), 100, false);
    // Without a report installed, nothing is recorded as sent.
    EXPECT_FALSE(hosted.layout->lastReport());
    std::vector<QSizeF> reports;
    // A report installed afterwards receives the natural height at once, without waiting for a
    // later change.
    MurvelEnvironment::of(&hosted.window)->setFixedWindowIdealSize(FixedWindowSizeReport{[&](QSizeF size) {
        reports.push_back(size);
    }});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].height(), hosted.layout->naturalHeight());
}

TEST(WelcomeStepsLayout, OnAShortScreenTheStepsScrollAndTheFooterStaysInView) {
    auto in = inputs();
    in.note = QStringLiteral("You can change this later in Preferences.");
    // A 500-high card plus a note push the natural height above 700, beyond the 600-high window
    // used below.
    Hosted hosted(in, 500);
    const int natural = hosted.layout->naturalHeight();
    ASSERT_GT(natural, 700);
    // The window is capped at 600; the layout may still be laid out at its natural height.
    hosted.window.resize(560, 600);
    settle();
    // The steps scroll inside this area, which becomes shorter than the section it holds.
    QScrollArea* area = hosted.layout->stepScrollArea();
    EXPECT_LT(area->height(), hosted.layout->stepSection()->height());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "the steps scroll";
    // Switch, primary and note must stay inside the 600-high window, above its 32 bottom margin.
    for (QWidget* kept : {static_cast<QWidget*>(hosted.layout->loginSwitch()),
                          static_cast<QWidget*>(hosted.layout->primaryButton()),
                          static_cast<QWidget*>(hosted.layout->noteView())}) {
        const QRect rect = rectIn(kept, &hosted.window);
        EXPECT_GE(rect.top(), 0);
        EXPECT_LE(rect.bottom(), 600 - 32);
    }
    // The footer starts below the 48 top margin, the shrunk area and a 32 gap, so the area alone
    // absorbs the cut.
    EXPECT_EQ(rectIn(hosted.layout->footer(), &hosted.window).top(), 48 + area->height() + 32);
    EXPECT_EQ(hosted.reports.back().height(), natural) << "the report stays the natural height";

    // Tall enough again: no scrolling.
    hosted.window.resize(560, natural);
    settle();
    // At the natural height the area matches the section and has nothing to scroll.
    EXPECT_EQ(area->height(), hosted.layout->stepSection()->height());
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
}

TEST(WelcomeStepsLayout, TheSwitchAsksItsOwnerOrKeepsItsOwnPosition) {
    std::vector<bool> asked;
    auto in = inputs();
    in.requestOpensAtLogin = [&](bool on) { asked.push_back(on); };
    Hosted bound(in);
    // With an owner bound, a click only asks for the new value; the switch moves when the owner
    // answers through setOpensAtLogin, which does not call the owner back.
    bound.layout->loginSwitch()->click();
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(bound.layout->loginSwitch()->isChecked()) << "the owner decides";
    bound.layout->setOpensAtLogin(true);
    EXPECT_TRUE(bound.layout->loginSwitch()->isChecked());
    EXPECT_EQ(asked.size(), 1u) << "a value that arrives is not written back";

    // With no owner, the switch toggles itself on click.
    Hosted own(inputs());
    own.layout->loginSwitch()->click();
    EXPECT_TRUE(own.layout->loginSwitch()->isChecked());
}

} // namespace
