/*
 * Runs SnapshotRuntime, and ContactsAppDelegate on its snapshot path, against fixture contacts,
 * output and permission, and checks the state each command-line scenario and switch leaves behind.
 * A case table gives, per argument list, the expected scenario, phase, results, selection, detail,
 * recents, keyboard state, geometry, view type, colour scheme and type size; each row starts a
 * fresh runtime, waits for its start task through finish, drains events and compares. Other tests
 * check that destroying the runtime during the loading scenario ends the held load at once, that a
 * cancelled start shows no window and a second start reuses the first panel, and that the delegate
 * runs only the snapshot, ignores the settings command and cancels its launch on termination.
 */
#include "Dialcove/Services/ContactSettings.hpp"
#include "Dialcove/Services/ContactsPanel.hpp"
#include "Dialcove/Services/PanelGeometry.hpp"
#include "Dialcove/Shell/ContactsAppDelegate.hpp"
#include "Dialcove/Snapshot/FixtureContacts.hpp"
#include "Dialcove/Snapshot/FixtureOutput.hpp"
#include "Dialcove/Snapshot/FixturePermission.hpp"
#include "Dialcove/Snapshot/SnapshotRuntime.hpp"
#include "Dialcove/Views/ContactsPanelView.hpp"
#include "Dialcove/Views/ContactsPreferencesView.hpp"
#include "Dialcove/Views/ContactsWelcomeView.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Snapshot/MurvelSnapshot.hpp"
#include "MurvelUI/Update/UpdateNotifier.hpp"
#include "tests/support/ContactIDs.hpp"
#include "tests/support/EventLoop.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <gtest/gtest.h>

using namespace Dialcove;
using namespace std::chrono_literals;
using DialcoveCore::ContactAction;
using DialcoveCore::ContactID;
using DialcoveCore::DetailSelection;
using DialcoveCore::FieldID;
using MurvelUI::MurvelColorScheme;
using MurvelUI::MurvelSnapshot;
using MurvelUI::MurvelTypeSize;
using TestSupport::contactIDs;

namespace {

// Runs the event loop until `task` has finished; false when it does not within the time.
bool finish(QCoro::Task<> task, std::chrono::milliseconds timeout = 10s) {
    // Set by the wrapper coroutine once the awaited task completes; waitUntil polls it while
    // pumping the event loop.
    bool done = false;
    // QCoro tasks start running when created, so calling watch begins the wait at once; watching
    // holds the wrapper for as long as finish polls.
    const auto watch = [](QCoro::Task<> running, bool* finished) -> QCoro::Task<> {
        co_await running;
        *finished = true;
    };
    const QCoro::Task<> watching = watch(std::move(task), &done);
    // Returns false when the timeout runs out first, which the callers turn into a failed
    // assertion.
    return TestSupport::waitUntil([&] { return done; }, timeout);
}

// Collects the IDs of the navigation's current results in order, so a row can compare the whole
// list, order included.
std::vector<ContactID> resultIDs(const ContactsPanel& panel) {
    std::vector<ContactID> ids;
    for (const auto& contact : panel.navigation().results())
        ids.push_back(contact.id());
    return ids;
}

// The recents every row starts with unless it sets its own, and the results the menu-like
// scenarios list.
const std::vector<ContactID> firstFive =
    contactIDs({"fixture-0", "fixture-1", "fixture-2", "fixture-3", "fixture-4"});
// All eight fixture contacts, the list the results scenario shows.
const std::vector<ContactID> allEight = contactIDs(
    {"fixture-0", "fixture-1", "fixture-2", "fixture-3", "fixture-4", "fixture-5", "fixture-6", "fixture-7"});

// Builds a detail selection on a field ID with an action, in the form navigation state stores it.
DetailSelection onField(const char* field, ContactAction action) {
    return DetailSelection::field(FieldID(field), action);
}

// Which view class runtime->view() must hold; panel also means the snapshot surface is the menu
// one, the other two the welcome surface.
enum class View { panel, welcome, preferences };

// What a scenario leaves behind once its window shows.
struct Case {
    std::vector<const char*> arguments;
    SnapshotScenario scenario;
    PanelPhase phase;
    // Empty by default: loading, empty, failure, permission and no-results rows expect no results.
    std::vector<ContactID> results = {};
    std::optional<const char*> selected = std::nullopt;
    std::optional<DetailSelection> detail = std::nullopt;
    bool externalFailure = false;
    bool recording = false;
    bool conflict = false;
    // Only the empty scenario and the last-result switch expect recents other than the five
    // fixture ones.
    std::vector<ContactID> recents = firstFive;
    // The geometry's maximum height: 900 by default, 648 with the short-panel switch.
    int maximumHeight = 900;
    View view = View::panel;
    MurvelColorScheme scheme = MurvelColorScheme::light;
    MurvelTypeSize typeSize = MurvelTypeSize::large;
    // Loads asked of the contact session: one by default, none in rows whose views or permission
    // state leave the contacts unlisted.
    int loads = 1;
    bool enabled = true;
};

// Joins the arguments, each followed by a space, as the trace label of a failing row.
std::string describe(const Case& c) {
    std::string text;
    for (const char* argument : c.arguments)
        text += std::string(argument) + " ";
    return text;
}

// Short names keep the table rows readable; opened stands for the detail phase.
const PanelPhase list = PanelPhase::list;
const PanelPhase opened = PanelPhase::detail;
const PanelPhase closed = PanelPhase::closed;
const PanelPhase permission = PanelPhase::permission;

} // namespace

