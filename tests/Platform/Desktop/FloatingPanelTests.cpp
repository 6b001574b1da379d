/*
 * Exercises FloatingPanel against a real X server. The tests cover keyboard focus taken from
 * another program's window and given back, keys seen by a handler before the field, clicks
 * outside, a click on the tray icon, window attributes, the shape mask versus translucency, a
 * managed mode like XWayland's, and input-method composition. The Panel fixture shares one
 * X11EventHub between the panel and an X11FocusHandoff, which is used to read which window holds
 * the focus. An X11TestClient on its own connection creates and focuses other windows and records
 * the button presses they get. Input is sent with xdotool and clickAt, and because X works
 * asynchronously the tests wait with waitUntil or call syncWithX before checking. The fixture's
 * outsideClicked handler counts the click and dismisses, so a test can tell a closing click apart
 * from other ways of hiding.
 */
#include "DialcoveCore/KnownKey.hpp"
#include "Platform/Desktop/FloatingPanel.hpp"
#include "Platform/X11/X11EventHub.hpp"
#include "Platform/X11/X11FocusHandoff.hpp"
#include "Platform/X11/X11HotKeyRegistrar.hpp"
#include "tests/Platform/X11/X11TestClient.hpp"
#include "tests/Platform/X11/XTestSupport.hpp"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

// A stand-in for the panel's content: one text field.
class Panel : public testing::Test {
protected:
    Panel() {
        auto* layout = new QVBoxLayout(&panel);
        // The side margins equal the corner radius, so the field stays clear of the rounded
        // corners; the vertical margin of 8 has no rule behind it.
        layout->setContentsMargins(FloatingPanel::cornerRadius, 8, FloatingPanel::cornerRadius, 8);
        layout->addWidget(field);
        QObject::connect(&panel, &FloatingPanel::outsideClicked, [this] {
            ++outsideClicks;
            panel.dismiss();
        });
    }

    void present() {
        // The field gets focus before the panel appears so that Qt routes keys to it as soon as
        // the window is active; present then waits for both X and Qt to agree, because typing any
        // earlier could lose keys.
        field->setFocus();
        panel.present(frame);
        ASSERT_TRUE(waitUntil([&] { return focus.currentFocus() == panel.winId() && field->hasFocus(); }));
    }

    quint32 focusedNow() { return focus.currentFocus(); }

    // Another program's window, with the keyboard focus.
    xcb_window_t focusedOtherWindow() {
        // The other frame starts at x 600 and the panel's frame ends at 100 + 368 = 468, so clicks
        // at the other frame's centre always land outside the panel.
        const xcb_window_t other = client.createWindow(otherFrame);
        client.focus(other);
        EXPECT_TRUE(waitUntil([&] { return focusedNow() == other; }));
        return other;
    }

    X11EventHub hub;
    X11FocusHandoff focus{hub}; // only to read the focus
    FloatingPanel panel{hub};
    QLineEdit* field = new QLineEdit(&panel);
    X11TestClient client;
    const QRect frame{100, 100, 368, 120};
    const QRect otherFrame{600, 100, 300, 300};
    int outsideClicks = 0;
};

TEST_F(Panel, TakesTypedKeysFromTheFocusedWindowAndGivesTheFocusBack) {
    const xcb_window_t other = focusedOtherWindow();

    std::vector<int> handled;
    // The handler sees each key before the field does, and returning true consumes it; typing
    // "axb" passes a, x and b through the handler, but only a and b reach the field.
    panel.setKeyHandler([&](QKeyEvent& event) {
        handled.push_back(event.key());
        if (event.key() == Qt::Key_Escape) {
            panel.dismiss();
            return true;
        }
        return event.key() == Qt::Key_X; // consumed before the field sees it
    });
    present();
    ASSERT_TRUE(xdotool({"type", "axb"}));
    EXPECT_TRUE(waitUntil([&] { return field->text() == "ab"; })) << field->text().toStdString();
    EXPECT_EQ(handled, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_B}));

    ASSERT_TRUE(xdotool({"key", "Escape"}));
    // Escape dismisses from inside the handler, and that path must also hand the focus back to the
    // window that had it.
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible() && focusedNow() == other; }));
}

