/*
 * Tests the contacts welcome view over a PanelGraph fixture, whose panel, session, permission
 * stub, settings and desktop routes the view is built on. Each test builds a graph with a given
 * contact permission, constructs the view, lays it out off screen with show(), and finds child
 * widgets by object name to check their state, visibility and text. Changes are then pushed
 * through the graph (session authorization, settings values, routes, keyboard conflict, login
 * item), and the view is expected to follow them without being rebuilt or shown again. The boolean
 * second constructor argument is true for the view the last test calls a snapshot and false for
 * the live one.
 */
#include "Dialcove/Views/ContactPermissionTexts.hpp"
#include "Dialcove/Views/ContactsWelcomeView.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Welcome/WelcomeStepRow.hpp"
#include "tests/Dialcove/Support/PanelGraph.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Dialcove;
using MurvelUI::WelcomeStepState;

namespace {

// Looks a child up by object name and type; it returns null when none matches, so tests that
// dereference the result directly rely on the view always creating that child.
template <typename T> T* named(QWidget& view, const char* name) {
    return view.findChild<T*>(QString::fromLatin1(name));
}

// Lays the view out off screen as the window would, at its natural height.
void show(QWidget& view) {
    // Lets show() run layout and set visibility without putting a window on screen; isVisible() is
    // only true for widgets of a shown window, so every visibility check needs this first.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(view.sizeHint());
    view.show();
    // Pending layout and show events are handled here, before any size or visibility is read.
    TestSupport::drainEvents();
}

// A login item over an autostart entry in the sandbox.
struct SandboxLogin {
    // Declared before the item, so the sandbox is constructed before and destroyed after it.
    TestSupport::XdgSandbox xdg;
    MurvelUI::LoginItem item{Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove-welcome-test"),
                                                      QStringLiteral("Dialcove"),
                                                      QStringLiteral("/usr/bin/true"))};
    // Checks the file on disk rather than item.enabled(), so a test can tell a flag change from an
    // entry really being written.
    bool entryExists() const { return QFileInfo::exists(item.entry().filePath()); }
};

TEST(PermissionTexts, EveryStateHasItsTitleAndMessage) {
    const struct {
        ContactPermission permission;
        const char* title;
        const char* message;
    } cases[] = {
        {ContactPermission::unknown, "Allow access to your contacts",
         "Dialcove only reads: it never creates, changes or deletes a contact."},
        {ContactPermission::denied, "Contacts access is turned off",
         "Allow Dialcove to access Contacts in System Settings."},
        {ContactPermission::restricted, "Contacts access is restricted",
         "Restrictions on this Mac prevent Contacts access. Check with the person who manages this Mac."},
        {ContactPermission::allowed, "All set! Your contacts are ready.",
         "Dialcove only reads: it never creates, changes or deletes a contact."},
    };
    for (const auto& c : cases) {
        // Both sides go through translate() with the same context, so the check holds under
        // whichever translator is installed; unknown and allowed share one message.
        EXPECT_EQ(title(c.permission), QCoreApplication::translate("ContactPermission", c.title));
        EXPECT_EQ(message(c.permission), QCoreApplication::translate("ContactPermission", c.message));
        EXPECT_FALSE(message(c.permission).isEmpty());
    }
}

// One row per permission: the step state, the access button text (null where the button is
// hidden), whether the settings path line shows, and whether the step counts as done.
TEST(ContactsWelcomeView, EachAuthorizationShowsItsStep) {
    const struct {
        ContactPermission permission;
        WelcomeStepState state;
        const char* button; // none: no button
        bool pathLine;
        bool done;
    } cases[] = {
        {ContactPermission::unknown, WelcomeStepState::todo, "Allow Access", false, false},
        {ContactPermission::denied, WelcomeStepState::attention, "Open System Settings", true, false},
        {ContactPermission::restricted, WelcomeStepState::attention, nullptr, false, false},
        {ContactPermission::allowed, WelcomeStepState::done, nullptr, false, true},
    };
    // One sandboxed login item serves every case, since each view only reads it here.
    SandboxLogin login;
    for (const auto& c : cases) {
        PanelGraph g(c.permission);
        ContactsWelcomeView view(
            *g.panel, false, [] {}, &login.item);
        show(view);
        const std::string label = title(c.permission).toStdString();
        auto* row = named<MurvelUI::WelcomeStepRow>(view, "welcome.accessRow");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->property("state").value<WelcomeStepState>(), c.state) << label;
        auto* button = named<MurvelUI::MurvelButton>(view, "welcome.accessButton");
        ASSERT_NE(button, nullptr);
        // The button exists in every state and is only hidden where there is nothing to do, so the
        // null check above precedes this visibility check.
        EXPECT_EQ(button->isVisible(), c.button != nullptr) << label;
        if (c.button) {
            EXPECT_EQ(button->text(), QCoreApplication::translate("Dialcove", c.button)) << label;
        }
        EXPECT_EQ(named<MurvelUI::MurvelText>(view, "welcome.pathLine")->isVisible(), c.pathLine) << label;
        EXPECT_EQ(view.isStepDone(), c.done) << label;
        EXPECT_EQ(view.messageLine()->text(), message(c.permission)) << label;
        EXPECT_EQ(row->celebrationView()->isVisible(), c.done) << label;
        // Setup done, nothing is left to start without.
        EXPECT_EQ(named<MurvelUI::MurvelButton>(view, "welcome.skip")->isVisible(), !c.done) << label;
        // The primary button shows in every state, done or not.
        EXPECT_TRUE(named<MurvelUI::MurvelButton>(view, "welcome.primary")->isVisible()) << label;
    }
    // Access given while the window is open takes the offer away.
    PanelGraph g(ContactPermission::unknown);
    ContactsWelcomeView view(
        *g.panel, false, [] {}, &login.item);
    show(view);
    auto* skip = named<MurvelUI::MurvelButton>(view, "welcome.skip");
    EXPECT_TRUE(skip->isVisible());
    // No show() or event drain follows, so the skip button must hide as soon as the session
    // reports the change.
    g.session().setAuthorization(ContactPermission::allowed);
    EXPECT_FALSE(skip->isVisible());
}