// Each test gets a runtime; teardown destroys it, drains events and resets the application
// palette, which scenarios change.
class SnapshotRuntimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Destroying first lets the drain run whatever the runtime's teardown queued; the palette
        // reset keeps a dark scenario from colouring the next test.
        runtime.reset();
        TestSupport::drainEvents();
        QApplication::setPalette(QPalette());
    }

    std::unique_ptr<SnapshotRuntime> runtime = std::make_unique<SnapshotRuntime>();
};

TEST_F(SnapshotRuntimeTest, EveryScenarioAndSwitchEndsInItsState) {
    const std::vector<Case> cases = {
        {.arguments = {"--snapshot-menu"},
         .scenario = SnapshotScenario::menu,
         .phase = list,
         .results = firstFive,
         .selected = "fixture-0"},
        {.arguments = {"--snapshot-results"},
         .scenario = SnapshotScenario::results,
         .phase = list,
         .results = allEight,
         .selected = "fixture-0"},
        {.arguments = {"--snapshot-contact"},
         .scenario = SnapshotScenario::contact,
         .phase = opened,
         .results = firstFive,
         .selected = "fixture-0",
         .detail = onField("0phone", ContactAction::copy)},
        {.arguments = {"--snapshot-welcome"},
         .scenario = SnapshotScenario::welcome,
         .phase = closed,
         .view = View::welcome,
         .loads = 0},
        {.arguments = {"--snapshot-preferences"},
         .scenario = SnapshotScenario::preferences,
         .phase = closed,
         .view = View::preferences,
         .loads = 0},
        {.arguments = {"--snapshot-loading"},
         .scenario = SnapshotScenario::loading,
         .phase = PanelPhase::loading},
        {.arguments = {"--snapshot-empty"},
         .scenario = SnapshotScenario::empty,
         .phase = list,
         .recents = {}},
        {.arguments = {"--snapshot-failure"},
         .scenario = SnapshotScenario::failure,
         .phase = PanelPhase::failure},
        {.arguments = {"--snapshot-permission"},
         .scenario = SnapshotScenario::permission,
         .phase = permission,
         .loads = 0},
        {.arguments = {"--snapshot-denied"},
         .scenario = SnapshotScenario::denied,
         .phase = permission,
         .loads = 0},
        {.arguments = {"--snapshot-restricted"},
         .scenario = SnapshotScenario::restricted,
         .phase = permission,
         .loads = 0},
        {.arguments = {"--snapshot-conflict"},
         .scenario = SnapshotScenario::conflict,
         .phase = list,
         .results = firstFive,
         .selected = "fixture-0",
         .conflict = true},
        {.arguments = {"--snapshot-off"},
         .scenario = SnapshotScenario::off,
         .phase = list,
         .results = firstFive,
         .selected = "fixture-0",
         .enabled = false},
        {.arguments = {"--snapshot-long-contact"},
         .scenario = SnapshotScenario::longContact,
         .phase = opened,
         .results = firstFive,
         .selected = "fixture-0",
         .detail = onField("long0", ContactAction::copy)},
        {.arguments = {"--snapshot-external-error"},
         .scenario = SnapshotScenario::externalError,
         .phase = opened,
         .results = firstFive,
         .selected = "fixture-0",
         .detail = onField("0phone", ContactAction::whatsapp),
         .externalFailure = true},
        {.arguments = {"--snapshot-shortcut-editor"},
         .scenario = SnapshotScenario::shortcutEditor,
         .phase = list,
         .results = firstFive,
         .selected = "fixture-0",
         .recording = true},
        {.arguments = {"--snapshot-no-results"}, .scenario = SnapshotScenario::noResults, .phase = list},
        // The switches.
        {.arguments = {"--snapshot-menu", "--snapshot-dark"},
         .scenario = SnapshotScenario::menu,
         .phase = list,
         .results = firstFive,
         .selected = "fixture-0",
         .scheme = MurvelColorScheme::dark},
        {.arguments = {"--snapshot-welcome", "--snapshot-dark", "--snapshot-large-text"},
         .scenario = SnapshotScenario::welcome,
         .phase = closed,
         .view = View::welcome,
         .scheme = MurvelColorScheme::dark,
         .typeSize = MurvelTypeSize::accessibility5,
         .loads = 0},
        {.arguments = {"--snapshot-contact", "--snapshot-large-text"},
         .scenario = SnapshotScenario::contact,
         .phase = opened,
         .results = firstFive,
         .selected = "fixture-0",
         .detail = onField("0phone", ContactAction::copy),
         .typeSize = MurvelTypeSize::accessibility5},
        {.arguments = {"--snapshot-long-contact", "--snapshot-short-panel"},
         .scenario = SnapshotScenario::longContact,
         .phase = opened,
         .results = firstFive,
         .selected = "fixture-0",
         .detail = onField("long0", ContactAction::copy),
         .maximumHeight = 648},
        // The last result is opened (so it becomes the newest recent) and the list shown again.
        {.arguments = {"--snapshot-results", "--snapshot-last-result"},
         .scenario = SnapshotScenario::results,
         .phase = list,
         .results = allEight,
         .selected = "fixture-7",
         .recents = contactIDs({"fixture-7", "fixture-0", "fixture-1", "fixture-2", "fixture-3"})},
        {.arguments = {"--snapshot-contact", "--snapshot-last-field"},
         .scenario = SnapshotScenario::contact,
         .phase = opened,
         .results = firstFive,
         .selected = "fixture-0",
         .detail = onField("0email", ContactAction::copy)},
        {.arguments = {"--snapshot-long-contact", "--snapshot-last-field"},
         .scenario = SnapshotScenario::longContact,
         .phase = opened,
         .results = firstFive,
         .selected = "fixture-0",
         .detail = onField("0email", ContactAction::copy)},
        // Access given by a switch lists the contacts even where the scenario asks for it.
        {.arguments = {"--snapshot-permission", "--snapshot-welcome-allowed"},
         .scenario = SnapshotScenario::permission,
         .phase = list,
         .results = firstFive,
         .selected = "fixture-0"},
        {.arguments = {"--snapshot-menu", "--snapshot-welcome-denied"},
         .scenario = SnapshotScenario::menu,
         .phase = permission,
         .loads = 0},
        {.arguments = {"--snapshot-menu", "--snapshot-welcome-denied", "--snapshot-welcome-allowed"},
         .scenario = SnapshotScenario::menu,
         .phase = list,
         .results = firstFive,
         .selected = "fixture-0"},
    };

    // Each row replaces the runtime, so the previous one is destroyed by the assignment before the
    // new start.
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        runtime = std::make_unique<SnapshotRuntime>();
        // The list starts with a program name, as QApplication's arguments do, so the switches
        // follow it.
        QStringList arguments{QStringLiteral("dialcove")};
        for (const char* argument : c.arguments)
            arguments << QString::fromLatin1(argument);
        // Parsing has to give the row's scenario even when extra switches follow the scenario
        // switch.
        ASSERT_EQ(parseSnapshotScenario(arguments), c.scenario);
        // The start must finish within finish's default ten seconds.
        ASSERT_TRUE(finish(runtime->start(c.scenario, arguments)));
        // The state holds: the loading state's load reaches the fixture on a later turn.
        TestSupport::drainEvents();

        ContactsPanel* panel = runtime->panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->session().phase(), c.phase);
        EXPECT_EQ(resultIDs(*panel), c.results);
        const auto& state = panel->navigation().state();
        // A row with no selected ID expects no selection at all.
        EXPECT_EQ(state.selectedContactID,
                  c.selected ? std::optional(ContactID(*c.selected)) : std::optional<ContactID>());
        EXPECT_EQ(state.detail, c.detail);
        EXPECT_EQ(panel->actions().externalFailure(), c.externalFailure);
        EXPECT_EQ(panel->keyboard().recordingShortcut(), c.recording);
        EXPECT_EQ(panel->keyboard().shortcutConflict(), c.conflict);
        EXPECT_EQ(panel->recents().ids(), c.recents);
        EXPECT_EQ(panel->settings().values().enabled, c.enabled);
        // Counts loads asked of the fixture session, so a scenario that never lists must not have
        // asked for one.
        EXPECT_EQ(runtime->contactSession()->loadsAsked(), c.loads);

        ASSERT_NE(runtime->geometry(), nullptr);
        EXPECT_EQ(runtime->geometry()->maximumHeight(), c.maximumHeight);
        QWidget* view = runtime->view();
        ASSERT_NE(view, nullptr);
        switch (c.view) {
        case View::panel:
            EXPECT_NE(qobject_cast<ContactsPanelView*>(view), nullptr);
            break;
        case View::welcome:
            EXPECT_NE(qobject_cast<ContactsWelcomeView*>(view), nullptr);
            break;
        case View::preferences:
            EXPECT_NE(qobject_cast<ContactsPreferencesView*>(view), nullptr);
            break;
        }
        // Only the panel view goes on the menu surface; welcome and preferences both use the
        // welcome surface.
        EXPECT_EQ(runtime->setup()->surface,
                  c.view == View::panel ? MurvelSnapshot::Surface::menu : MurvelSnapshot::Surface::welcome);
        QWidget* window = MurvelSnapshot::window();
        ASSERT_NE(window, nullptr);
        // The view has to sit inside the shared snapshot window, and that window must be visible.
        EXPECT_TRUE(window->isAncestorOf(view));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(MurvelUI::MurvelEnvironment::of(view)->colorScheme(), c.scheme);
        EXPECT_EQ(MurvelUI::MurvelEnvironment::of(view)->typeSize(), c.typeSize);
        // Plain Qt widgets follow the application's palette.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  MurvelUI::SystemPalette::windowBackground(c.scheme));
        // A flash time of zero means a text cursor that does not blink, set for the whole
        // application.
        EXPECT_EQ(QApplication::cursorFlashTime(), 0);
        // Nothing reached the outside: the fixture output was the only way out.
        EXPECT_EQ(runtime->output()->succeeds(), c.scenario != SnapshotScenario::externalError);
    }
}