TEST_F(Panel, TheHotKeyOpensItForTypingAndClosesIt) {
    const xcb_window_t other = focusedOtherWindow();
    X11HotKeyRegistrar hotKey(hub);
    using DialcoveCore::ShortcutModifiers;
    ASSERT_EQ(hotKey.registerShortcut(DialcoveCore::KeyCode::k,
                                      {ShortcutModifiers::control, ShortcutModifiers::option}, true),
              DialcoveCore::ShortcutRegistration::registered);
    // One slot toggles the panel, so the same chord both opens it (focus on the field first, as in
    // present) and closes it.
    QObject::connect(&hotKey, &X11HotKeyRegistrar::pressed, [&] {
        if (panel.isVisible()) {
            panel.dismiss();
        } else {
            field->setFocus();
            panel.present(frame);
        }
    });

    // The registered option modifier is pressed here as alt.
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    ASSERT_TRUE(waitUntil([&] { return focusedNow() == panel.winId() && field->hasFocus(); }));
    ASSERT_TRUE(xdotool({"type", "ada"}));
    EXPECT_TRUE(waitUntil([&] { return field->text() == "ada"; })) << field->text().toStdString();
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible() && focusedNow() == other; }));
}

TEST_F(Panel, HidingItAnyWayGivesTheFocusBack) {
    const xcb_window_t other = focusedOtherWindow();
    present();
    // Presenting again while shown moves the panel and keeps the window to go back to.
    panel.present(frame.translated(20, 0));
    // The move has to reach X before hide, so that hiding the moved panel is what is tested.
    syncWithX();
    // hide() instead of dismiss(): the focus must return however the panel is hidden.
    panel.hide();
    EXPECT_TRUE(waitUntil([&] { return focusedNow() == other; }));
}

TEST_F(Panel, PresentedAgainAtOnceItIsActiveAndTakesTheKeys) {
    const xcb_window_t other = focusedOtherWindow();
    // The field keeps its text across rounds, so the check is endsWith; after the second round the
    // field reads "ab".
    for (const char* text : {"a", "b", "c"}) {
        SCOPED_TRACE(text);
        present();
        EXPECT_TRUE(panel.isActiveWindow());
        ASSERT_TRUE(xdotool({"type", text}));
        EXPECT_TRUE(waitUntil([&] { return field->text().endsWith(text); })) << field->text().toStdString();
        panel.dismiss();
        // There is no wait here: the focus read straight after dismiss must already be back on the
        // other window.
        EXPECT_EQ(focusedNow(), other);
    }
}

TEST_F(Panel, LeavesTheFocusWhereSomeoneElseMovedIt) {
    const xcb_window_t first = client.createWindow(otherFrame);
    const xcb_window_t second = client.createWindow(otherFrame.translated(0, 320));
    client.focus(first);
    ASSERT_TRUE(waitUntil([&] { return focusedNow() == first; }));
    present();
    // Someone else moves the focus while the panel is shown; dismiss must not pull it back to the
    // first window.
    client.focus(second);
    ASSERT_TRUE(waitUntil([&] { return focusedNow() == second; }));
    panel.dismiss();
    syncWithX();
    EXPECT_EQ(focusedNow(), second);
}

TEST_F(Panel, AClickInAnotherProgramClosesItAndStillReachesThatWindow) {
    const xcb_window_t other = client.createWindow(otherFrame);
    present();
    // A left click at (750, 250), outside the panel, must both close it through outsideClicked and
    // reach the other window as button 1.
    ASSERT_TRUE(clickAt(otherFrame.center()));
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return client.buttonsPressedIn(other) == std::vector<uint8_t>{1}; }));
    EXPECT_EQ(outsideClicks, 1);
}

TEST_F(Panel, ScrollingOutsideAndClickingInsideKeepItOpen) {
    const xcb_window_t other = client.createWindow(otherFrame);
    present();
    // X buttons 4 to 7 are the scroll-wheel buttons; they pass through to the other window but are
    // not clicks that close the panel.
    for (int button : {4, 5, 6, 7})
        ASSERT_TRUE(clickAt(otherFrame.center(), button));
    // Clicks on the panel's frame and on the field are inside and must not count as outside.
    ASSERT_TRUE(clickAt(frame.center()));
    ASSERT_TRUE(clickAt(field->mapToGlobal(field->rect().center())));
    syncWithX();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(outsideClicks, 0);
    EXPECT_EQ(client.buttonsPressedIn(other), (std::vector<uint8_t>{4, 5, 6, 7}));

    // The right and middle buttons count.
    ASSERT_TRUE(clickAt(otherFrame.center(), 3));
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
}

