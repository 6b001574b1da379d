/*
 * Tests how the contact panel's navigation opens the selected contact, moves the list and detail
 * selections, and replaces its results. Each test builds a PanelGraph whose fakes (recents,
 * permission, search and load answers) are answered by hand. It then calls navigation methods and
 * reads back the session phase, the navigation state, the recents and the hook counts. HookCounts
 * wraps the navigation's onMove and onOpen, so the tests see how often each runs without cutting
 * off the panel's own handlers.
 */
#include "tests/Dialcove/Support/PanelGraph.hpp"
#include "tests/support/QtPrinters.hpp"

#include <QSignalSpy>

using namespace Dialcove;
using Contacts::idsOf;
using DialcoveCore::ContactAction;
using DialcoveCore::ContactID;
using DialcoveCore::DetailSelection;
using DialcoveCore::FieldID;
using DialcoveCore::MoveDirection;

namespace {

// Counts the navigation's two hooks on top of the panel's own wiring.
struct HookCounts {
    // Captures the hooks that are set at this moment and calls them after counting, so it must be
    // made after the panel has wired them (after openWith or open). The lambdas reach moves and
    // opens through this object, which must stay alive and in place while the navigation can run
    // them.
    explicit HookCounts(ContactNavigation& navigation) {
        navigation.onMove = [&, wired = navigation.onMove] {
            ++moves;
            wired();
        };
        navigation.onOpen = [&, wired = navigation.onOpen] {
            ++opens;
            wired();
        };
    }
    int moves = 0;
    int opens = 0;
};

} // namespace

TEST(ContactNavigation, OpeningTheSelectedContactShowsItAndRecordsIt) {
    PanelGraph graph;
    // With bruno already recorded, opening ana must put her in front and keep bruno after her, as
    // the recents check below shows.
    graph.recents->stored = {ContactID("bruno")};
    graph.openWith();
    HookCounts hooks(graph.navigation());
    graph.search().update("c"); // still running when the contact opens
    // The running search is kept so the test can check that opening cancels it and clears the
    // panel's current task.
    const TaskHandle search = *graph.search().task();
    const auto revision = graph.session().revision();

    // Opening runs onOpen once and onMove once as well. Its first detail selection is the first
    // field with the copy action.
    graph.navigation().openSelected();
    EXPECT_EQ(graph.session().phase(), PanelPhase::detail);
    EXPECT_EQ(graph.navigation().contact(), Contacts::ana());
    EXPECT_EQ(graph.navigation().state().detail,
              DetailSelection::field(FieldID("ana-mobile"), ContactAction::copy));
    EXPECT_EQ(graph.navigation().selectedField(), Contacts::ana().fields()[0]);
    EXPECT_EQ(graph.recents->stored, (std::vector{ContactID("ana"), ContactID("bruno")}));
    EXPECT_NE(graph.session().revision(), revision);
    EXPECT_EQ(hooks.opens, 1);
    EXPECT_EQ(hooks.moves, 1);
    EXPECT_TRUE(search.isCancelled());
    EXPECT_FALSE(graph.search().task());
    graph.awaitSearch(2).answer.answer(std::vector{Contacts::carla()});
    PanelGraph::settle(search);
    EXPECT_EQ(graph.navigation().results().size(), 3u); // that answer never lands on the detail

    // Back in the list, the contact that was open stays selected.
    graph.navigation().backToList();
    EXPECT_EQ(graph.session().phase(), PanelPhase::list);
    EXPECT_FALSE(graph.navigation().contact());
    EXPECT_EQ(graph.navigation().state().selectedContactID, ContactID("ana"));
    EXPECT_FALSE(graph.navigation().state().detail);
    EXPECT_FALSE(graph.navigation().selectedField());
}