// The loading scenario's fixture holds its load, so destroying the runtime must end that load
// within two seconds rather than waiting for it.
TEST_F(SnapshotRuntimeTest, GoingDuringTheLoadingStateReturnsAtOnce) {
    // The fixture holds the load for the real minute.
    ASSERT_TRUE(finish(runtime->start(SnapshotScenario::loading, {QStringLiteral("--snapshot-loading")})));
    ASSERT_EQ(runtime->panel()->session().phase(), PanelPhase::loading);
    // The handle is copied out so the load can still be polled after the runtime is gone.
    const std::optional<TaskHandle> load = runtime->panel()->loadTask();
    ASSERT_TRUE(load);
    ASSERT_FALSE(load->isFinished());

    QElapsedTimer elapsed;
    elapsed.start();
    // Resetting the runtime must also release the snapshot window.
    runtime.reset();
    EXPECT_EQ(MurvelSnapshot::window(), nullptr);
    // The held load ends on the next turns, not after its minute; nothing is left to leak.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return load->isFinished(); }, 2s));
    EXPECT_LT(elapsed.elapsed(), 2000);
}

// releaseWindow first clears any window left by an earlier test, so the null checks below speak
// for this start alone.
TEST_F(SnapshotRuntimeTest, ACancelledStartShowsNoWindowAndAStartRunsOnce) {
    MurvelSnapshot::releaseWindow();
    CancellationToken cancellation;
    QCoro::Task<> starting =
        runtime->start(SnapshotScenario::menu, {QStringLiteral("--snapshot-menu")}, cancellation);
    // Cancelled right after start, so the start must finish with no view and no window.
    cancellation.cancel();
    ASSERT_TRUE(finish(std::move(starting)));
    EXPECT_EQ(runtime->view(), nullptr);
    EXPECT_EQ(MurvelSnapshot::window(), nullptr);

    // The runtime is spent: a second start builds nothing new.
    ContactsPanel* first = runtime->panel();
    // Restarting the spent runtime keeps the same panel and still shows no window.
    ASSERT_TRUE(finish(runtime->start(SnapshotScenario::menu, {QStringLiteral("--snapshot-menu")})));
    EXPECT_EQ(runtime->panel(), first);
    EXPECT_EQ(MurvelSnapshot::window(), nullptr);
}

