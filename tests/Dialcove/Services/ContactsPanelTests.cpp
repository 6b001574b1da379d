/*
 * Tests drive ContactsPanel through a PanelGraph whose fakes (recents, worker, permission, output,
 * settings) record each request made of them, and the test resolves each request later through its
 * answer handle. Each test opens the panel and answers or fails the load, search, look-up and open
 * requests in a chosen order. It then checks the session phase, the navigation state, the action
 * flags and what the fakes recorded. Table tests build a fresh graph for each case under
 * SCOPED_TRACE, so no state carries over between cases. Answers that arrive after a close, a newer
 * search, a cancel or a dropped ticket are expected to change nothing.
 */
#include "Platform/Contacts/AddressBookError.hpp"
#include "tests/Dialcove/Support/PanelGraph.hpp"
#include "tests/support/ContactIDs.hpp"
#include "tests/support/QtPrinters.hpp"

#include <QSignalSpy>
#include <stdexcept>

using namespace Dialcove;
using Contacts::idsOf;
using DialcoveCore::ActionRequest;
using DialcoveCore::ContactAction;
using DialcoveCore::ContactID;
using DialcoveCore::DetailSelection;
using DialcoveCore::FieldID;
using DialcoveCore::MenuStatus;
using DialcoveCore::MoveDirection;
using DialcoveCore::SessionPhase;

using TestSupport::contactIDs;

namespace {} // namespace

// One whole path: open, load, the first search with an empty query, typing, opening a contact, an
// email action whose success closes the panel, and the reset that follows.
TEST(ContactsPanel, TheRoadFromOpeningToAFinishedAction) {
    PanelGraph graph;
    // Seeding the recents with carla makes the empty first search carry her as recentIDs, so she
    // is the first result and is selected.
    graph.recents->stored = contactIDs({"carla"});

    graph.panel->open();
    EXPECT_EQ(graph.session().phase(), PanelPhase::loading);
    const auto load = graph.awaitLoad();
    // A load answer carries no value; once it is accepted, the panel sends its first search in the
    // same session.
    load.answer.answer();
    // The empty query lists the recent contacts.
    const auto first = graph.awaitSearch(1);
    EXPECT_EQ(first.session, load.session);
    EXPECT_EQ(first.query, "");
    EXPECT_EQ(first.recentIDs, contactIDs({"carla"}));
    first.answer.answer(std::vector{Contacts::carla()});
    // settle waits for the load task to end, so by then the phase has moved from loading to list.
    PanelGraph::settle(graph.panel->loadTask());
    EXPECT_EQ(graph.session().phase(), PanelPhase::list);
    EXPECT_EQ(idsOf(graph.navigation().results()), contactIDs({"carla"}));
    EXPECT_EQ(graph.navigation().state().selectedContactID, ContactID("carla"));

    // A new text resets the selection to the first result, ana, instead of keeping carla.
    graph.type("a", Contacts::all());
    EXPECT_EQ(graph.navigation().state().selectedContactID, ContactID("ana")); // a new text: the first
    // Moving next and then previous lands back on ana, so openSelected opens ana.
    graph.navigation().move(MoveDirection::next);
    graph.navigation().move(MoveDirection::previous);
    graph.navigation().openSelected();
    EXPECT_EQ(graph.session().phase(), PanelPhase::detail);
    EXPECT_EQ(graph.navigation().contact(), Contacts::ana());
    // A freshly opened contact starts on its mobile field with the copy action.
    EXPECT_EQ(graph.navigation().state().detail,
              DetailSelection::field(FieldID("ana-mobile"), ContactAction::copy));
    // The opened contact goes in front of the stored ones, so recents run newest first.
    EXPECT_EQ(graph.recents->stored, contactIDs({"ana", "carla"})); // opening records it

    graph.recents->stored.clear(); // from here on, what the action records
    graph.navigation().selectField(FieldID("ana-mail"), ContactAction::email);
    // The action uses the field chosen just above (ana-mail, email) and first asks the worker to
    // look the contact up again in the same session.
    graph.actions().performSelectedAction();
    EXPECT_TRUE(graph.actions().inProgress());
    const auto lookUp = graph.awaitLookUp(1);
    EXPECT_EQ(lookUp.session, load.session);
    EXPECT_EQ(lookUp.id, ContactID("ana"));
    lookUp.answer.answer(std::optional(Contacts::ana()));
    const auto opened = graph.awaitOpen(1);
    EXPECT_EQ(opened.request, ActionRequest::email("ana@example.com"));
    // While the open request is unanswered, the panel stays open and the action is still in
    // progress.
    EXPECT_EQ(graph.closes, 0);

    // A true open answer closes the panel once. Every piece of state checked below returns to its
    // default, the session id included.
    opened.answer.answer(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return graph.closes == 1; }));
    EXPECT_EQ(graph.recents->stored, contactIDs({"ana"}));
    EXPECT_EQ(graph.session().phase(), PanelPhase::closed);
    EXPECT_FALSE(graph.session().id());
    EXPECT_EQ(graph.search().query(), "");
    EXPECT_TRUE(graph.navigation().results().empty());
    EXPECT_EQ(graph.navigation().state(), DialcoveCore::NavigationState{});
    EXPECT_FALSE(graph.actions().inProgress());
    EXPECT_FALSE(graph.actions().externalFailure());
    EXPECT_FALSE(graph.actions().copied()); // not a copy
    EXPECT_TRUE(graph.output->copies.empty());
    // The worker's session end is checked only after queued events have run.
    TestSupport::drainEvents();
    ASSERT_EQ(graph.worker->ends.size(), 1u); // closing ends the worker's session
    EXPECT_EQ(graph.worker->ends[0].session, load.session);
}

