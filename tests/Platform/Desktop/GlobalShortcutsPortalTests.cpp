/*
 * Tests GlobalShortcutsPortal against a fake global-shortcuts portal on a private D-Bus. The
 * fixture's make builds the portal with the key translation and naming function, then registers k
 * with control and option right away. The portal then registers the app id, creates a session and
 * binds the shortcut with a preferred trigger; the desktop's chosen trigger and its activations
 * come back asynchronously. The tests check the trigger naming, the order of calls, when an
 * activation counts as a press, and that a portal that is missing, fails, stays silent or leaves
 * the bus leaves the key held by nobody, reported once within the bound.
 */
#include "Platform/Desktop/GlobalShortcutsPortal.hpp"
#include "Platform/X11/X11EventHub.hpp"
#include "Platform/X11/X11KeyTranslation.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/FakeGlobalShortcutsPortal.hpp"
#include "tests/support/PrivateBus.hpp"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using DialcoveCore::ShortcutModifiers;
using Holder = Platform::HotKeyRegistrar::Holder;
using Portal = TestSupport::FakeGlobalShortcutsPortal;
using TestSupport::waitUntil;

constexpr std::uint32_t kKey = 40; // "k"

// Joins the modifiers with the keysym name that X11KeyTranslation gives the key code; the portal
// receives this function and uses it for its preferred trigger.
QString naming(std::uint32_t keyCode, ShortcutModifiers modifiers) {
    return Platform::GlobalShortcutsPortal::preferredTrigger(modifiers,
                                                             Platform::X11KeyTranslation::keysymName(keyCode));
}

struct PortalTest : testing::Test {
    // The 10-second default bound is shortened where a failing portal must give up quickly.
    std::unique_ptr<Platform::GlobalShortcutsPortal> make(std::chrono::milliseconds bound = 10s) {
        auto portal = std::make_unique<Platform::GlobalShortcutsPortal>(bus.connect(), "works.murvel.dialcove", keys,
                                                                        naming, bound);
        portal->registerShortcut(kKey, ShortcutModifiers::control | ShortcutModifiers::option, true);
        return portal;
    }

    TestSupport::PrivateBus bus;
    Platform::X11EventHub hub;
    Platform::X11KeyTranslation keys{hub};
};

TEST(PortalTrigger, NamesTheCombinationInTheFreedesktopTriggerForm) {
    // Modifier order is fixed rather than taken from the input: SHIFT before LOGO, CTRL before
    // ALT; an empty key name yields an empty trigger even with modifiers.
    EXPECT_EQ(naming(kKey, ShortcutModifiers::control | ShortcutModifiers::option), "CTRL+ALT+k");
    EXPECT_EQ(naming(96, ShortcutModifiers::command | ShortcutModifiers::shift), "SHIFT+LOGO+F5");
    EXPECT_EQ(Platform::GlobalShortcutsPortal::preferredTrigger(ShortcutModifiers::control, {}), "");
}