// No runtime to reset here; each test makes its own delegate.
class SnapshotDelegateTest : public ::testing::Test {
protected:
    void TearDown() override {
        TestSupport::drainEvents();
        QApplication::setPalette(QPalette());
    }

    // Counts visible top-level widgets, to show the snapshot path opened one window and the
    // settings command added none.
    static int visibleWindows() {
        int shown = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            shown += widget->isVisible() ? 1 : 0;
        return shown;
    }
};

TEST_F(SnapshotDelegateTest, AScenarioRunsTheSnapshotAloneAndTheSettingsCommandDoesNothing) {
    int preferencesOpened = 0;
    // Only showPreferences counts anything; the welcome callbacks are left empty.
    ContactsAppDelegate delegate({.showPreferences = [&](ContactsPanel&) { ++preferencesOpened; },
                                  .showWelcome = {},
                                  .closeWelcome = {}});
    // Launching with a snapshot switch creates a snapshot runtime and no live one.
    delegate.applicationDidFinishLaunching(
        {QStringLiteral("dialcove"), QStringLiteral("--snapshot-contact")});
    ASSERT_NE(delegate.snapshot(), nullptr);
    // No live runtime: no tray icon, no hot key, no welcome window, no update check.
    EXPECT_EQ(delegate.runtime(), nullptr);
    ASSERT_TRUE(delegate.launchTask());
    // Launch runs as a task; the panel is only checked after it finishes, in the contact
    // scenario's detail phase.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return delegate.launchTask()->isFinished(); }));
    EXPECT_EQ(delegate.snapshot()->panel()->session().phase(), PanelPhase::detail);
    EXPECT_NE(MurvelSnapshot::window(), nullptr);
    EXPECT_EQ(visibleWindows(), 1);
    // No update notifier was made a child of the application.
    EXPECT_TRUE(qApp->findChildren<MurvelUI::UpdateNotifier*>().isEmpty());

    // The settings command must leave the preferences callback uncalled and open no window.
    delegate.settingsCommand();
    TestSupport::drainEvents();
    EXPECT_EQ(preferencesOpened, 0);
    EXPECT_EQ(visibleWindows(), 1);

    // A second launch changes nothing.
    SnapshotRuntime* running = delegate.snapshot();
    // A second launch with another scenario keeps the first snapshot runtime.
    delegate.applicationDidFinishLaunching({QStringLiteral("dialcove"), QStringLiteral("--snapshot-menu")});
    EXPECT_EQ(delegate.snapshot(), running);
}