// Each case acts between the load request and its answer. Only the untouched case should accept
// the answer, reach list and send a search.
TEST(ContactsPanel, ALateLoadAnswerCountsOnlyWhileItsSessionAndTicketAreCurrent) {
    struct Case {
        const char* name;
        std::function<void(PanelGraph&)> meanwhile;
        PanelPhase phase; // after the answer
        bool searched;    // whether the load went on to its first search
    };
    const std::vector<Case> cases{
        {"nothing happened", [](PanelGraph&) {}, PanelPhase::list, true},
        {"session changed: the panel was closed", [](PanelGraph& g) { g.panel->close(); }, PanelPhase::closed,
         false},
        {"ticket no longer held", [](PanelGraph& g) { g.dropTickets(); }, PanelPhase::loading, false},
        {"task cancelled", [](PanelGraph& g) { g.panel->loadTask()->cancel(); }, PanelPhase::loading, false},
        {"access withdrawn: the panel refreshes instead",
         [](PanelGraph& g) { g.permission->current = ContactPermission::denied; }, PanelPhase::permission,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelGraph graph;
        graph.panel->open();
        const auto load = graph.awaitLoad();
        // Taken before meanwhile runs, so the same task is awaited whatever the case does to the
        // panel.
        const TaskHandle task = *graph.panel->loadTask();
        c.meanwhile(graph);
        load.answer.answer();
        // The wait ends either way: the task finishes when its answer is dropped, or a search
        // appears when the answer is accepted.
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return task.isFinished() || !graph.worker->searches.empty(); }));
        // Draining makes sure a search posted after the wait is still counted.
        TestSupport::drainEvents();
        EXPECT_EQ(graph.worker->searches.size(), c.searched ? 1u : 0u);
        if (c.searched) {
            // Only cases that searched get an answer here. The search has to finish before the
            // results can be compared.
            graph.worker->searches[0].answer.answer(Contacts::all());
            PanelGraph::settle(task);
            EXPECT_EQ(idsOf(graph.navigation().results()), idsOf(Contacts::all()));
        }
        EXPECT_EQ(graph.session().phase(), c.phase);
    }
}

