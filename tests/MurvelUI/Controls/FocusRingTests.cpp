/*
 * Checks BrandFocusRing, a separate widget drawn around a control. The ring shows only while the
 * control has focus and the window's MurvelEnvironment records keyboard use. Tests attach a ring
 * either with forKeyboardFocus, which ties it to focus and keyboard use, or directly, switching it
 * with setOn. They then check its visibility, its geometry around the control, its stroke pixels,
 * hit testing and accessibility. Since the ring follows the environment found for the window,
 * calling setKeyboardUsed or setForcedColorScheme there changes it without touching the ring.
 */
#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Cards/InlineNotice.hpp"
#include "MurvelUI/Controls/BrandFocusRing.hpp"
#include "MurvelUI/Controls/BrandFocusSession.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace MurvelUI;
using namespace KitTest;

namespace {

// A control that paints nothing and counts the presses it receives.
class Target final : public QWidget {
public:
    // With TabFocus, setFocus(Qt::TabFocusReason) can focus the control, while a mouse click does
    // not.
    explicit Target(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::TabFocus); }
    int presses = 0;

protected:
    // The press is accepted so it stops here, and each press that reaches the control is counted.
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

// A shown, active window holding one control at (20, 20), 80 by 24, on a canvas that paints no
// background of its own.
struct Fixture {
    QWidget window;
    // The canvas fills the window and parents the control, so a ring placed beside the control
    // lands in the canvas.
    QWidget* canvas = new QWidget(&window);
    Target* control = new Target(canvas);

    Fixture() {
        window.resize(140, 80);
        canvas->setGeometry(0, 0, 140, 80);
        control->setGeometry(20, 20, 80, 24);
        // Focus and ring visibility depend on a shown, active window, so the fixture waits for
        // activation.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // This is the environment bound to the window. Tests flip keyboard use and the colour scheme
    // here.
    MurvelEnvironment* environment() { return MurvelEnvironment::of(&window); }
};

TEST(BrandFocusSession, StartsUnusedAndComparesByValue) {
    // A default session has no keyboard use, and equality compares only that flag.
    EXPECT_FALSE(BrandFocusSession{}.keyboardUsed);
    EXPECT_EQ(BrandFocusSession{}, BrandFocusSession{false});
    EXPECT_NE(BrandFocusSession{true}, BrandFocusSession{});
}

TEST(BrandFocusRing, ShowsOnlyWhileFocusedAfterKeyboardUse) {
    Fixture f;
    // This ties the ring to both focus and the environment's keyboard use.
    BrandFocusRing* ring = BrandFocusRing::forKeyboardFocus(f.control, MurvelShape::roundedRectangle(6));
    f.control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f.control->hasFocus());
    EXPECT_FALSE(ring->isOn()) << "focused, but the keyboard has not been used";
    EXPECT_TRUE(ring->isHidden());

    // Focus is already on the control, so turning on keyboard use alone switches the ring on.
    f.environment()->setKeyboardUsed(true);
    EXPECT_TRUE(ring->isOn());
    EXPECT_TRUE(ring->isVisible());

    // Losing focus turns the ring off even though keyboard use stays recorded.
    f.control->clearFocus();
    EXPECT_FALSE(ring->isOn());
    f.control->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ring->isOn());

    // The chrome starts watching again: hidden until the next keyboard use.
    f.environment()->setKeyboardUsed(false);
    EXPECT_FALSE(ring->isOn());
    EXPECT_TRUE(ring->isHidden());
}

