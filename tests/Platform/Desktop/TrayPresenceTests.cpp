/*
 * Checks TrayPresence, which reports whether a tray exists from two sources. One is a check
 * function, here the X11 hub's view of who owns the _NET_SYSTEM_TRAY_S0 selection. The other is a
 * StatusNotifierWatcher on a D-Bus connection. FakeWatcher plays the watcher: it answers Get calls
 * with whether a host is registered and signals each change. The tests check that availability
 * follows each source, that availableChanged fires once per change, and that the presence stays
 * unsettled until the bus has answered, then settles exactly once.
 */
#include "Platform/Desktop/TrayPresence.hpp"
#include "Platform/X11/X11EventHub.hpp"
#include "tests/Platform/X11/X11TestClient.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/PrivateBus.hpp"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using TestSupport::waitUntil;

// A StatusNotifierWatcher that says whether a host is registered, as a desktop's tray does.
class FakeWatcher final : public QDBusVirtualObject {
public:
    explicit FakeWatcher(QDBusConnection bus) : bus_(std::move(bus)) {
        // The object stays registered at the watcher path for its whole life, and the destructor
        // removes it.
        bus_.registerVirtualObject(Platform::TrayPresence::watcherPath, this);
    }
    ~FakeWatcher() override { bus_.unregisterObject(Platform::TrayPresence::watcherPath); }

    // Stores the answer for later Get calls and emits the matching signal, so listeners learn of
    // the change without asking.
    void setHost(bool registered) {
        host_ = registered;
        bus_.send(QDBusMessage::createSignal(
            Platform::TrayPresence::watcherPath, QStringLiteral("org.kde.StatusNotifierWatcher"),
            registered ? QStringLiteral("StatusNotifierHostRegistered") : QStringLiteral("StatusNotifierHostUnregistered")));
    }

    QString introspect(const QString&) const override { return {}; }
    // Every Get call gets the stored flag, whatever property it names. Other members are left
    // unhandled, so the bus replies to them with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Get"))
            return false;
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(host_))));
        return true;
    }

private:
    QDBusConnection bus_;
    bool host_ = false;
};

// The display's tray: a client owns _NET_SYSTEM_TRAY_S0 and goes; the presence follows within its
// interval, and reports each change once.
TEST(TrayPresence, FollowsAnXEmbedTrayComingAndGoing) {
    Platform::X11EventHub hub;
    X11TestClient tray;
    // The named connection "no bus" is never opened, so only the X11 check counts here, re-read
    // every 50ms.
    Platform::TrayPresence presence([&hub] { return hub.systemTrayRunning(); }, QDBusConnection("no bus"), 50ms);
    std::vector<bool> changes;
    QObject::connect(&presence, &Platform::TrayPresence::availableChanged,
                     [&](bool available) { changes.push_back(available); });
    EXPECT_FALSE(presence.isAvailable());

    const xcb_window_t owner = tray.claimSelection("_NET_SYSTEM_TRAY_S0");
    EXPECT_TRUE(waitUntil([&] { return presence.isAvailable(); }, 2s));
    tray.destroyWindow(owner);
    EXPECT_TRUE(waitUntil([&] { return !presence.isAvailable(); }, 2s));
    // A fixed 200ms wait with nothing to meet gives any duplicate change signal time to show up.
    TestSupport::waitUntil([] { return false; }, 200ms);
    EXPECT_EQ(changes, (std::vector{true, false}));
}

// The bus's tray: a watcher with a host registered, the host leaving, the watcher leaving the bus.
TEST(TrayPresence, FollowsAStatusNotifierHostOnTheSessionBus) {
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection desktop = bus.connect();
    auto watcher = std::make_unique<FakeWatcher>(desktop);
    watcher->setHost(true);
    ASSERT_TRUE(desktop.registerService(Platform::TrayPresence::watcherService));

    // The check always returns false, so here only the bus can change availability.
    Platform::TrayPresence presence([] { return false; }, bus.connect(), 10s);
    EXPECT_TRUE(waitUntil([&] { return presence.isAvailable(); }, 3s)) << "a host there at the start";
    watcher->setHost(false);
    EXPECT_TRUE(waitUntil([&] { return !presence.isAvailable(); }, 3s)) << "the host unregistered";
    watcher->setHost(true);
    EXPECT_TRUE(waitUntil([&] { return presence.isAvailable(); }, 3s)) << "a host registered later";
    // Losing the watcher's name must drop availability even with no host signal.
    desktop.unregisterService(Platform::TrayPresence::watcherService);
    EXPECT_TRUE(waitUntil([&] { return !presence.isAvailable(); }, 3s)) << "the watcher left the bus";
}

// Whether the bus has a tray is known only once it answered: until then the presence is not
// settled, and it settles once, after its availability took the answer. Without a bus it is settled
// from the start.
TEST(TrayPresence, SettlesOnceTheBusHasAnswered) {
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection desktop = bus.connect();
    FakeWatcher watcher(desktop);
    watcher.setHost(true);
    ASSERT_TRUE(desktop.registerService(Platform::TrayPresence::watcherService));

    // Both rounds share one bus. The second round first removes the watcher's name, so its
    // presence finds no watcher there.
    for (const bool watcherThere : {true, false}) {
        SCOPED_TRACE(watcherThere ? "a host on the bus" : "no watcher on the bus");
        if (!watcherThere)
            desktop.unregisterService(Platform::TrayPresence::watcherService);
        Platform::TrayPresence presence([] { return false; }, bus.connect(), 10s);
        EXPECT_FALSE(presence.isSettled());
        std::vector<bool> availableWhenSettled;
        QObject::connect(&presence, &Platform::TrayPresence::settled,
                         [&] { availableWhenSettled.push_back(presence.isAvailable()); });
        EXPECT_TRUE(waitUntil([&] { return presence.isSettled(); }, 3s));
        // Changing the host after settling must not emit settled a second time.
        watcher.setHost(watcherThere);
        TestSupport::waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(availableWhenSettled, std::vector{watcherThere}) << "settled once, with the bus's answer";
    }

    // With no bus there is nothing to wait for, so it is settled from construction.
    Platform::TrayPresence alone([] { return false; }, QDBusConnection("no bus"), 10s);
    EXPECT_TRUE(alone.isSettled());
    EXPECT_FALSE(alone.isAvailable());
}

} // namespace