// Text typed during the load becomes the load's first query. A later edit makes the load's own
// search stale.
TEST(ContactsPanel, TextTypedDuringTheLoadIsSearchedAndALaterEditOvertakesTheFirstSearch) {
    PanelGraph graph;
    graph.panel->open();
    const auto load = graph.awaitLoad();
    // While loading, update only stores the text, so the worker sees no search until the load
    // answer arrives.
    graph.search().update("br"); // while loading: stored, not searched
    TestSupport::drainEvents();
    EXPECT_TRUE(graph.worker->searches.empty());
    load.answer.answer();
    const auto first = graph.awaitSearch(1);
    EXPECT_EQ(first.query, "br");

    // Typing while the load's first search runs: that answer is stale, the edit's own fills the list.
    graph.search().update("bru");
    // The edit sends search 2 while search 1 is still open. Search 1 is then answered with every
    // contact, yet the list stays empty.
    const auto second = graph.awaitSearch(2);
    first.answer.answer(Contacts::all());
    PanelGraph::settle(graph.panel->loadTask());
    EXPECT_TRUE(graph.navigation().results().empty());
    second.answer.answer(std::vector{Contacts::bruno()});
    PanelGraph::settle(graph.search().task());
    EXPECT_EQ(idsOf(graph.navigation().results()), contactIDs({"bruno"}));
    EXPECT_EQ(graph.session().phase(), PanelPhase::list);
}

// Without access, opening goes straight to the permission phase and never asks the worker to load.
TEST(ContactsPanel, WithoutAccessItShowsThePermissionPhaseAndAsksForAccess) {
    PanelGraph graph(ContactPermission::denied);
    graph.panel->open();
    EXPECT_EQ(graph.session().phase(), PanelPhase::permission);
    TestSupport::drainEvents();
    EXPECT_TRUE(graph.worker->loads.empty());

    // Denied: the access settings, and a notice when they do not show.
    graph.panel->requestPermission();
    // A denied permission leads to the access settings, never to a system request. When the fake
    // reports that the settings did not open, the panel raises externalFailure.
    EXPECT_EQ(graph.permission->settingsOpened, 1);
    EXPECT_FALSE(graph.actions().externalFailure());
    graph.permission->settingsOpen = false;
    graph.panel->requestPermission();
    EXPECT_TRUE(graph.actions().externalFailure());
    EXPECT_TRUE(graph.permission->requests.empty());

    // Unknown: a second request overtakes the first, and only the second refreshes.
    graph.permission->current = ContactPermission::unknown;
    // refresh re-reads the permission as unknown, so the following requests go to the permission
    // fake.
    graph.panel->refresh();
    graph.panel->requestPermission();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return graph.permission->requests.size() == 1; }));
    graph.panel->requestPermission();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return graph.permission->requests.size() == 2; }));
    graph.permission->current = ContactPermission::allowed;
    // The first request is answered after access became allowed, but the phase stays permission
    // because the second request overtook it.
    graph.permission->requests[0].answer();
    TestSupport::drainEvents();
    EXPECT_EQ(graph.session().phase(), PanelPhase::permission);
    // The second request fails, yet the panel still reads the permission again and moves to
    // loading with allowed.
    graph.permission->requests[1].fail(std::runtime_error("the dialog went away")); // ignored
    PanelGraph::settle(graph.panel->permissionTask());
    EXPECT_EQ(graph.session().phase(), PanelPhase::loading);
    EXPECT_EQ(graph.session().authorization(), ContactPermission::allowed);
    graph.awaitLoad();
}

