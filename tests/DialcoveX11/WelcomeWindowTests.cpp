/*
 * Drives the welcome window that Dialcove::showWelcomeWindow opens on a live X display through
 * xdotool. It checks the window's title and size, that Return runs the finish callback while
 * ctrl+w only hides the window, that showing it again reuses the same window and page, and that
 * under a window manager it reopens centred with its frame each time. Every test builds a
 * WelcomeOnTheDisplay, which sandboxes the XDG paths, shows the window and waits until X has
 * exposed it. Tests that press keys call focus() first, so the keys reach the window.
 */
#include "Dialcove/Shell/AppWindows.hpp"
#include "Dialcove/Views/ContactsWelcomeView.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Windows/WelcomeStepsWindow.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/Dialcove/Support/PanelGraph.hpp"
#include "tests/Platform/X11/XTestSupport.hpp"
#include "tests/support/WindowManager.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The X windows whose name is exactly `name`, as xdotool finds them.
QStringList windowsNamed(const QString& name) {
    // The pattern is anchored with ^ and $, so a window whose name only contains `name` does not
    // count.
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QLatin1Char('^') + name + QLatin1Char('$')});
    // If xdotool does not finish within five seconds the list is empty, so a count check fails
    // instead of hanging.
    if (!search.waitForFinished(5000))
        return {};
    // xdotool prints one window id per line, and SkipEmptyParts drops the trailing newline's empty
    // entry, so the size is the number of windows.
    return QString::fromLocal8Bit(search.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The welcome as the app opens it, with a finish that does what the app's does: it stores the flag,
// then closes the window.
struct WelcomeOnTheDisplay {
    // Members are built in declaration order, so the sandbox exists before `defaults` takes its
    // path from it.
    TestSupport::XdgSandbox xdg;
    PanelGraph graph{Dialcove::ContactPermission::unknown};
    Platform::UserDefaults defaults{xdg.path("config/dialcove/dialcove.ini")};
    // Counts runs of the finish callback: Return should leave it at 1, ctrl+w at 0.
    int finishes = 0;
    QWidget* window = nullptr;

    WelcomeOnTheDisplay() {
        // Puts the pointer at the same place before every test opens the window.
        EXPECT_TRUE(xdotool({"mousemove", "640", "400"}));
        // The flag is stored before the window closes, so a test that sees the window hidden can
        // already read the flag.
        window = Dialcove::showWelcomeWindow(*graph.panel, [this] {
            ++finishes;
            defaults.setBool(QStringLiteral("hasSeenWelcome"), true);
            Dialcove::closeWelcomeWindow();
        });
        // Visibility is only Qt's state, while exposure means X has mapped the window, so the test
        // waits for both before flushing with syncWithX.
        EXPECT_TRUE(waitUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
        syncWithX();
    }

    // Finds the page by type, giving null if the window holds no ContactsWelcomeView.
    Dialcove::ContactsWelcomeView* view() const {
        return window->findChild<Dialcove::ContactsWelcomeView*>();
    }

    // Gives the window X input focus and waits until Qt reports it active, so the key presses that
    // follow go to it.
    void focus() const {
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(window->winId())}));
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        syncWithX();
    }
};

TEST(WelcomeWindowOnTheDisplay, IsNamedForTheAppAndAsTallAsItsPageRoundedUpToFour) {
    WelcomeOnTheDisplay w;
    ASSERT_NE(w.view(), nullptr);
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Dialcove"));
    EXPECT_EQ(windowsNamed(QStringLiteral("Dialcove")).size(), 1);
    EXPECT_EQ(w.window->width(), 560);
    ASSERT_TRUE(w.view()->lastReport());
    // The height may settle after the report, hence the wait; a report 301 high gives
    // ceil(75.25)=76, times 4 is 304, while 300 stays 300.
    ASSERT_TRUE(waitUntil([&] {
        return w.window->height() == int(std::ceil(w.view()->lastReport()->height() / 4.0)) * 4;
    })) << w.window->height()
        << " for a report of " << w.view()->lastReport()->height();
    EXPECT_EQ(w.view()->lastReport()->width(), 560);
}