TEST(BrandFocusRing, StrokeSitsOnePointOutsideTheControl) {
    Fixture f;
    auto* ring = new BrandFocusRing(f.control, MurvelShape::rectangle());
    ring->setOn(true);
    // The outline is the control's rectangle grown by 1 on each side, in control coordinates: 80
    // by 24 becomes 82 by 26 at (-1, -1).
    EXPECT_EQ(ring->outline(), QRectF(-1, -1, 82, 26));
    const QImage image = render(*f.canvas, Qt::white);
    // The 1-point stroke is centred on the outline at x = 19: half over each of columns 18 and 19.
    const QColor half = over(
        QColor::fromRgbF(0, 0, 0, BrandPalette::focusRing(MurvelColorScheme::light).alphaF() / 2), Qt::white);
    // y 32 lies inside the control's rows, which run from 20 to 43.
    const int y = 32;
    EXPECT_TRUE(colorNear(image.pixelColor(18, y), half, 3));
    EXPECT_TRUE(colorNear(image.pixelColor(19, y), half, 3));
    EXPECT_TRUE(colorNear(image.pixelColor(17, y), Qt::white));
    EXPECT_TRUE(colorNear(image.pixelColor(20, y), Qt::white)) << "nothing is drawn on the control itself";
    // The right outline is at 20 + (-1 + 82) = 101, so the stroke half-covers column 100.
    EXPECT_TRUE(colorNear(image.pixelColor(100, y), half, 3));
    // The top outline is at 19 and half-covers row 18.
    EXPECT_TRUE(colorNear(image.pixelColor(60, 18), half, 3));
    // The bottom outline is at 20 + (-1 + 26) = 45, so the stroke half-covers row 45, and row 47
    // is clear.
    EXPECT_TRUE(colorNear(image.pixelColor(60, 45), half, 3));
    EXPECT_TRUE(colorNear(image.pixelColor(60, 47), Qt::white));

    f.environment()->setForcedColorScheme(MurvelColorScheme::dark);
    const QImage dark = render(*f.canvas, Qt::black);
    // In the forced dark scheme, the same half-covered column is expected to be white at 0.275
    // opacity over black.
    EXPECT_TRUE(colorNear(dark.pixelColor(18, y), over(QColor::fromRgbF(1, 1, 1, 0.275f), Qt::black), 3));
}

TEST(BrandFocusRing, TakesNoSpaceAndNoClicks) {
    Fixture f;
    const QRect before = f.control->geometry();
    auto* ring = new BrandFocusRing(f.control, MurvelShape::roundedRectangle(6));
    EXPECT_EQ(f.control->geometry(), before);
    // While off, the control's top-left pixel hits the control, and the pixel just outside it hits
    // the canvas.
    EXPECT_EQ(f.window.childAt(20, 20), f.control) << "off: the control's own hit area";
    EXPECT_EQ(f.window.childAt(19, 19), f.canvas);

    ring->setOn(true);
    EXPECT_EQ(f.control->geometry(), before);
    // When on, the ring widget extends 2 beyond the control on every side, enough to hold the
    // stroke that sits 1 outside.
    EXPECT_EQ(ring->geometry(), before.adjusted(-2, -2, 2, 2));
    // The ring covers the control's edge, yet a click there reaches the control.
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, QPoint(99, 43));
    EXPECT_EQ(f.control->presses, 2);
    // Point (19, 30) lies on the left stroke.
    EXPECT_NE(f.window.childAt(19, 30), ring) << "the line itself takes no hits";

    // It follows the control.
    f.control->setGeometry(30, 30, 50, 20);
    // The ring follows the moved control: 30 - 2 = 28, 50 + 4 = 54 and 20 + 4 = 24.
    EXPECT_EQ(ring->geometry(), QRect(28, 28, 54, 24));
}