// A failed load stays on failure through refresh and typing, and only a new load leaves it.
TEST(ContactsPanel, AFailedLoadShowsTheFailureUntilTheNextLoad) {
    PanelGraph graph;
    graph.panel->open();
    graph.awaitLoad().answer.fail(Platform::AddressBookError("the contacts folder cannot be read"));
    PanelGraph::settle(graph.panel->loadTask());
    EXPECT_EQ(graph.session().phase(), PanelPhase::failure);
    // The session guard records the failure too. No search follows a failed load.
    EXPECT_EQ(graph.session().guardState().phase(), SessionPhase::failed);
    EXPECT_TRUE(graph.worker->searches.empty());

    // With access allowed, refresh keeps the failure, and typing is dropped, so the query stays
    // empty.
    graph.panel->refresh(); // access allowed: failure stays
    graph.search().update("a");
    EXPECT_EQ(graph.session().phase(), PanelPhase::failure);
    EXPECT_EQ(graph.search().query(), "");

    // A reload that fails after the panel closed leaves it closed.
    graph.panel->contactsDidChange();
    EXPECT_EQ(graph.session().phase(), PanelPhase::loading);
    const auto reload = graph.awaitLoad(2);
    graph.panel->close();
    reload.answer.fail(Platform::AddressBookError("late"));
    TestSupport::drainEvents();
    EXPECT_EQ(graph.session().phase(), PanelPhase::closed);

    // A failing first search is a failed load too.
    graph.openWith({});
    graph.panel->contactsDidChange();
    graph.awaitLoad(4).answer.answer();
    graph.awaitSearch(2).answer.fail(std::runtime_error("index gone"));
    PanelGraph::settle(graph.panel->loadTask());
    EXPECT_EQ(graph.session().phase(), PanelPhase::failure);
}

// An open request answered false keeps the panel on detail, records nothing in recents and raises
// externalFailure.
TEST(ContactsPanel, AnActionThatOpensNothingLeavesThePanelOpenWithTheFailure) {
    PanelGraph graph;
    graph.openWith();
    graph.navigation().openSelected();
    graph.recents->stored.clear();
    graph.actions().perform(ContactAction::whatsapp, FieldID("ana-mobile"), Contacts::ana());
    graph.awaitLookUp(1).answer.answer(std::optional(Contacts::ana()));
    const auto opened = graph.awaitOpen(1);
    EXPECT_EQ(opened.request, ActionRequest::whatsapp("+5511912345678"));
    opened.answer.answer(false);
    PanelGraph::settle(graph.actions().task());
    EXPECT_TRUE(graph.actions().externalFailure());
    EXPECT_FALSE(graph.actions().inProgress());
    EXPECT_EQ(graph.session().phase(), PanelPhase::detail);
    EXPECT_EQ(graph.closes, 0);
    EXPECT_TRUE(graph.recents->stored.empty());
    // The action's ticket in the session guard is released once the action ends in failure.
    EXPECT_FALSE(graph.session().guardState().action()); // its ticket is let go

    // The next action starts without the old failure.
    graph.actions().perform(ContactAction::call, FieldID("ana-mobile"), Contacts::ana());
    EXPECT_FALSE(graph.actions().externalFailure());
    EXPECT_TRUE(graph.actions().inProgress());
}

// Copying with nothing to copy beeps: once while closed, once while loading and once on bruno, who
// has no number, for three in all. No copy and no look-up happen.
TEST(ContactsPanel, TheCopyKeyWithNothingToCopyBeeps) {
    PanelGraph graph;
    graph.actions().copySelection(); // closed
    graph.panel->open();
    graph.actions().copySelection(); // loading
    graph.awaitLoad().answer.answer();
    graph.awaitSearch(1).answer.answer(std::vector{Contacts::bruno()});
    PanelGraph::settle(graph.panel->loadTask());
    graph.actions().copySelection(); // Bruno has no number
    EXPECT_EQ(graph.beeps, 3);
    EXPECT_TRUE(graph.output->copies.empty());
    TestSupport::drainEvents();
    EXPECT_TRUE(graph.worker->lookUps.empty());

    // Return and Control-Return with nothing to do stay silent.
    graph.navigation().openSelected();
    graph.navigation().selectField(FieldID("bruno-mail"), ContactAction::email);
    graph.actions().openWhatsApp();
    EXPECT_EQ(graph.beeps, 3);
}

