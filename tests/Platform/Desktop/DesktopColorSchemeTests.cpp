/*
 * Checks that DesktopColorScheme reads the color scheme from a settings portal on a private D-Bus,
 * maps the portal's numeric answer to a Scheme, and then follows the portal's change
 * announcements. Each test starts its own bus. FakeSettingsPortal sits on one connection and each
 * DesktopColorScheme gets another, so every exchange crosses the bus and arrives asynchronously.
 * For that reason the tests poll with waitUntil and drain events before counting signals. The
 * second test covers a bus with no portal, a portal that refuses the key, and a connection to no
 * bus; all three must leave the scheme unknown and log nothing above debug level.
 */
#include "Platform/Desktop/DesktopColorScheme.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/FakeSettingsPortal.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/PrivateBus.hpp"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Platform::DesktopColorScheme;
using Scheme = DesktopColorScheme::Scheme;
using TestSupport::waitUntil;

namespace {

TEST(DesktopColorScheme, TakesThePortalsAnswerThenFollowsItsChanges) {
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    TestSupport::FakeSettingsPortal portal(bus.connect());
    ASSERT_TRUE(portal.isRegistered());

    // Each row pairs the number the fake portal answers with the scheme expected; 7 is outside the
    // 0–2 range the other rows cover.
    const struct {
        uint answer;
        Scheme scheme;
    } answers[] = {{0, Scheme::noPreference},
                   {1, Scheme::preferDark},
                   {2, Scheme::preferLight},
                   {7, Scheme::noPreference}}; // a value the portal may add later means no preference
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer);
        portal.colorScheme = a.answer;
        // The read count is taken before construction, so the check after waiting shows that each
        // new DesktopColorScheme asks exactly once, for example going from 0 reads to 1 on the
        // first row.
        const int reads = portal.reads;
        DesktopColorScheme scheme(bus.connect());
        // The portal's answer is handled only through the event loop, so straight after
        // construction the scheme is still unknown.
        EXPECT_EQ(scheme.scheme(), Scheme::unknown) << "asked without waiting";
        EXPECT_TRUE(waitUntil([&] { return scheme.scheme() == a.scheme; }));
        EXPECT_EQ(portal.reads, reads + 1);
    }

    portal.colorScheme = 2;
    DesktopColorScheme scheme(bus.connect());
    ASSERT_TRUE(waitUntil([&] { return scheme.scheme() == Scheme::preferLight; }));
    QSignalSpy changes(&scheme, &DesktopColorScheme::schemeChanged);
    // The first two announcements are a same-named key in another namespace and another key in the
    // appearance namespace; neither may move the scheme or emit schemeChanged.
    ASSERT_TRUE(
        portal.announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 1));
    ASSERT_TRUE(
        portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1));
    ASSERT_TRUE(portal.announce(1));
    ASSERT_TRUE(waitUntil([&] { return scheme.scheme() == Scheme::preferDark; }));
    // Announcing 1 again repeats the current value, so it must not emit; the expected signals are
    // preferDark and then noPreference, two in all.
    ASSERT_TRUE(portal.announce(1));
    ASSERT_TRUE(portal.announce(0));
    ASSERT_TRUE(waitUntil([&] { return scheme.scheme() == Scheme::noPreference; }));
    // Draining first lets any late queued emission arrive, so a duplicate or stray signal would
    // show in the count.
    TestSupport::drainEvents();
    ASSERT_EQ(changes.count(), 2) << "only the key's own changes, each once";
    EXPECT_EQ(changes[0][0].value<Scheme>(), Scheme::preferDark);
    EXPECT_EQ(changes[1][0].value<Scheme>(), Scheme::noPreference);
}

// An ordinary desktop, one without the settings portal or whose portal does not keep the key,
// leaves the scheme unknown and says so only in the debug lines: nothing at every start.
TEST(DesktopColorScheme, StaysUnknownWithoutAPortalThatKnowsTheKey) {
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    const QString category = QStringLiteral("works.murvel.dialcove.appearance");
    // Debug lines are the only allowed output; toldAloud adds info and warning lines, which must
    // stay at zero.
    const auto toldQuietly = [&](const TestSupport::LogCapture& log) {
        return !log.of(category, QtDebugMsg).isEmpty();
    };
    const auto toldAloud = [&](const TestSupport::LogCapture& log) {
        return log.of(category, QtInfoMsg).size() + log.of(category, QtWarningMsg).size();
    };
    {
        // Nobody on the bus answers to the portal's name.
        TestSupport::LogCapture log;
        DesktopColorScheme scheme(bus.connect());
        ASSERT_TRUE(waitUntil([&] { return toldQuietly(log); }));
        EXPECT_EQ(scheme.scheme(), Scheme::unknown);
        EXPECT_EQ(toldAloud(log), 0);
    }
    TestSupport::FakeSettingsPortal portal(bus.connect());
    ASSERT_TRUE(portal.isRegistered());
    TestSupport::LogCapture log;
    DesktopColorScheme scheme(bus.connect()); // the portal refuses the key
    // Waiting for both the single read and the debug line ensures the refusal has been handled
    // before the scheme is checked.
    ASSERT_TRUE(waitUntil([&] { return portal.reads == 1 && toldQuietly(log); }));
    TestSupport::drainEvents();
    EXPECT_EQ(scheme.scheme(), Scheme::unknown);
    EXPECT_EQ(toldAloud(log), 0);
    // A later switch is still heard.
    ASSERT_TRUE(portal.announce(1));
    EXPECT_TRUE(waitUntil([&] { return scheme.scheme() == Scheme::preferDark; }));

    // This connection name has no bus behind it; the constructor must still return and report
    // unknown at once.
    DesktopColorScheme offline(QDBusConnection(QStringLiteral("no bus")));
    EXPECT_EQ(offline.scheme(), Scheme::unknown);
}

} // namespace