// A window of our own, which records the presses it receives.
class OwnWindow : public QWidget {
public:
    int presses = 0;

protected:
    // Only the count matters, so the event itself is ignored.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(Panel, AClickInAnotherOfOurWindowsClosesItAndStillReachesThatWindow) {
    OwnWindow own;
    own.setGeometry(otherFrame);
    own.show();
    // The window must be exposed before the click, or the press would land on whatever lies
    // beneath.
    ASSERT_TRUE(waitUntil([&] { return own.windowHandle()->isExposed(); }));
    present();
    ASSERT_TRUE(clickAt(otherFrame.center()));
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible() && own.presses == 1; }));
    syncWithX();
    EXPECT_EQ(outsideClicks, 1);
}

TEST_F(Panel, AClickOnItsTrayIconIsLeftToTheIcon) {
    const xcb_window_t tray = client.createWindow(QRect(1200, 0, 24, 24));
    field->setFocus();
    // The second rectangle is the tray icon's area; (1212, 12) is its centre, 1200 + 12 and 0 +
    // 12.
    panel.present(frame, QRect(1200, 0, 24, 24));
    ASSERT_TRUE(clickAt(QPoint(1212, 12)));
    EXPECT_TRUE(waitUntil([&] { return client.buttonsPressedIn(tray) == std::vector<uint8_t>{1}; }));
    syncWithX();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(outsideClicks, 0);
}

TEST_F(Panel, AnOverrideRedirectWindowExactlyWhereAsked) {
    present();
    xcb_connection_t* connection = client.connection();
    const auto window = static_cast<xcb_window_t>(panel.winId());
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    ASSERT_NE(attributes, nullptr);
    // Override-redirect keeps a window manager from moving the panel, so its origin relative to
    // the root must equal frame's top-left, (100, 100).
    EXPECT_TRUE(attributes->override_redirect);
    // xcb replies are allocated with malloc and must be released with free.
    std::free(attributes);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, client.root(), 0, 0), nullptr);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(QPoint(origin->dst_x, origin->dst_y), frame.topLeft());
    std::free(origin);
}

TEST_F(Panel, WithoutACompositorTheCornersAreCutOff) {
    present();
    EXPECT_FALSE(panel.isTranslucent());
    const QRegion mask = panel.mask();
    // In a 368 by 120 frame, (1, 1) and (366, 118) lie in the cut-off corners, while (184, 1) and
    // (1, 60) sit mid-edge, inside the mask.
    EXPECT_FALSE(mask.contains(QPoint(1, 1)));
    EXPECT_FALSE(mask.contains(QPoint(frame.width() - 2, frame.height() - 2)));
    EXPECT_TRUE(mask.contains(QPoint(frame.width() / 2, 1)));
    EXPECT_TRUE(mask.contains(QPoint(1, frame.height() / 2)));

    // The mask follows the panel's size.
    panel.present(QRect(frame.topLeft(), QSize(368, 300)));
    // (184, 290) is inside only if the mask was rebuilt for the 300-high panel; a 120-high mask
    // would leave it out.
    EXPECT_TRUE(panel.mask().contains(QPoint(184, 290)));
}

TEST(PanelUnderACompositor, IsTranslucentWithoutAMask) {
    X11TestClient client;
    // Claiming the compositor selection is what makes the panel see a compositor, so it must
    // choose a translucent 32-bit window over a mask.
    client.claimCompositorSelection();
    X11EventHub hub;
    FloatingPanel panel(hub);
    panel.present(QRect(100, 100, 368, 120));
    EXPECT_TRUE(panel.isTranslucent());
    EXPECT_TRUE(panel.mask().isEmpty());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
        client.connection(), xcb_get_geometry(client.connection(), static_cast<xcb_window_t>(panel.winId())),
        nullptr);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->depth, 32) << "an alpha channel for the rounded corners";
    std::free(geometry);
}