// After a change, the reload searches again with the kept query and then looks up the open
// contact. What the look-up returns decides whether the detail stays open.
TEST(ContactsPanel, AChangedAddressBookReopensTheOpenContact) {
    struct Case {
        const char* name;
        std::optional<DialcoveCore::Contact> found; // the contact after the change
        PanelPhase phase;
        std::optional<DetailSelection> detail;
    };
    DialcoveCore::Contact moved = Contacts::carla();
    // moved keeps only carla's second field and empties the other strings. The expected
    // carla-mobile selection depends on that field being at index 1.
    moved = {moved.id(), moved.formattedName(), "", "", "", "", {Contacts::carla().fields()[1]}};
    const std::vector<Case> cases{
        {"still there", Contacts::carla(), PanelPhase::detail,
         DetailSelection::field(FieldID("carla-mobile"), ContactAction::whatsapp)},
        {"its other field gone", moved, PanelPhase::detail,
         DetailSelection::field(FieldID("carla-mobile"), ContactAction::whatsapp)},
        {"deleted", std::nullopt, PanelPhase::list, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelGraph graph;
        graph.openWith();
        graph.type("c", std::vector{Contacts::carla()});
        graph.navigation().openSelected();
        graph.navigation().selectField(FieldID("carla-mobile"), ContactAction::whatsapp);

        graph.panel->contactsDidChange();
        EXPECT_EQ(graph.session().phase(), PanelPhase::loading);
        graph.awaitLoad(2).answer.answer();
        // Search 3, because openWith used search 1 and typing "c" used search 2.
        const auto search = graph.awaitSearch(3);
        EXPECT_EQ(search.query, "c"); // the query survives the reload
        search.answer.answer(std::vector{Contacts::carla()});
        const auto lookUp = graph.awaitLookUp(1);
        EXPECT_EQ(lookUp.id, ContactID("carla"));
        // A nullopt answer, meaning the contact was deleted, returns to list and clears the
        // contact and detail, but selectedContactID stays carla.
        lookUp.answer.answer(c.found);
        PanelGraph::settle(graph.panel->loadTask());
        EXPECT_EQ(graph.session().phase(), c.phase);
        EXPECT_EQ(graph.navigation().contact(), c.found);
        EXPECT_EQ(graph.navigation().state().selectedContactID, ContactID("carla"));
        EXPECT_EQ(graph.navigation().state().detail, c.detail);
    }

    // Closed, it only reads the permission again.
    PanelGraph graph;
    // While the panel is closed, a change only re-reads the permission. The phase stays closed and
    // no load starts.
    graph.permission->current = ContactPermission::denied;
    graph.panel->contactsDidChange();
    EXPECT_EQ(graph.session().authorization(), ContactPermission::denied);
    EXPECT_EQ(graph.session().phase(), PanelPhase::closed);
}

// A change the open panel's load already read (an opening made right after the change) reloads
// nothing and shows no loading: once its load finished, the panel asks the worker first. A change
// it did not read reloads as ever; a panel closed meanwhile stays closed, its question cancelled.
TEST(ContactsPanel, AChangeTheLoadAlreadyReadReloadsNothing) {
    // current is the worker's answer to whether the open load already saw the change. loads is the
    // total number of loads expected afterwards.
    struct Case {
        const char* name;
        std::function<void(PanelGraph&)> meanwhile;
        bool current; // the worker's answer
        std::size_t loads;
        PanelPhase phase;
    };
    const std::vector<Case> cases{
        {"already read", [](PanelGraph&) {}, true, 1, PanelPhase::detail},
        {"not read yet", [](PanelGraph&) {}, false, 2, PanelPhase::loading},
        {"closed while asked", [](PanelGraph& g) { g.panel->close(); }, false, 1, PanelPhase::closed},
        {"closed while asked, already read", [](PanelGraph& g) { g.panel->close(); }, true, 1,
         PanelPhase::closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelGraph graph;
        // Holding checks lets each check reach the test as a pending request with its own answer
        // and cancellation.
        graph.worker->holdChecks = true;
        graph.openWith();
        graph.type("c", std::vector{Contacts::carla()});
        graph.navigation().openSelected();
        // Counting starts here. The "already read" case expects no phase change at all, so the
        // panel must not pass through loading.
        QSignalSpy phases(&graph.session(), &ContactSession::phaseChanged);

        graph.panel->contactsDidChange();
        EXPECT_EQ(graph.session().phase(), PanelPhase::detail) << "nothing shows loading while asked";
        const auto check = PanelGraph::awaitCall(graph.worker->checks, 1);
        // The check carries the session of the first load, the one that may already have read the
        // change.
        EXPECT_EQ(check.session, graph.worker->loads[0].session);
        // While the panel asks its question, loadTask is the task running that question. It is the
        // task awaited below.
        const std::optional<TaskHandle> asking = graph.panel->loadTask();
        c.meanwhile(graph);
        // Closing while the question is pending cancels the question.
        if (c.phase == PanelPhase::closed) {
            EXPECT_TRUE(check.cancellation.isCancelled());
        }
        check.answer.answer(c.current);
        PanelGraph::settle(asking);
        TestSupport::drainEvents();
        EXPECT_EQ(graph.worker->loads.size(), c.loads);
        EXPECT_EQ(graph.session().phase(), c.phase);
        if (c.current && c.phase != PanelPhase::closed) {
            EXPECT_EQ(phases.count(), 0);
            EXPECT_EQ(graph.navigation().contact(), Contacts::carla());
        }
    }

    // While a load runs, a change reloads at once: that load may have read the folder before it.
    PanelGraph graph;
    graph.worker->holdChecks = true;
    graph.panel->open();
    graph.awaitLoad(1);
    graph.panel->contactsDidChange();
    graph.awaitLoad(2);
    EXPECT_TRUE(graph.worker->checks.empty());
}

// Each goBack undoes one layer: first shortcut recording, then the open contact, then the panel
// itself.
TEST(ContactsPanel, GoingBackStopsRecordingThenLeavesTheContactThenCloses) {
    PanelGraph graph;
    int recordingChanges = 0;
    graph.panel->keyboard().setOnRecordingChange([&] { ++recordingChanges; });
    graph.openWith();
    graph.type("a", Contacts::all());
    graph.navigation().move(MoveDirection::next);
    graph.navigation().openSelected();
    graph.actions().setExternalFailure(true);

    graph.panel->keyboard().setRecordingShortcut(true);
    graph.panel->goBack();
    EXPECT_FALSE(graph.panel->keyboard().recordingShortcut());
    // Two changes: one from turning recording on and one from goBack turning it off. The detail
    // stays open.
    EXPECT_EQ(recordingChanges, 2);
    EXPECT_EQ(graph.session().phase(), PanelPhase::detail);

    // Leaving the contact clears the action failure and reruns the query as search 3, after
    // openWith's search and the search for "a".
    graph.panel->goBack();
    EXPECT_EQ(graph.session().phase(), PanelPhase::list);
    EXPECT_FALSE(graph.navigation().contact());
    EXPECT_FALSE(graph.actions().externalFailure());
    const auto rerun = graph.awaitSearch(3);
    EXPECT_EQ(rerun.query, "a");
    rerun.answer.answer(Contacts::all());
    PanelGraph::settle(graph.search().task());
    // The rerun keeps bruno selected, the contact reached by move(next) from ana, instead of
    // resetting to the first result.
    EXPECT_EQ(graph.navigation().state().selectedContactID, ContactID("bruno")); // still the one opened

    QSignalSpy opened(&graph.session(), &ContactSession::phaseChanged);
    // open on a panel that is not closed changes no phase and keeps the query.
    graph.panel->open(); // not closed: nothing happens
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(graph.search().query(), "a");
    graph.panel->goBack();
    EXPECT_EQ(graph.session().phase(), PanelPhase::closed);
    EXPECT_EQ(graph.closes, 1);
}

// The cases show the order: missing access outranks a conflict and a copy, and a conflict outranks
// the switch being off.
TEST(ContactsPanel, MenuStatusFollowsAccessConflictCopyAndTheSwitch) {
    struct Case {
        const char* name;
        ContactPermission permission;
        bool conflict;
        bool enabled;
        bool copied;
        MenuStatus status;
    };
    const std::vector<Case> cases{
        {"ready", ContactPermission::allowed, false, true, false, MenuStatus::ready},
        {"switched off", ContactPermission::allowed, false, false, false, MenuStatus::disabled},
        {"a conflict, even switched off", ContactPermission::allowed, true, false, false,
         MenuStatus::shortcutConflict},
        {"just copied", ContactPermission::allowed, false, true, true, MenuStatus::copied},
        {"no access comes first", ContactPermission::unknown, true, true, true, MenuStatus::needsPermission},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelGraph graph(c.permission);
        graph.panel->keyboard().setShortcutConflict(c.conflict);
        // The enabled switch is changed through a full round trip of the settings values.
        auto values = graph.settings->values();
        values.enabled = c.enabled;
        graph.settings->setValues(values);
        if (c.copied)
            graph.actions().showCopied();
        EXPECT_EQ(graph.panel->menuStatus(), c.status);
    }
}

// waitUntilIdle must also wait for work that started after it began waiting, here a search typed
// during the load.
TEST(ContactsPanel, WaitUntilIdleWaitsForWorkStartedWhileItWaited) {
    PanelGraph graph;
    graph.panel->open();
    const auto load = graph.awaitLoad();
    bool idle = false;
    // The coroutine runs up to its co_await at once and is kept in waiting. idle turns true only
    // when waitUntilIdle resumes it.
    const auto waiting = [](ContactsPanel* panel, bool* idle) -> QCoro::Task<> {
        co_await panel->waitUntilIdle();
        *idle = true;
    }(graph.panel.get(), &idle);

    load.answer.answer();
    const auto first = graph.awaitSearch(1);
    graph.search().update("ana"); // a search of its own, while the load's first one runs
    const auto second = graph.awaitSearch(2);
    first.answer.answer(Contacts::all());
    PanelGraph::settle(graph.panel->loadTask());
    TestSupport::drainEvents();
    // The load has finished, but search 2 is still open, so the panel is not yet idle.
    EXPECT_FALSE(idle);
    second.answer.answer(std::vector{Contacts::ana()});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return idle; }));
}

// Destroying the panel while a look-up and a reload are pending. Their later answers must reach
// neither the output nor the worker.
TEST(ContactsPanel, AnswersThatArriveAfterThePanelWentTouchNothing) {
    PanelGraph graph;
    graph.openWith();
    graph.navigation().openSelected();
    graph.actions().perform(ContactAction::email, FieldID("ana-mail"), Contacts::ana());
    const auto lookUp = graph.awaitLookUp(1);
    graph.panel->contactsDidChange(); // a reload, still reading when the panel goes
    const auto load = graph.awaitLoad(2);

    // Destroying the panel cancels the reload's cancellation token.
    graph.panel.reset();
    EXPECT_TRUE(load.cancellation.isCancelled()); // the read stops at its next contact
    lookUp.answer.answer(std::optional(Contacts::ana()));
    load.answer.answer();
    TestSupport::drainEvents(); // the tasks find their owners gone: AddressSanitizer would say otherwise
    EXPECT_TRUE(graph.output->opens.empty());
    // The only search is openWith's. The reload's answer starts no search, and the look-up answer
    // opens nothing.
    EXPECT_EQ(graph.worker->searches.size(), 1u);
}