TEST(ContactsWelcomeView, TheAccessButtonAsksThePanel) {
    {
        // Each permission gets its own block, so the graph and view are destroyed before the next
        // case builds its own.
        PanelGraph g(ContactPermission::unknown);
        ContactsWelcomeView view(*g.panel, true, [] {});
        show(view);
        view.accessRow()->actionButton()->click();
        // The request is waited for with waitUntil, while the denied case below checks its
        // counters straight after the click.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return g.permission->requests.size() == 1; }))
            << "unknown: asks for access";
    }
    {
        PanelGraph g(ContactPermission::denied);
        ContactsWelcomeView view(*g.panel, true, [] {});
        show(view);
        view.accessRow()->actionButton()->click();
        EXPECT_EQ(g.permission->settingsOpened, 1) << "denied: opens the access settings";
        // A denied permission opens settings only; it never asks again.
        EXPECT_TRUE(g.permission->requests.empty());
    }
}

TEST(ContactsWelcomeView, BothFinishButtonsFinishOnceAndNeverAskForAccess) {
    // Each finish button gets a fresh graph with an unknown permission, so a request from one
    // click could not hide behind the other.
    for (const char* name : {"welcome.skip", "welcome.primary"}) {
        PanelGraph g(ContactPermission::unknown);
        int finishes = 0;
        // The finish callback counts its calls, so the button must call it exactly once.
        ContactsWelcomeView view(*g.panel, true, [&] { ++finishes; });
        show(view);
        auto* button = named<MurvelUI::MurvelButton>(view, name);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(finishes, 1) << name;
        EXPECT_TRUE(g.permission->requests.empty()) << name;
        EXPECT_EQ(g.permission->settingsOpened, 0) << name;
    }
    PanelGraph g;
    ContactsWelcomeView view(*g.panel, true, [] {});
    // These labels are read without show(), so they are set when the view is built.
    EXPECT_EQ(named<MurvelUI::MurvelButton>(view, "welcome.skip")->text(),
              QStringLiteral("Start without setup"));
    // fromUtf8 because the label holds a curly apostrophe.
    EXPECT_EQ(named<MurvelUI::MurvelButton>(view, "welcome.primary")->text(), QString::fromUtf8("Let’s go"));
}

TEST(ContactsWelcomeView, ANewShortcutShowsAtOnce) {
    PanelGraph g;
    ContactsWelcomeView view(*g.panel, true, [] {});
    show(view);
    auto* caps = named<MurvelUI::KeyCaps>(view, "welcome.shortcutCaps");
    ASSERT_NE(caps, nullptr);
    // The default shortcut's caps, read before any change.
    EXPECT_EQ(caps->keys(),
              (QStringList{QString::fromUtf8("⌃"), QString::fromUtf8("⌥"), QStringLiteral("K")}));
    const auto shortcut = DialcoveCore::Shortcut::make(
        38, {DialcoveCore::ShortcutModifiers::control, DialcoveCore::ShortcutModifiers::shift}, "J");
    // make() returns an optional; the assert stops the test if the combination is rejected.
    ASSERT_TRUE(shortcut);
    // The whole values struct is copied and written back, so only the shortcut differs from
    // before.
    auto values = g.settings->values();
    values.shortcut = *shortcut;
    g.settings->setValues(values);
    // The caps change with no further layout or event drain.
    EXPECT_EQ(caps->keys(),
              (QStringList{QString::fromUtf8("⌃"), QString::fromUtf8("⇧"), QStringLiteral("J")}));
}