// Two delegates in turn: the first is terminated right after launching, before its start can show
// a window; the second is terminated during the loading scenario, and the whole second block must
// take under five seconds.
TEST_F(SnapshotDelegateTest, TerminationCancelsTheStartSoNoWindowShows) {
    MurvelSnapshot::releaseWindow();
    {
        ContactsAppDelegate delegate;
        delegate.applicationDidFinishLaunching(
            {QStringLiteral("dialcove"), QStringLiteral("--snapshot-menu")});
        ASSERT_TRUE(delegate.launchTask());
        // Termination cancels the launch task; the task still has to finish afterwards, leaving no
        // window and no live runtime.
        delegate.applicationWillTerminate();
        EXPECT_TRUE(delegate.launchTask()->isCancelled());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return delegate.launchTask()->isFinished(); }));
        EXPECT_EQ(MurvelSnapshot::window(), nullptr);
        EXPECT_EQ(delegate.runtime(), nullptr);
    }
    // During the loading state, too, termination and the delegate's end return at once.
    QElapsedTimer elapsed;
    elapsed.start();
    {
        ContactsAppDelegate delegate;
        delegate.applicationDidFinishLaunching(
            {QStringLiteral("dialcove"), QStringLiteral("--snapshot-loading")});
        // Waits for the launch to finish, then checks the loading scenario did show its window
        // before termination.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return delegate.launchTask()->isFinished(); }));
        EXPECT_NE(MurvelSnapshot::window(), nullptr);
        delegate.applicationWillTerminate();
    }
    // The loading fixture holds its load, so the time limit shows that termination and the
    // delegate's destruction did not wait for it.
    EXPECT_LT(elapsed.elapsed(), 5000);
    // The window is gone once the second delegate has been destroyed.
    EXPECT_EQ(MurvelSnapshot::window(), nullptr);
}