// Each case sets up a panel in which openSelected finds nothing to open. A new PanelGraph per case
// keeps one case's access checks, recents and hooks out of the next.
TEST(ContactNavigation, OpeningWithNothingToOpenAsksForAnAccessCheck) {
    struct Case {
        const char* name;
        std::function<void(PanelGraph&)> setUp;
    };
    const std::vector<Case> cases{
        {"loading", [](PanelGraph& g) { g.panel->open(); }},
        {"an empty list", [](PanelGraph& g) { g.openWith({}); }},
        {"a selection no longer listed",
         [](PanelGraph& g) {
             g.openWith();
             // The state names a contact that is not among the results, with no detail.
             g.navigation().setState({ContactID("gone"), std::nullopt});
         }},
        {"access withdrawn",
         [](PanelGraph& g) {
             g.openWith();
             // Only this case withdraws access, so it is the only one whose phase is expected to
             // change, to the permission phase.
             g.permission->current = ContactPermission::denied;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelGraph graph;
        c.setUp(graph);
        HookCounts hooks(graph.navigation());
        // The phase is read before the call so the allowed cases can check that it did not move.
        const PanelPhase before = graph.session().phase();
        graph.navigation().openSelected();
        // A failed open asks for exactly one access check and has no other effect: no contact, no
        // hook run and no recents entry.
        EXPECT_EQ(graph.accessChecks, 1);
        EXPECT_FALSE(graph.navigation().contact());
        EXPECT_EQ(hooks.opens + hooks.moves, 0);
        EXPECT_TRUE(graph.recents->stored.empty());
        // The refresh it leads to moves only a panel that lost its access.
        EXPECT_EQ(graph.session().phase(),
                  graph.permission->current == ContactPermission::allowed ? before : PanelPhase::permission);
    }
}

// Tracks the list selection and then the detail selection through moves, counting onMove along the
// way.
TEST(ContactNavigation, MovesApplyOnlyWhereTheyFitAndAlwaysWarnTheActionFirst) {
    PanelGraph graph;
    graph.panel->open();
    HookCounts hooks(graph.navigation());
    // While the panel is still loading there is no list to move in, so no contact gets selected;
    // across this move and the action move, onMove runs once.
    graph.navigation().move(MoveDirection::next); // loading: only the warning
    graph.navigation().moveAction(MoveDirection::next);
    EXPECT_EQ(hooks.moves, 1);
    EXPECT_FALSE(graph.navigation().state().selectedContactID);
    // Answering the load and the first search with all contacts ends loading, after which ana, the
    // first result, is selected.
    graph.awaitLoad().answer.answer();
    graph.awaitSearch(1).answer.answer(Contacts::all());
    PanelGraph::settle(graph.panel->loadTask());

    // From ana, four next moves pass bruno and reach carla, then stay on the last contact instead
    // of wrapping.
    for (int i = 0; i < 4; ++i)
        graph.navigation().move(MoveDirection::next);
    EXPECT_EQ(graph.navigation().state().selectedContactID, ContactID("carla")); // stops at the last
    graph.navigation().selectContact(ContactID("bruno"));
    EXPECT_EQ(graph.navigation().state().selectedContactID, ContactID("bruno"));
    graph.navigation().selectField(FieldID("bruno-mail"), ContactAction::email); // nothing open
    EXPECT_FALSE(graph.navigation().state().detail);
    EXPECT_EQ(hooks.moves, 6);

    // Opening bruno selects his mail field with copy. The four calls from here (open, the refused
    // selectField, moveAction, move) take onMove from six to ten.
    graph.navigation().openSelected();
    graph.navigation().selectField(FieldID("bruno-mail"), ContactAction::whatsapp); // not offered
    EXPECT_EQ(graph.navigation().state().detail,
              DetailSelection::field(FieldID("bruno-mail"), ContactAction::copy));
    // moveAction steps along the actions the field offers, here from copy to email.
    graph.navigation().moveAction(MoveDirection::next);
    EXPECT_EQ(graph.navigation().state().detail,
              DetailSelection::field(FieldID("bruno-mail"), ContactAction::email));
    // Moving on from the mail field lands on the edit entry.
    graph.navigation().move(MoveDirection::next);
    EXPECT_EQ(graph.navigation().state().detail, DetailSelection::edit());
    EXPECT_EQ(hooks.moves, 10);
}

// Each case opens a contact first, so the checks also show that new results close the detail.
TEST(ContactNavigation, NewResultsKeepTheSelectionWhenListed) {
    struct Case {
        const char* name;
        std::vector<DialcoveCore::Contact> results;
        std::optional<ContactID> keep;
        std::optional<ContactID> selected;
    };
    const std::vector<Case> cases{
        {"kept when listed", Contacts::all(), ContactID("carla"), ContactID("carla")},
        {"the first when not listed", Contacts::all(), ContactID("gone"), ContactID("ana")},
        {"the first without one to keep", Contacts::all(), std::nullopt, ContactID("ana")},
        {"nothing in an empty list", {}, ContactID("ana"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelGraph graph;
        graph.openWith();
        graph.navigation().openSelected();
        // keep is honoured only when that contact is listed; otherwise the first result is chosen,
        // and an empty list selects nothing.
        graph.navigation().setResults(c.results, c.keep);
        EXPECT_EQ(idsOf(graph.navigation().results()), idsOf(c.results));
        EXPECT_EQ(graph.navigation().state().selectedContactID, c.selected);
        EXPECT_FALSE(graph.navigation().state().detail);
    }

    // Emptying always tells the views, even an empty list; so does the first answer after it, even
    // an empty one (an empty list is then told from one not answered yet); the same again does not.
    PanelGraph graph;
    QSignalSpy results(&graph.navigation(), &ContactNavigation::resultsChanged);
    graph.navigation().reset();
    EXPECT_EQ(results.count(), 1);
    EXPECT_FALSE(graph.navigation().answered());
    graph.navigation().setResults({}, std::nullopt);
    EXPECT_EQ(results.count(), 2);
    EXPECT_TRUE(graph.navigation().answered());
    // A second empty answer changes neither the list nor answered(), so the count stays at two.
    graph.navigation().setResults({}, std::nullopt);
    EXPECT_EQ(results.count(), 2);
}