// The shortcut item shows the portal's trigger where the portal holds the key, and where nothing but
// a desktop shortcut opens Dialcove (no tray, no hot key that works) it says so instead, in place.
TEST(ContactsWelcomeView, TheShortcutItemFollowsTheDesktopsRoutes) {
    PanelGraph g;
    ContactsWelcomeView view(*g.panel, true, [] {});
    show(view);
    DesktopRoutes& routes = g.panel->routes();
    // The starting routes give the plain line.
    EXPECT_EQ(view.shortcutText()->text(), "Opens the search in any app");

    // Each step keeps the route state left by the one before, so their order matters.
    routes.setHotKeyRoute(DesktopRoutes::HotKeyRoute::portal);
    routes.setPortalTrigger("Ctrl+Alt+K");
    EXPECT_FALSE(view.shortcutCaps()->isHidden());
    EXPECT_EQ(view.shortcutCaps()->keys(), (QStringList{"Ctrl", "Alt", "K"}));
    EXPECT_EQ(view.shortcutText()->text(), "Opens the search in any app");

    // The tray is turned off before the trigger is cleared; with both gone the caps hide and the
    // no-tray line takes the text's place.
    routes.setTrayAvailable(false);
    routes.setPortalTrigger({});
    EXPECT_TRUE(view.shortcutCaps()->isHidden());
    EXPECT_EQ(view.shortcutText()->text(),
              QStringLiteral("With no tray icon here, open Dialcove with a shortcut in your desktop\u2019s "
                             "keyboard settings that runs \u201Cdialcove\u201D."));

    // The tray stays off from above, yet a working key grab brings the caps and the plain line
    // back; only the conflict set next brings back a line naming dialcove.
    routes.setHotKeyRoute(DesktopRoutes::HotKeyRoute::keyGrab);
    EXPECT_FALSE(view.shortcutCaps()->isHidden());
    EXPECT_EQ(view.shortcutText()->text(), "Opens the search in any app");
    g.panel->keyboard().setShortcutConflict(true);
    EXPECT_TRUE(view.shortcutText()->text().contains("dialcove"));
}

TEST(ContactsWelcomeView, AChangeOfAuthorizationUpdatesTheRowInPlace) {
    PanelGraph g(ContactPermission::unknown);
    ContactsWelcomeView view(*g.panel, true, [] {});
    show(view);
    // The row pointer is kept to check below that the view updates this row rather than building a
    // new one.
    MurvelUI::WelcomeStepRow* row = view.accessRow();
    // The stub's value is changed first and the session then reads it through
    // refreshAuthorization.
    g.permission->current = ContactPermission::denied;
    g.session().refreshAuthorization();
    EXPECT_EQ(view.accessRow(), row);
    EXPECT_EQ(row->state(), WelcomeStepState::attention);
    EXPECT_EQ(row->actionButton()->text(), QCoreApplication::translate("Dialcove", "Open System Settings"));
    EXPECT_TRUE(view.pathLine()->isVisible());

    g.permission->current = ContactPermission::allowed;
    g.session().refreshAuthorization();
    EXPECT_EQ(row->state(), WelcomeStepState::done);
    // Once done, the action button hides and the path line goes with it.
    EXPECT_FALSE(row->actionButton()->isVisible());
    EXPECT_FALSE(view.pathLine()->isVisible());
    EXPECT_TRUE(view.isStepDone());
}

TEST(ContactsWelcomeView, TheSwitchFollowsTheLoginItemLiveAndLeavesItAloneInSnapshots) {
    SandboxLogin login;
    PanelGraph g;
    {
        // The snapshot lives in its own scope, so it is destroyed before the live view over the
        // same item is built.
        ContactsWelcomeView snapshot(
            *g.panel, true, [] {}, &login.item);
        show(snapshot);
        auto* toggle = named<MurvelUI::MurvelSwitch>(snapshot, "welcome.loginSwitch");
        toggle->click();
        // The switch flips its own checked state while the item stays disabled and no entry file
        // is written.
        EXPECT_TRUE(toggle->isChecked()) << "the view's own flag";
        EXPECT_FALSE(login.item.enabled());
        EXPECT_FALSE(login.entryExists());
    }
    ContactsWelcomeView live(
        *g.panel, false, [] {}, &login.item);
    show(live);
    auto* toggle = named<MurvelUI::MurvelSwitch>(live, "welcome.loginSwitch");
    // The live switch starts from the item's state, which is still disabled after the snapshot.
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    // A click on the live switch writes the autostart entry to disk.
    EXPECT_TRUE(login.entryExists());
    EXPECT_TRUE(toggle->isChecked());
    login.item.setEnabled(false); // changed elsewhere: the switch follows
    EXPECT_FALSE(toggle->isChecked());
}

} // namespace