// Under XWayland the desktop places the panel and focuses it when it will. The test client stands in
// for its window manager: one that is asked to activate windows (_NET_ACTIVE_WINDOW), so that Qt
// does not focus its windows itself, and that focuses the panel only once the test says.
class StandInWindowManager {
public:
    explicit StandInWindowManager(X11TestClient& client) : client_(client) {
        const xcb_atom_t supported = client_.atom("_NET_ACTIVE_WINDOW");
        // Publishes _NET_ACTIVE_WINDOW as the only entry of _NET_SUPPORTED on the root: one 32-bit
        // atom, replacing any list already there.
        change(xcb_change_property_checked(client_.connection(), XCB_PROP_MODE_REPLACE, client_.root(),
                                           client_.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32, 1, &supported));
    }
    ~StandInWindowManager() {
        // Deleting the list again lets later tests see an X server without this manager.
        change(xcb_delete_property_checked(client_.connection(), client_.root(),
                                           client_.atom("_NET_SUPPORTED")));
    }

private:
    // Qt reads what the manager supports again when the root window's list changes.
    void change(xcb_void_cookie_t cookie) {
        // The request is checked so that it has completed, and any error is freed; the sync then
        // gives Qt time to read the changed list.
        std::free(xcb_request_check(client_.connection(), cookie));
        syncWithX();
    }

    X11TestClient& client_;
};

// Closed and shown again at once, the panel is still Qt's focus window; Qt's word that the closed
// panel lost the focus comes a moment later, before the desktop focused the shown one. That is no
// click outside: the panel stays, takes the focus the desktop then gives it, and a focus the
// desktop moves elsewhere after that closes it.
TEST(PanelInAWaylandSession, ShownAgainAtOnceItWaitsForTheDesktopsFocus) {
    // The hub is built while WAYLAND_DISPLAY is set, and the assert below shows it chose managed
    // mode from that; the variable is removed straight after.
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    X11EventHub hub;
    qunsetenv("WAYLAND_DISPLAY");
    ASSERT_EQ(hub.panelMode(), WindowSystem::PanelMode::managed);
    X11TestClient desktop;
    const StandInWindowManager manager(desktop);
    const xcb_window_t other = desktop.createWindow(QRect(600, 100, 300, 300));
    desktop.focus(other);
    FloatingPanel panel(hub);
    auto* field = new QLineEdit(&panel);
    int outsideClicks = 0;
    QObject::connect(&panel, &FloatingPanel::outsideClicked, [&] {
        ++outsideClicks;
        panel.dismiss();
    });
    const QRect frame(100, 100, 368, 120);
    // Plays the desktop granting the focus, then waits for Qt to make the panel active with the
    // field focused.
    const auto focusPanel = [&] {
        desktop.focus(static_cast<xcb_window_t>(panel.winId()));
        syncWithX();
        return waitUntil([&] { return panel.isActiveWindow() && field->hasFocus(); });
    };

    field->setFocus();
    panel.present(frame);
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle()->isExposed(); }));
    syncWithX();
    // The panel is exposed but the other window still has the focus: in managed mode Qt left
    // focusing to the window manager.
    ASSERT_EQ(desktop.focusedWindow(), other) << "Qt left the focus to the window manager";
    ASSERT_TRUE(focusPanel());

    // Closing and reopening immediately leaves Qt still naming the panel as its focus window; its
    // later loss of focus must not count as a click outside.
    panel.dismiss();
    panel.present(frame);
    ASSERT_EQ(QGuiApplication::focusWindow(), panel.windowHandle()) << "Qt's record of the closed panel";
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == nullptr; }));
    syncWithX();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(outsideClicks, 0);

    EXPECT_TRUE(focusPanel());
    ASSERT_TRUE(xdotool({"type", "ana"}));
    EXPECT_TRUE(waitUntil([&] { return field->text() == "ana"; })) << field->text().toStdString();

    // Once the panel has held the desktop's focus, the desktop moving it elsewhere closes the
    // panel through outsideClicked, counted once.
    desktop.focus(other);
    EXPECT_TRUE(waitUntil([&] { return !panel.isVisible(); }));
    EXPECT_EQ(outsideClicks, 1);
}

TEST_F(Panel, KnowsWhenAnInputMethodComposes) {
    present();
    // A preedit string with no attributes means composing; a commit string then ends the
    // composition and sets the text.
    QInputMethodEvent composing("ka", {});
    QCoreApplication::sendEvent(field, &composing);
    EXPECT_TRUE(panel.isComposing());
    QInputMethodEvent committed;
    committed.setCommitString("か");
    QCoreApplication::sendEvent(field, &committed);
    EXPECT_FALSE(panel.isComposing());
    EXPECT_EQ(field->text(), "か");
}

} // namespace