// A control as tall as its row (key caps in a card's row, say): the ring lives where it fits whole,
// top and bottom drawn, and follows the row as it moves.
TEST(BrandFocusRing, AControlThatFillsItsRowKeepsItsWholeRing) {
    Fixture f;
    auto* row = new QWidget(f.canvas);
    // The row is exactly as tall as the key caps, so a ring placed inside it would be clipped at
    // top and bottom.
    row->setGeometry(10, 30, 120, 24);
    auto* caps = new Target(row);
    caps->setGeometry(60, 0, 56, 24);
    row->show();
    auto* ring = new BrandFocusRing(caps, MurvelShape::roundedRectangle(6));
    ring->setOn(true);
    // The ring is placed in the canvas, where it fits whole, rather than in the row.
    EXPECT_EQ(ring->parentWidget(), f.canvas);
    // The caps sit at (10 + 60, 30 + 0) = (70, 30) in the canvas and are 56 by 24. Grown by 2 on
    // each side, that gives (68, 28) and 60 by 28.
    EXPECT_EQ(ring->geometry(), QRect(68, 28, 60, 28));
    EXPECT_TRUE(ring->parentWidget()->rect().contains(ring->geometry()));
    const QImage image = render(*f.canvas, Qt::white);
    // The top outline is at 30 - 1 = 29, so row 29 carries stroke.
    EXPECT_FALSE(colorNear(image.pixelColor(98, 29), Qt::white)) << "the top of the ring is drawn";
    // The bottom outline is at 30 + 25 = 55, so row 54 carries half of it.
    EXPECT_FALSE(colorNear(image.pixelColor(98, 54), Qt::white)) << "and its bottom";

    row->move(10, 40);
    // Moving the row 10 down moves the ring 10 down, from 28 to 38.
    EXPECT_EQ(ring->geometry(), QRect(68, 38, 60, 28));
    // A control with room around it in its parent keeps its ring there.
    auto* roomy = new BrandFocusRing(f.control, MurvelShape::roundedRectangle(6));
    roomy->setOn(true);
    // f.control has room around it in the canvas, so its ring stays in the canvas, the control's
    // own parent.
    EXPECT_EQ(roomy->parentWidget(), f.canvas);
}

TEST(BrandFocusRing, IsNotAnnouncedByScreenReaders) {
    Fixture f;
    auto* ring = new BrandFocusRing(f.control, MurvelShape::capsule());
    ring->setOn(true);
    // The ring reports itself as invisible to assistive tools.
    EXPECT_TRUE(accessible(ring)->state().invisible);

    auto* button = new MurvelButton(QStringLiteral("Retry"));
    InlineNotice notice(NoticeKind::info, QStringLiteral("Sync is off."), button);
    QAccessibleInterface* group = accessible(&notice);
    // None of the notice's accessible children is a ring, even though its kit button carries one.
    for (int i = 0; i < group->childCount(); ++i)
        EXPECT_EQ(qobject_cast<BrandFocusRing*>(group->child(i)->object()), nullptr) << i;
}

TEST(BrandFocusRing, KitControlsDrawTheirOwnRing) {
    Fixture f;
    // A kit button creates its own ring. No forKeyboardFocus call is made here.
    auto* button = new MurvelButton(QStringLiteral("Go"), &f.window);
    button->move(20, 50);
    button->show();
    // Keyboard use is recorded before focus, so the ring is on as soon as the button is focused.
    f.environment()->setKeyboardUsed(true);
    button->setFocus(Qt::TabFocusReason);
    const auto rings = f.window.findChildren<BrandFocusRing*>();
    ASSERT_EQ(rings.size(), 1);
    EXPECT_EQ(rings[0]->control(), button);
    EXPECT_TRUE(rings[0]->isOn());
    // A click moves no keyboard focus to a kit button.
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
}

} // namespace

namespace {

TEST(BrandFocusRing, GoesWithItsControl) {
    QWidget parent;
    QPointer<BrandFocusRing> ring;
    {
        auto* control = new QWidget(&parent);
        ring = new BrandFocusRing(control, MurvelShape::capsule());
        ring->setOn(true);
        // The control is deleted while its ring is still alive and on.
        delete control;
        EXPECT_TRUE(ring->isHidden()) << "nothing drawn around a control that is gone";
    }
    // The QPointer is checked for null only after deferred deletions are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ring.isNull());
}

} // namespace