// A session is made, the shortcut bound with the stored shortcut as its preferred trigger, the
// desktop's choice reported; an activation is a press while enabled, and only then.
TEST_F(PortalTest, BindsTheShortcutReportsTheTriggerAndHearsItsActivation) {
    ASSERT_TRUE(bus.isRunning());
    Portal desktop(bus.connect());
    // The desktop picks a trigger different from the preferred one, so trigger() must report the
    // desktop's choice, not "CTRL+ALT+k".
    desktop.chosenTrigger = "Ctrl+Shift+F9";
    auto portal = make();
    EXPECT_EQ(portal->holder(), Holder::portal);
    ASSERT_TRUE(waitUntil([&] { return !portal->trigger().isEmpty(); }));
    EXPECT_EQ(portal->trigger(), "Ctrl+Shift+F9");
    EXPECT_EQ(desktop.sessions, 1);
    ASSERT_EQ(desktop.bound.size(), 1);
    EXPECT_EQ(desktop.bound[0].id, "search-contacts");
    EXPECT_EQ(desktop.bound[0].properties.value("description").toString(), "Search contacts");
    EXPECT_EQ(desktop.bound[0].properties.value("preferred_trigger").toString(), "CTRL+ALT+k");
    EXPECT_EQ(portal->session(), desktop.session);
    EXPECT_TRUE(portal->isRegistered());

    QSignalSpy presses(portal.get(), &Platform::HotKeyRegistrar::pressed);
    desktop.activate("search-contacts");
    EXPECT_TRUE(waitUntil([&] { return presses.size() == 1; }));
    // An unknown id and an activation after unregistering must both be ignored; the 300 ms wait
    // with a false predicate only gives a stray press time to arrive.
    desktop.activate("another-id");
    portal->unregisterShortcut();
    desktop.activate("search-contacts");
    TestSupport::waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(presses.size(), 1) << "another shortcut, or while not enabled, is no press";
    // Registering again, here with other modifiers, makes activations count as presses once more.
    EXPECT_EQ(portal->registerShortcut(kKey, ShortcutModifiers::control, true),
              DialcoveCore::ShortcutRegistration::registered);
    desktop.activate("search-contacts");
    EXPECT_TRUE(waitUntil([&] { return presses.size() == 2; }));
}

// The app id is registered with the portal's host registry before the session is asked for; a
// portal without the registry still makes the session, as one that offers it does.
TEST_F(PortalTest, RegistersTheAppIdBeforeTheSessionWhereThePortalOffersIt) {
    ASSERT_TRUE(bus.isRunning());
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "a registry" : "no registry");
        Portal desktop(bus.connect());
        desktop.offersRegistry = offered;
        auto portal = make();
        ASSERT_TRUE(waitUntil([&] { return !portal->trigger().isEmpty(); }));
        // The same call list is expected with or without a registry, so Register is attempted
        // either way; only registeredAppId shows whether it was taken.
        EXPECT_EQ(desktop.calls, QStringList({"Register", "CreateSession", "BindShortcuts"}));
        EXPECT_EQ(desktop.registeredAppId, offered ? "works.murvel.dialcove" : "");
        EXPECT_EQ(portal->holder(), Holder::portal);
        EXPECT_EQ(desktop.sessions, 1);
    }
}

// No portal, one that answers an error, one that never answers, one that leaves: the key is held by
// nobody (the app's other ways in remain), told once, within the bound.
TEST_F(PortalTest, APortalThatIsMissingFailsOrGoesHoldsNothing) {
    ASSERT_TRUE(bus.isRunning());
    struct Case {
        const char* name;
        std::optional<Portal::Mode> mode; // none: no portal on the bus
        bool leaves;
    };
    const Case cases[] = {
        {"no portal", std::nullopt, false},
        {"an error", Portal::Mode::error, false},
        {"no answer", Portal::Mode::silent, false},
        {"the portal leaves the bus", Portal::Mode::answer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Portal> desktop;
        if (c.mode)
            desktop.emplace(bus.connect(), *c.mode);
        // A 400 ms bound lets the silent case give up well within the 3-second wait below.
        auto portal = make(400ms);
        QSignalSpy changes(portal.get(), &Platform::HotKeyRegistrar::holderChanged);
        if (c.leaves) {
            ASSERT_TRUE(waitUntil([&] { return !portal->trigger().isEmpty(); }));
            // Signals from setting up are cleared so that only the change caused by leaving is
            // counted.
            changes.clear();
            desktop->leave();
        }
        EXPECT_TRUE(waitUntil([&] { return portal->holder() == Holder::nobody; }, 3s));
        EXPECT_TRUE(portal->trigger().isEmpty());
        EXPECT_FALSE(portal->isRegistered());
        // After another 100 ms there must still be exactly one holderChanged, so the loss is
        // reported once.
        TestSupport::waitUntil([] { return false; }, 100ms);
        EXPECT_EQ(changes.size(), 1);
    }
}

} // namespace