TEST(WelcomeWindowOnTheDisplay, ReturnFinishesAndCloses) {
    WelcomeOnTheDisplay w;
    w.focus();
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return !w.window->isVisible(); }));
    EXPECT_EQ(w.finishes, 1);
    EXPECT_TRUE(w.defaults.boolValue(QStringLiteral("hasSeenWelcome")));
    EXPECT_TRUE(w.graph.permission->requests.empty()) << "finishing never asks for access";
    // The app goes on after its last window closed.
    bool running = false;
    // A zero-delay timer fires only if the event loop is still running, which shows that closing
    // the last window did not quit the app.
    QTimer::singleShot(0, [&running] { running = true; });
    EXPECT_TRUE(waitUntil([&] { return running; }));
}

TEST(WelcomeWindowOnTheDisplay, ControlWClosesWithoutFinishing) {
    WelcomeOnTheDisplay w;
    w.focus();
    ASSERT_TRUE(xdotool({"key", "ctrl+w"}));
    ASSERT_TRUE(waitUntil([&] { return !w.window->isVisible(); }));
    EXPECT_EQ(w.finishes, 0);
    EXPECT_FALSE(w.defaults.boolValue(QStringLiteral("hasSeenWelcome")));

    // Shown again: the same window and page.
    Dialcove::ContactsWelcomeView* view = w.view();
    // Showing again must hand back the same window pointer rather than building a new one.
    EXPECT_EQ(Dialcove::showWelcomeWindow(*w.graph.panel, [] {}), w.window);
    ASSERT_TRUE(waitUntil([&] { return w.window->isVisible(); }));
    EXPECT_EQ(w.view(), view);
    // Closing here also leaves `finishes` at 0, since neither callback runs on close.
    Dialcove::closeWelcomeWindow();
    ASSERT_TRUE(waitUntil([&] { return !w.window->isVisible(); }));
    EXPECT_EQ(w.finishes, 0);
}

// A window manager frames the window only after it is mapped, so the first showing is centred
// without its frame; it is centred again with it, and opens there each time after.
TEST(WelcomeWindowOnTheDisplay, UnderAWindowManagerOpensCentredWithItsFrameEachTime) {
    // The manager is started before the fixture, so the window is mapped under it.
    TestSupport::WindowManager manager;
    ASSERT_TRUE(manager.isRunning());
    WelcomeOnTheDisplay w;
    // The window is framed once its frame's top lies above its client area's top, meaning
    // decorations were added.
    const auto framed = [&] { return w.window->frameGeometry().top() < w.window->geometry().top(); };
    const auto centred = [&] {
        const QRect frame = w.window->frameGeometry();
        const QRect visible = w.window->screen()->availableGeometry();
        // With an available area from 0 to 1000 and a frame 431 high, the top is 500 - 215.5 =
        // 284.5, so a frame top of 284 or 285 both pass the 0.5 tolerance.
        const double top = visible.top() + visible.height() * 0.5 - frame.height() * 0.5;
        return framed() && std::abs(frame.top() - top) <= 0.5;
    };
    ASSERT_TRUE(waitUntil(framed));
    EXPECT_TRUE(waitUntil(centred)) << "the frame's top is at " << w.window->frameGeometry().top()
                                    << " for a frame " << w.window->frameGeometry().height() << " high";
    // The first framed position becomes the reference that both later openings must match exactly.
    const QRect first = w.window->frameGeometry();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Dialcove::closeWelcomeWindow();
        ASSERT_TRUE(waitUntil([&] { return !w.window->isVisible(); }));
        Dialcove::showWelcomeWindow(*w.graph.panel, [] {});
        // The frame is awaited again because the manager frames the window anew after each map.
        ASSERT_TRUE(waitUntil([&] { return w.window->isVisible() && framed(); }));
        syncWithX();
        EXPECT_TRUE(waitUntil(centred));
        EXPECT_EQ(w.window->frameGeometry(), first);
    }
}

} // namespace
