/*
 * Drives a shown contacts panel through its states and checks what it presents: the header's
 * status text and dot, the notice cards and their buttons, the permission texts, the list and
 * detail card layout, focus, and the height rules that keep the panel on the screen. Each test
 * builds a ShownPanelView, moves its graph (panel, session, navigation, settings, actions,
 * keyboard) into a state, then calls settle() so the view has followed before anything is read.
 * The static helpers statusText, statusDot, viewportHeight and chromeHeightAfter are checked as
 * plain functions beside the live view. Two small helpers read notice cards back as text or find
 * one of their buttons by its title.
 */
#include "Dialcove/Views/ContactButtonBody.hpp"
#include "Dialcove/Views/ContactDetailView.hpp"
#include "Dialcove/Views/ContactListRow.hpp"
#include "Dialcove/Views/ContactListSection.hpp"
#include "Dialcove/Views/ContactPermissionTexts.hpp"
#include "Dialcove/Views/SelectableText.hpp"
#include "Dialcove/Views/ShortcutSection.hpp"
#include "MurvelPreferences/PreferenceSync.hpp"
#include "MurvelUI/Brand/MurvelTypeSize.hpp"
#include "MurvelUI/Cards/NoticeCard.hpp"
#include "MurvelUI/Cards/PanelCard.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelLabel.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelSymbolView.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Controls/ThinScrollBar.hpp"
#include "MurvelUI/Panel/MurvelPanel.hpp"
#include "MurvelUI/Panel/PanelFooter.hpp"
#include "MurvelUI/Panel/PanelFooterButton.hpp"
#include "MurvelUI/Panel/PanelHeader.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/Dialcove/Support/ShownPanelView.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using Dialcove::ContactPermission;
using Dialcove::ContactsPanelView;
using Dialcove::PanelPhase;
using DialcoveCore::MenuStatus;
using MurvelUI::PanelStatus;

namespace {

// "Title: Button, Button" for each notice on show, top to bottom.
std::vector<std::string> describeNotices(const ContactsPanelView& view) {
    // Each string is the notice's title and a colon, then a space and the text of each shown
    // button in its action row, in the order findChildren returns them; a notice with no shown
    // button ends at the colon, as the restricted-access case expects.
    std::vector<std::string> notices;
    for (MurvelUI::NoticeCard* card : view.visibleNotices()) {
        std::string text = card->titleLabel()->titleView()->text().toStdString() + ":";
        // Hidden buttons are skipped, so a button a notice hides in some state, such as Copy in
        // the permission phase, never shows up in the description.
        for (auto* button : card->actionRow()->findChildren<MurvelUI::MurvelButton*>())
            if (!button->isHidden())
                text += " " + button->text().toStdString();
        notices.push_back(text);
    }
    return notices;
}

// Returns the first button in the card's action row whose text equals the title, hidden or not,
// and nullptr when none matches.
MurvelUI::MurvelButton* noticeButton(MurvelUI::NoticeCard* card, const QString& title) {
    for (auto* button : card->actionRow()->findChildren<MurvelUI::MurvelButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Phase decides before status: a copied status in the failure phase still reads as the read
// failure, while in the list and closed phases the menu status picks the text and dot.
TEST(ContactsPanelView, StatusTextAndDotFollowThePhaseFirstThenTheMenuStatus) {
    struct Case {
        PanelPhase phase;
        MenuStatus status;
        const char* text;
        PanelStatus dot;
    };
    const Case cases[] = {
        {PanelPhase::list, MenuStatus::ready, "Search from any app", PanelStatus::working},
        {PanelPhase::list, MenuStatus::disabled, "Off: search from the icon only", PanelStatus::off},
        {PanelPhase::permission, MenuStatus::needsPermission, "Contacts access needed",
         PanelStatus::attention},
        {PanelPhase::list, MenuStatus::shortcutConflict, "Another app uses this shortcut",
         PanelStatus::attention},
        {PanelPhase::closed, MenuStatus::copied, "Copied", PanelStatus::working},
        {PanelPhase::failure, MenuStatus::ready, "Could not read your contacts", PanelStatus::attention},
        {PanelPhase::failure, MenuStatus::copied, "Could not read your contacts", PanelStatus::attention},
    };
    for (const Case& c : cases) {
        // The text is streamed with each failure because the table has no name column, so it is
        // what tells the rows apart.
        EXPECT_EQ(ContactsPanelView::statusText(c.phase, c.status), c.text) << c.text;
        EXPECT_EQ(ContactsPanelView::statusDot(c.phase, c.status), c.dot) << c.text;
    }
}

// The panel graph in a state, and what the header and the notices show for it.
TEST(ContactsPanelView, ShowsTheStatusAndTheNoticesThatApplyInOrder) {
    // Each case names the state, the permission the fake starts with, a function that enters the
    // state, and what the header status, dot and notice list must read once the panel has settled.
    struct Case {
        const char* name;
        ContactPermission permission;
        std::function<void(ShownPanelView&)> enter;
        const char* status;
        PanelStatus dot;
        std::vector<std::string> notices;
    };
    // listed reaches a shown list through openWith; opened only opens the panel, which is how the
    // permission cases stop at the access notice without loading contacts.
    const auto listed = [](ShownPanelView& p) { p.graph.openWith(); };
    const auto opened = [](ShownPanelView& p) { p.graph.panel->open(); };
    const Case cases[] = {
        {"listed", ContactPermission::allowed, listed, "Search from any app", PanelStatus::working, {}},
        {"switched off",
         ContactPermission::allowed,
         [&](ShownPanelView& p) {
             listed(p);
             // Turning the enabled preference off while listed is the change the off text and the
             // off dot must follow.
             p.graph.settings->update(DialcoveCore::PreferenceValue::enabled(false));
         },
         "Off: search from the icon only",
         PanelStatus::off,
         {}},
        {"copied",
         ContactPermission::allowed,
         [&](ShownPanelView& p) {
             listed(p);
             p.graph.actions().showCopied();
         },
         "Copied",
         PanelStatus::working,
         {}},
        {"access not asked yet",
         ContactPermission::unknown,
         opened,
         "Contacts access needed",
         PanelStatus::attention,
         {"Allow access to your contacts: Allow Access"}},
        {"access denied",
         ContactPermission::denied,
         opened,
         "Contacts access needed",
         PanelStatus::attention,
         {"Contacts access is turned off: Open Contacts Access"}},
        {"access restricted: no button",
         ContactPermission::restricted,
         opened,
         "Contacts access needed",
         PanelStatus::attention,
         {"Contacts access is restricted:"}},
        {"the access window would not open: no Copy in the permission phase",
         ContactPermission::denied,
         [&](ShownPanelView& p) {
             opened(p);
             // An external failure in the permission phase puts the action failure notice above
             // the access notice, and there it offers Try again and Close but no Copy.
             p.graph.actions().setExternalFailure(true);
         },
         "Contacts access needed",
         PanelStatus::attention,
         {"Could not open the app: Try again Close", "Contacts access is turned off: Open Contacts Access"}},
        {"read failure, even while copied",
         ContactPermission::allowed,
         [&](ShownPanelView& p) {
             opened(p);
             p.graph.actions().showCopied();
             // The first load fails after the copied state was set; waitUntil blocks until the
             // session reaches failure, and the expected status shows copied does not outrank it.
             p.graph.awaitLoad().answer.fail(std::runtime_error("unreadable"));
             TestSupport::waitUntil([&] { return p.graph.session().phase() == PanelPhase::failure; });
         },
         "Could not read your contacts",
         PanelStatus::attention,
         {"Could not read your contacts: Try again"}},
        {"a conflict",
         ContactPermission::allowed,
         [&](ShownPanelView& p) {
             listed(p);
             // A shortcut conflict while listed brings the attention dot and a Change shortcut
             // notice.
             p.graph.panel->keyboard().setShortcutConflict(true);
         },
         "Another app uses this shortcut",
         PanelStatus::attention,
         {"Choose another shortcut: Change shortcut"}},
        {"a conflict while recording: no card",
         ContactPermission::allowed,
         [&](ShownPanelView& p) {
             listed(p);
             p.graph.panel->keyboard().setShortcutConflict(true);
             // Recording a shortcut during the conflict hides the conflict card, though the header
             // still reports the conflict.
             p.graph.panel->keyboard().setRecordingShortcut(true);
         },
         "Another app uses this shortcut",
         PanelStatus::attention,
         {}},
        {"an action failure during a conflict: above it",
         ContactPermission::allowed,
         [&](ShownPanelView& p) {
             listed(p);
             p.graph.panel->keyboard().setShortcutConflict(true);
             // With both set the failure notice comes first, and here it also offers Copy because
             // a list is shown.
             p.graph.actions().setExternalFailure(true);
         },
         "Another app uses this shortcut",
         PanelStatus::attention,
         {"Could not open the app: Try again Copy Close", "Choose another shortcut: Change shortcut"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh panel with a maximum height of 900, so no state carries over
        // from the case before.
        ShownPanelView p(900, c.permission);
        c.enter(p);
        p.settle();
        EXPECT_EQ(p.view.statusText(), c.status);
        EXPECT_EQ(p.view.chrome()->header()->statusView()->text(), c.status);
        // The chrome's dot is compared through Dot::state, so the status a case expects must map
        // to the same dot the view set.
        EXPECT_EQ(p.view.chrome()->dot(), MurvelUI::MurvelPanel::Dot::state(c.dot));
        EXPECT_EQ(describeNotices(p.view), c.notices);
        // The conflict card's message in its Linux reading.
        if (!p.view.conflictNotice()->isHidden()) {
            EXPECT_EQ(p.view.conflictNotice()->messageView()->text(),
                      "Another app already uses this one. The tray icon still opens the search.");
        }
    }
}

// With no tray there is no icon to open the panel from: the off state and the conflict card name a
// second start instead, and follow a tray that comes or goes while the panel is shown.
TEST(ContactsPanelView, WithoutATrayTheTextsNameASecondStartAndFollowTheTray) {
    // The off preference and the conflict are both set once, so each tray value checks the off
    // status and the conflict message on the same shown panel.
    ShownPanelView p(900, ContactPermission::allowed);
    p.graph.openWith();
    p.graph.settings->update(DialcoveCore::PreferenceValue::enabled(false));
    p.graph.panel->keyboard().setShortcutConflict(true);
    p.settle();
    Dialcove::DesktopRoutes& routes = p.graph.panel->routes();
    struct Case {
        bool tray;
        const char* offStatus;
        const char* conflict;
    };
    const Case cases[] = {
        {false, "Off: open it by starting Dialcove again",
         "Another app already uses this one. Starting Dialcove again opens the search."},
        {true, "Off: search from the icon only",
         "Another app already uses this one. The tray icon still opens the search."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tray ? "a tray" : "no tray");
        // Tray availability changes while the panel is shown, and the conflict card's message must
        // update in place; the off status is read through the static overload that takes the tray
        // flag.
        routes.setTrayAvailable(c.tray);
        p.settle();
        EXPECT_EQ(ContactsPanelView::statusText(PanelPhase::list, MenuStatus::disabled, c.tray), c.offStatus);
        EXPECT_EQ(p.view.conflictNotice()->messageView()->text(), c.conflict);
    }
    // Switched on again but still in conflict, the conflict status shows whatever the tray;
    // clearing the conflict and switching off then brings the no-tray off text into both the view
    // and its header.
    p.graph.settings->update(DialcoveCore::PreferenceValue::enabled(true));
    routes.setTrayAvailable(false);
    p.settle();
    EXPECT_EQ(p.view.statusText(), "Another app uses this shortcut");
    p.graph.panel->keyboard().setShortcutConflict(false);
    p.graph.settings->update(DialcoveCore::PreferenceValue::enabled(false));
    p.settle();
    EXPECT_EQ(p.view.statusText(), "Off: open it by starting Dialcove again");
    EXPECT_EQ(p.view.chrome()->header()->statusView()->text(), "Off: open it by starting Dialcove again");
}

// The access window could not be opened: "Try again" asks for access again rather than acting on a
// list that is not there.
TEST(ContactsPanelView, TryAgainAfterTheAccessWindowFailedAsksForAccessAgain) {
    ShownPanelView p(900, ContactPermission::denied);
    p.graph.panel->open();
    // With the fake's settingsOpen false, requestPermission cannot open the access window, and the
    // actions record an external failure, as the assertion checks.
    p.graph.permission->settingsOpen = false;
    p.graph.panel->requestPermission();
    ASSERT_TRUE(p.graph.actions().externalFailure());
    // The open count is taken before the retry so the click can be shown to try the access window
    // exactly once more.
    const std::size_t opens = p.graph.permission->settingsOpened;
    noticeButton(p.view.actionFailureNotice(), "Try again")->click();
    EXPECT_EQ(p.graph.permission->settingsOpened, opens + 1);
    // beeps stays at 0, so the retry in the permission phase asks for access instead of acting on
    // a list that is not there.
    EXPECT_EQ(p.graph.beeps, 0);

    // Once the window can open, the same retry clears the failure and its notice hides.
    p.graph.permission->settingsOpen = true;
    noticeButton(p.view.actionFailureNotice(), "Try again")->click();
    EXPECT_FALSE(p.graph.actions().externalFailure());
    EXPECT_TRUE(p.view.actionFailureNotice()->isHidden());
}

// The access notice follows the address book's texts: a folder gone although access was given is
// said as the folder's, and said again when it comes back, without a change of authorization.
TEST(ContactsPanelView, TheAccessNoticeFollowsTheFolder) {
    // A temporary home holds address book settings that name a contacts folder not yet created,
    // with consent given.
    QTemporaryDir home;
    const QString folder = home.filePath("contacts");
    Platform::AddressBookSettings settings(home.filePath("addressbook.conf"));
    settings.setFolder(folder);
    settings.setConsent(Platform::AddressBookSettings::Consent::given);
    // The fake reports denied access, so until the address book is installed the notice reads as
    // plain denied access.
    ShownPanelView p(900, ContactPermission::denied);
    p.graph.panel->open();
    p.settle();
    EXPECT_EQ(p.view.permissionNotice()->titleLabel()->titleView()->text(), "Contacts access is turned off");

    // Installing the address book turns the notice into the missing-folder texts, whose message
    // starts with the folder path; the only button is still Open Contacts Access.
    Dialcove::LinuxStrings::setAddressBook(Platform::AddressBook(settings));
    p.settle();
    EXPECT_EQ(p.view.permissionNotice()->titleLabel()->titleView()->text(),
              "Your contacts folder is missing");
    EXPECT_EQ(p.view.permissionNotice()->messageView()->text(),
              folder + " does not exist. Choose another folder in the Contacts Access window.");
    EXPECT_EQ(describeNotices(p.view),
              std::vector<std::string>{"Your contacts folder is missing: Open Contacts Access"});

    // Creating the folder and signalling addressBookChanged brings back the denied text, with no
    // change to the permission value.
    ASSERT_TRUE(QDir().mkpath(folder));
    Dialcove::LinuxStrings::addressBookChanged();
    p.settle();
    EXPECT_EQ(p.view.permissionNotice()->titleLabel()->titleView()->text(), "Contacts access is turned off");
    // Resets the installed address book to none so its texts do not reach the tests that follow.
    Dialcove::LinuxStrings::setAddressBook(std::nullopt);
}

// The recorder must get every key: the footer's shortcuts give way while a shortcut is recorded.
TEST(ContactsPanelView, RecordingAShortcutSwitchesTheFooterShortcutsOff) {
    ShownPanelView p;
    p.graph.openWith();
    // Collects each footer shortcut's enabled flag in order; the expectations show the footer has
    // two.
    const auto enabled = [&] {
        std::vector<bool> states;
        for (QShortcut* shortcut : p.view.chrome()->footer()->shortcuts())
            states.push_back(shortcut->isEnabled());
        return states;
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true}));
    // Recording on turns both shortcuts off, and recording off turns both back on.
    p.graph.panel->keyboard().setRecordingShortcut(true);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false}));
    p.graph.panel->keyboard().setRecordingShortcut(false);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true}));
}

TEST(ContactsPanelView, PermissionTextsNameEachState) {
    struct Case {
        ContactPermission permission;
        const char* title;
        const char* message;
    };
    // Unknown and allowed access share this read-only message.
    const char* readOnly = "Dialcove only reads: it never creates, changes or deletes a contact.";
    // install() runs before the table so that title and message read the installed strings; the
    // restricted message names the DIALCOVE_CONTACTS_DIR variable.
    Dialcove::LinuxStrings::install();
    const Case cases[] = {
        {ContactPermission::unknown, "Allow access to your contacts", readOnly},
        {ContactPermission::denied, "Contacts access is turned off",
         "Allow Dialcove to read your contacts in the Contacts Access window."},
        {ContactPermission::restricted, "Contacts access is restricted",
         "The folder set by DIALCOVE_CONTACTS_DIR cannot be read. Start Dialcove without it, or set it to a "
         "folder you can read."},
        {ContactPermission::allowed, "All set! Your contacts are ready.", readOnly},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dialcove::title(c.permission), c.title);
        EXPECT_EQ(Dialcove::message(c.permission), c.message);
    }
}

TEST(ContactsPanelView, ViewportStaysBetween88And496AndWaitsForAMeasuredViewport) {
    // viewportHeight takes the first argument less the second, kept within 88 to 496: 900 − 560 =
    // 340 stays, 600 − 560 = 40 rises to 88, and 2000 − 0 = 2000 falls to 496.
    EXPECT_EQ(ContactsPanelView::viewportHeight(900, 560), 340);
    EXPECT_EQ(ContactsPanelView::viewportHeight(600, 560), 88);
    EXPECT_EQ(ContactsPanelView::viewportHeight(2000, 0), 496);
    // chromeHeightAfter returns its first argument unchanged when the third is 0; otherwise the
    // second less the third, floored at zero: 700 − 200 = 500, and 100 − 200 gives 0.
    EXPECT_EQ(ContactsPanelView::chromeHeightAfter(560, 700, 0), 560);
    EXPECT_EQ(ContactsPanelView::chromeHeightAfter(560, 700, 200), 500);
    EXPECT_EQ(ContactsPanelView::chromeHeightAfter(560, 100, 200), 0);

    // A default panel with nothing measured gives the same 340 as viewportHeight(900, 560).
    ShownPanelView p;
    EXPECT_EQ(p.view.viewportHeight(), 340) << "before anything is measured";
    // With no viewport measured, measureChrome(1000) leaves the chrome at 560 instead of taking
    // the whole 1000.
    p.view.measureChrome(1000);
    EXPECT_EQ(p.view.chromeHeight(), 560) << "no viewport measured yet";

    // Listed, the panel settles with everything but the list as its chrome height.
    p.graph.openWith(Contacts::numbered(8));
    p.settle();
    const int list = p.view.listSection()->scrollArea()->height();
    // Once listed, the measured viewport is the list's scroll area height and the chrome is the
    // rest of the view.
    EXPECT_EQ(p.view.measuredViewport(), list);
    EXPECT_EQ(p.view.chromeHeight(), p.view.height() - list);
    // The list is never taller than its content or than the viewport rule allows, whichever is
    // less.
    EXPECT_EQ(list, std::min(p.view.listContentHeight(), p.view.viewportHeight()));

    // The empty state has no viewport: from then on the chrome height stays as it was.
    p.graph.type("zzq", {});
    p.settle();
    // A query with no results shows the empty card, which has no scroll area, so the measured
    // viewport falls to 0.
    EXPECT_EQ(p.view.measuredViewport(), 0);
    const int chrome = p.view.chromeHeight();
    // A measurement 200 taller than the view then leaves the chrome as it was, the zero-viewport
    // case of chromeHeightAfter.
    p.view.measureChrome(p.view.height() + 200);
    p.settle();
    EXPECT_EQ(p.view.chromeHeight(), chrome);
}

TEST(ContactsPanelView, TheQueryAsTypedDecidesTheHeaderAndTrimmedTheEmptyState) {
    struct Case {
        const char* query;
        std::vector<DialcoveCore::Contact> listed;
        const char* header; // none: the empty card
        bool clear;
        const char* emptyText;
        const char* emptySymbol;
    };
    // A query of one space is titled Results, as typed, yet with no results it shows the recents
    // empty state, as trimmed; the clear button shows only in the first case, with no query and
    // the recents listed.
    const Case cases[] = {
        {"", Contacts::all(), "Recent", true, nullptr, nullptr},
        {" ", Contacts::all(), "Results", false, nullptr, nullptr},
        {"x", Contacts::all(), "Results", false, nullptr, nullptr},
        {"", {}, nullptr, false, "Your recent contacts appear here", "clock"},
        {" ", {}, nullptr, false, "Your recent contacts appear here", "clock"},
        {"x", {}, nullptr, false, "No contacts found", "magnifyingglass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.query + "\", " + std::to_string(c.listed.size()) + " listed");
        ShownPanelView p;
        p.graph.openWith();
        // A non-empty query is typed with its results; an empty query with no results is typed as
        // an empty search so the recents answer is empty; otherwise the list openWith gave stays.
        if (*c.query != 0)
            p.graph.type(c.query, c.listed);
        else if (c.listed.empty())
            p.graph.type("", {});
        p.settle();
        Dialcove::ContactListSection& list = *p.view.listSection();
        if (c.header) {
            EXPECT_EQ(list.phaseCard(), list.resultsCard());
            EXPECT_EQ(list.resultsTitle()->text(), c.header);
            EXPECT_EQ(!list.clearButton()->isHidden(), c.clear);
        } else {
            EXPECT_EQ(list.phaseCard(), list.emptyCard());
            EXPECT_EQ(list.emptyLabel()->titleView()->text(), c.emptyText);
            EXPECT_EQ(list.emptyLabel()->symbolView()->symbol(), c.emptySymbol);
        }
    }
}

// An opening shows it is loading until its first search (the recent contacts) answered: never the
// empty state for a moment before the recents; an empty answer then shows the empty state.
TEST(ContactsPanelView, TheEmptyStateWaitsForTheFirstAnswer) {
    // Runs once with recents that answer with contacts and once with an empty answer.
    for (const bool recents : {true, false}) {
        SCOPED_TRACE(recents ? "recents" : "none");
        ShownPanelView p;
        Dialcove::ContactListSection& list = *p.view.listSection();
        // Each card the list shows, in turn; noted after the list has followed the change.
        std::vector<MurvelUI::PanelCard*> shown;
        // note records the list's phase card whenever it differs from the last one recorded, so
        // the sequence has no repeats.
        const auto note = [&] {
            if (list.phaseCard() && (shown.empty() || shown.back() != list.phaseCard()))
                shown.push_back(list.phaseCard());
        };
        // Connected to both the session's phase and the navigation's results, the two changes
        // after which the list can switch its card.
        QObject::connect(&p.graph.session(), &Dialcove::ContactSession::phaseChanged, note);
        QObject::connect(&p.graph.navigation(), &Dialcove::ContactNavigation::resultsChanged, note);

        p.graph.panel->open();
        // The load answers first; the panel then sends its first search, the recents, which stays
        // unanswered while the phase is already list.
        p.graph.awaitLoad().answer.answer();
        const auto first = p.graph.awaitSearch(1);
        EXPECT_EQ(p.graph.session().phase(), PanelPhase::list);
        EXPECT_EQ(list.phaseCard(), list.loadingCard()) << "loaded, the recents not answered yet";
        first.answer.answer(recents ? Contacts::all() : std::vector<DialcoveCore::Contact>{});
        // Settling the panel's load task lets the answered search reach the navigation before the
        // view is settled.
        PanelGraph::settle(p.graph.panel->loadTask());
        p.settle();
        // Exactly loading, then results or empty: an empty card recorded between them would mean
        // the empty state showed before the recents had answered.
        const std::vector<MurvelUI::PanelCard*> expected{list.loadingCard(),
                                                         recents ? list.resultsCard() : list.emptyCard()};
        EXPECT_EQ(shown, expected);
    }
}

// The switch writes only on the user's flip: the settings first, then the sync; a value that
// arrives only moves it.
TEST(ContactsPanelView, TheSwitchWritesTheSettingsThenTheSyncAndFollowsArrivingValues) {
    // An XDG sandbox holds the user defaults file, so the test writes to its own temporary folder.
    TestSupport::XdgSandbox xdg;
    ASSERT_TRUE(xdg.isValid());
    auto defaults = std::make_shared<Platform::UserDefaults>(xdg.path("dialcove.ini"));
    // These settings have a sync folder store, so sync() is not null here, unlike the default
    // panel in the next test.
    auto settings = std::make_shared<Dialcove::ContactSettings>(
        defaults, std::nullopt,
        Dialcove::ContactSettings::Sources{std::make_shared<Platform::SyncFolderStore>(std::nullopt),
                                           [] { return std::optional<std::string>("BR"); }});
    ShownPanelView p(900, ContactPermission::allowed, settings);
    p.graph.openWith();
    p.settle();
    MurvelUI::MurvelSwitch* control = p.view.chrome()->header()->switchControl();
    ASSERT_TRUE(control->isChecked());

    // At each valuesChanged the sync's enabled value is recorded, which shows the order of the two
    // writes.
    std::vector<std::optional<bool>> syncedAtSettingsChange;
    QObject::connect(settings.get(), &Dialcove::ContactSettings::valuesChanged,
                     [&] { syncedAtSettingsChange.push_back(settings->sync()->value<bool>("enabled")); });
    control->click();
    EXPECT_FALSE(settings->values().enabled);
    // The one entry is nullopt: when the settings announced the change the sync had not been
    // written yet, and straight after the click it holds false.
    EXPECT_EQ(syncedAtSettingsChange, (std::vector<std::optional<bool>>{std::nullopt}))
        << "the settings change before the sync is written";
    EXPECT_EQ(settings->sync()->value<bool>("enabled"), false);
    EXPECT_FALSE(control->isChecked());
    EXPECT_EQ(p.view.statusText(), "Off: search from the icon only");

    // From another machine: the switch moves, nothing is written back.
    DialcoveCore::ContactPreferences arrived = settings->values();
    // Values set straight on the settings, as when they arrive from another machine, move the
    // switch.
    arrived.enabled = true;
    settings->setValues(arrived);
    EXPECT_TRUE(control->isChecked());
    // The sync still holds false, so an arriving value is not written back.
    EXPECT_EQ(settings->sync()->value<bool>("enabled"), false);
}

TEST(ContactsPanelView, WithoutASyncTheSwitchWritesTheSettingsOnly) {
    ShownPanelView p;
    p.graph.openWith();
    ASSERT_EQ(p.graph.settings->sync(), nullptr);
    // Counts valuesChanged to show that a click writes the settings once.
    int changes = 0;
    QObject::connect(p.graph.settings.get(), &Dialcove::ContactSettings::valuesChanged, [&] { ++changes; });
    p.view.chrome()->header()->switchControl()->click();
    EXPECT_FALSE(p.graph.settings->values().enabled);
    EXPECT_EQ(changes, 1);
    // A click anywhere in the switch's 44-point square flips it back.
    QWidget* frame = p.view.chrome()->header()->switchFrame();
    p.settle();
    // The click lands at (1, 1), the frame's top left corner, and must flip the setting back like
    // a click on the switch.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(p.graph.settings->values().enabled);
}

TEST(ContactsPanelView, TypingSearchesOncePerEditAndAClickOnARowOpensIt) {
    ShownPanelView p;
    p.graph.openWith();
    p.settle();
    QLineEdit* field = p.view.listSection()->field();
    // The field must hold the focus, or be the window's focus widget when the window is not
    // active.
    ASSERT_TRUE(field->hasFocus() || p.view.window()->focusWidget() == field);
    QStringList searched;
    QObject::connect(&p.graph.search(), &Dialcove::ContactSearch::queryChanged,
                     [&] { searched << p.graph.search().query(); });
    // The worker's search count before typing lets awaitSearch wait for a search past it.
    const std::size_t before = p.graph.worker->searches.size();
    QTest::keyClicks(field, "ann");
    // keyClicks makes one edit per character, and each edit changes the query once: three
    // characters give three queries.
    EXPECT_EQ(searched, (QStringList{"a", "an", "ann"}));
    // Waits for the worker to hold a search past the count taken before typing, then answers the
    // newest one.
    const auto last = p.graph.awaitSearch(before + 1);
    EXPECT_EQ(p.graph.search().query(), "ann");
    p.graph.worker->searches.back().answer.answer(Contacts::all());
    PanelGraph::settle(p.graph.search().task());
    p.settle();

    const auto& rows = p.view.listSection()->rows();
    ASSERT_EQ(rows.size(), 3);
    // Row index 2 is the third listed contact, whose ID is expected to be carla.
    QTest::mouseClick(rows[2], Qt::LeftButton);
    EXPECT_EQ(p.graph.session().phase(), PanelPhase::detail);
    ASSERT_TRUE(p.graph.navigation().contact());
    EXPECT_EQ(p.graph.navigation().contact()->id(), DialcoveCore::ContactID("carla"));
    // The click opens the detail phase but does not move the focus to the row.
    EXPECT_EQ(p.view.window()->focusWidget() == rows[2], false) << "a click leaves the keys with the router";
    // A query that arrives moves the field without searching again.
    EXPECT_EQ(field->text(), "ann");
}

TEST(ContactsPanelView, APastedQueryOfTenThousandCharactersSearchesOnce) {
    ShownPanelView p;
    p.graph.openWith();
    p.settle();
    QLineEdit* field = p.view.listSection()->field();
    int searches = 0;
    QObject::connect(&p.graph.search(), &Dialcove::ContactSearch::queryChanged, [&] { ++searches; });
    const QString pasted(10000, QLatin1Char('k'));
    // Ten thousand characters inserted at once make one edit, so queryChanged fires once.
    field->insert(pasted); // as a paste does: one edit
    EXPECT_EQ(searches, 1);
    // The query keeps the whole pasted length, the same as the field's text.
    EXPECT_EQ(p.graph.search().query().size(), field->text().size());
}

TEST(ContactsPanelView, TheFieldHasTheFocusWhileLoadingAndListingOnly) {
    // Failure and permission: the field keeps its text but cannot be edited or focused.
    ShownPanelView p;
    p.graph.openWith();
    p.graph.type("ana", {Contacts::ana()});
    p.settle();
    QLineEdit* field = p.view.listSection()->field();
    // Listed with a query, the field holds the focus.
    EXPECT_EQ(p.view.window()->focusWidget(), field);

    // Flipping the fake to denied and refreshing moves the session into the permission phase.
    p.graph.permission->current = ContactPermission::denied;
    p.graph.panel->refresh();
    ASSERT_EQ(p.graph.session().phase(), PanelPhase::permission);
    p.settle();
    EXPECT_EQ(field->text(), "ana");
    EXPECT_FALSE(field->isEnabled());
    EXPECT_NE(p.view.window()->focusWidget(), field);
    // An explicit setFocus on the disabled field leaves the focus elsewhere, as the next check
    // shows.
    field->setFocus();
    EXPECT_NE(p.view.window()->focusWidget(), field);

    p.graph.permission->current = ContactPermission::allowed;
    const std::size_t searches = p.graph.worker->searches.size();
    p.graph.panel->refresh();
    // The refresh loads again, so this is the second load; its answer sends a search past the
    // earlier count, which answers with Ana alone.
    p.graph.awaitLoad(2).answer.answer();
    p.graph.awaitSearch(searches + 1).answer.answer(std::vector{Contacts::ana()});
    PanelGraph::settle(p.graph.panel->loadTask());
    p.settle();
    // Back in the list phase the field is enabled and takes the focus again.
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(p.view.window()->focusWidget(), field);
}

TEST(ContactsPanelView, AListThatChangesWhileShownShowsAllItsNewRows) {
    // Typing on from a shown list: narrowed, widened, and from recents to results.
    struct Case {
        int shown;
        int listed;
    };
    // Pairs of shown then listed counts cover narrowing (8 to 1, 8 to 3, 2 to 1) and widening (3
    // to 8), the query moving from recents to results.
    for (const Case c : {Case{8, 1}, Case{8, 3}, Case{2, 1}, Case{3, 8}}) {
        SCOPED_TRACE(std::to_string(c.shown) + " shown, then " + std::to_string(c.listed));
        ShownPanelView p;
        p.graph.openWith(Contacts::numbered(c.shown));
        p.settle();
        p.graph.type("person", Contacts::numbered(c.listed));
        p.settle();
        const Dialcove::ContactListSection& list = *p.view.listSection();
        ASSERT_EQ(list.rows().size(), c.listed);
        // The content height must cover every new row, counting each at the first row's height.
        EXPECT_GE(p.view.listContentHeight(), c.listed * list.rows().front()->height());
        // The scroll area is as tall as the content or the viewport rule, whichever is less.
        EXPECT_EQ(list.scrollArea()->height(), std::min(p.view.listContentHeight(), p.view.viewportHeight()));
    }
}

TEST(ContactsPanelView, MovingTheSelectionCentresItsRowOnceTheRowsAreMeasured) {
    // The smallest viewport: 88 points for eight rows.
    ShownPanelView p(300);
    p.graph.openWith(Contacts::numbered(8));
    p.settle();
    // A maximum height of 300 brings viewportHeight down to its floor of 88.
    ASSERT_EQ(p.view.viewportHeight(), 88);
    QScrollArea* scroll = p.view.listSection()->scrollArea();
    ASSERT_EQ(scroll->height(), 88);
    // rowCentre maps a row's vertical middle into the scroll area's viewport coordinates.
    const auto rowCentre = [&](int index) {
        const auto* row = p.view.listSection()->rows()[index];
        return row->mapTo(scroll->viewport(), QPoint(0, row->height() / 2)).y();
    };

    // Three moves from the first row select the fourth, index 3, whose middle must sit within a
    // point of the viewport's middle.
    for (int i = 0; i < 3; ++i)
        p.graph.navigation().move(DialcoveCore::MoveDirection::next);
    p.settle();
    EXPECT_NEAR(rowCentre(3), scroll->viewport()->height() / 2, 1) << "the fourth row at the centre";

    // Four more moves reach the eighth row; the list cannot scroll past its end, so the bar stops
    // at its maximum.
    for (int i = 0; i < 4; ++i)
        p.graph.navigation().move(DialcoveCore::MoveDirection::next);
    p.settle();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum())
        << "the last row as near the centre as the list allows";

    // Not measured yet: nothing scrolls.
    scroll->verticalScrollBar()->setValue(0);
    // With the content height set to 0 the rows count as unmeasured, and moving the selection must
    // not scroll.
    p.view.setListContentHeight(0);
    p.graph.navigation().move(DialcoveCore::MoveDirection::previous);
    // drainEvents runs any deferred scroll before the bar is read.
    TestSupport::drainEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST(ContactsPanelView, LongAndRightToLeftNamesStayInsideTheirRow) {
    ShownPanelView p;
    // A 300-character name and organization test truncation; the second contact's name and
    // organization are right-to-left text.
    const std::string longName(300, 'W');
    // The contact takes its ID, formatted name, given name, family name, organization, job title
    // and fields, in that order.
    DialcoveCore::Contact wide{DialcoveCore::ContactID("wide"), longName, "", "",
                               std::string(300, 'C'),           "",       {}};
    DialcoveCore::Contact arabic{DialcoveCore::ContactID("rtl"),
                                 "\u0645\u062D\u0645\u062F \u0639\u0644\u064A",
                                 "",
                                 "",
                                 "\u0634\u0631\u0643\u0629",
                                 "",
                                 {}};
    p.graph.openWith({wide, arabic});
    // The largest type size makes the text widest.
    p.environment().setTypeSize(MurvelUI::MurvelTypeSize::accessibility5);
    p.settle();
    const auto& rows = p.view.listSection()->rows();
    ASSERT_EQ(rows.size(), 2);
    for (Dialcove::ContactListRow* row : rows) {
        // Name and subtitle end at least 8 inside the row's right edge, the row ends within the
        // panel width less 16, and every row has the first row's width.
        EXPECT_LE(row->nameRect().right(), row->width() - 8);
        EXPECT_LE(row->subtitleRect().right(), row->width() - 8);
        EXPECT_LE(row->mapTo(&p.view, QPoint(row->width(), 0)).x(), ContactsPanelView::panelWidth - 16);
        EXPECT_EQ(row->width(), rows[0]->width());
    }
}

// The horizontal span that `part` of `text` takes when laid out left to right as one line.
std::pair<qreal, qreal> spanOf(const QString& text, const QString& part, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    // The part must occur in the text; the failure names it when it does not.
    const qsizetype start = text.indexOf(part);
    EXPECT_GE(start, 0) << part.toStdString();
    qreal left = std::numeric_limits<qreal>::max(), right = 0;
    // Cursor positions from the part's start to one past its end bound its extent; min and max
    // cover a part drawn right to left as well.
    for (qsizetype i = start; i <= start + part.size(); ++i) {
        left = std::min(left, line.cursorToX(int(i)));
        right = std::max(right, line.cursorToX(int(i)));
    }
    return {left, right};
}

// A shared card's bidi controls are not honoured: the name reads as its text, the one the search
// finds; and a right-to-left organization cannot swap places with the job title beside it.
TEST(ContactsPanelView, ARowShowsTheTextOfItsNamesInTheirOwnOrder) {
    ShownPanelView p;
    // A right-to-left organization ending in digits and a right-to-left job title.
    const std::string organization = "\u05D0\u05D1\u05D2 12", jobTitle = "\u05D3\u05D4\u05D5";
    // U+202E is the right-to-left override and U+202C pops it; they appear in the formatted and
    // given names.
    DialcoveCore::Contact spoof{DialcoveCore::ContactID("spoof"),
                                "\u202Eevil\u202C Bidi Override",
                                "\u202Eevil",
                                "Override",
                                organization,
                                jobTitle,
                                {}};
    p.graph.openWith({spoof});
    p.settle();
    const auto& rows = p.view.listSection()->rows();
    ASSERT_EQ(rows.size(), 1);
    const Dialcove::ContactListRow& row = *rows[0];
    // The shown name is the text with the override controls removed.
    EXPECT_EQ(row.name(), "evil Bidi Override");
    // The initials must not carry the override control either.
    EXPECT_FALSE(row.initials().contains(QChar(0x202E))) << row.initials().toStdString();
    // The accessible name wraps each part in a first-strong isolate, U+2068, and a pop isolate,
    // U+2069, with a comma after the name and a middle dot between organization and job title.
    EXPECT_EQ(row.accessibleName(), QString::fromUtf8("\u2068evil Bidi Override\u2069, \u2068") +
                                        QString::fromStdString(organization) +
                                        QString::fromUtf8("\u2069 \u00B7 \u2068") +
                                        QString::fromStdString(jobTitle) + QChar(0x2069));

    // Laid out left to right, the organization's span must end before the job title's begins, so
    // the two cannot swap places.
    const auto [organizationLeft, organizationRight] =
        spanOf(row.subtitle(), QString::fromStdString(organization), row.font());
    const auto [titleLeft, titleRight] = spanOf(row.subtitle(), QString::fromStdString(jobTitle), row.font());
    EXPECT_LT(organizationLeft, organizationRight);
    EXPECT_LE(organizationRight, titleLeft) << "the organization comes first, to the left";
    EXPECT_LT(titleLeft, titleRight);
}

// What the gallery shows is checked here: the panel's frame, its content inset and the dot.
TEST(ContactsPanelView, Is368WideWithItsContentInsetBy16EvenAtTheLargestSize) {
    for (MurvelUI::MurvelTypeSize size :
         {MurvelUI::MurvelTypeSize::large, MurvelUI::MurvelTypeSize::accessibility5}) {
        for (MurvelUI::MurvelColorScheme scheme :
             {MurvelUI::MurvelColorScheme::light, MurvelUI::MurvelColorScheme::dark}) {
            // Denied access plus an external failure puts two notices on show and the attention
            // dot in the header.
            ShownPanelView p(900, ContactPermission::denied);
            p.environment().setTypeSize(size);
            p.environment().setForcedColorScheme(scheme);
            p.graph.panel->open();
            p.graph.actions().setExternalFailure(true);
            // render() paints the view into an image so that a pixel can be read.
            const QImage image = p.render();
            EXPECT_EQ(p.view.width(), 368);
            QWidget* content = p.view.chrome()->content();
            // 368 wide with a 16 inset on each side leaves the content 336 wide: 368 − 2 × 16.
            EXPECT_EQ(content->mapTo(&p.view, QPoint(0, 0)).x(), 16);
            EXPECT_EQ(content->width(), 336);
            // Nothing reaches into the right padding.
            for (QWidget* child : p.view.findChildren<QWidget*>()) {
                // Hidden or zero-width children are skipped; the view's direct children and the
                // chrome may span the full width, as the inset applies inside them.
                if (!child->isVisibleTo(&p.view) || child->width() == 0)
                    continue;
                const int right = child->mapTo(&p.view, QPoint(child->width(), 0)).x();
                if (child->parentWidget() != &p.view && child != p.view.chrome()) {
                    EXPECT_LE(right, 368 - 16) << child->metaObject()->className();
                }
            }
            // The dot's centre pixel in the status colour.
            QWidget* dot = p.view.chrome()->header()->dotView();
            const QPoint centre = dot->mapTo(&p.view, dot->rect().center());
            const QColor expected = PanelStatus(PanelStatus::attention).color(scheme);
            const QColor actual = image.pixelColor(centre);
            // The centre pixel must be within a summed red, green and blue difference of 6 from
            // the attention colour of this scheme.
            EXPECT_LE(std::abs(actual.red() - expected.red()) + std::abs(actual.green() - expected.green()) +
                          std::abs(actual.blue() - expected.blue()),
                      6)
                << actual.name().toStdString() << " vs " << expected.name().toStdString();
        }
    }
}

} // namespace

namespace {

// A card taller than the screen allows settles in one pass: the viewport rule does not feed on its
// own result, the whole panel stays inside the maximum height, and nothing moves afterwards.
TEST(ContactsPanelView, ALongCardSettlesInsideTheMaximumHeight) {
    std::vector<DialcoveCore::ContactField> fields;
    // Twelve phone fields, phone-0 to phone-11, make a card taller than either screen.
    for (int n = 0; n < 12; ++n)
        fields.push_back(Contacts::field(("phone-" + std::to_string(n)).c_str(),
                                         DialcoveCore::FieldKind::phone, "mobile",
                                         ("+55 11 91234-56" + std::to_string(10 + n)).c_str()));
    const DialcoveCore::Contact twelve{
        DialcoveCore::ContactID("twelve"), "Twelve Numbers", "Twelve", "Numbers", "", "", fields};
    // At both maximum heights the card must fill the panel exactly.
    for (const int maximum : {768, 600}) {
        SCOPED_TRACE(maximum);
        ShownPanelView p(maximum);
        p.graph.openWith({twelve});
        p.settle();
        // openSelected opens the card of the one listed contact.
        p.graph.navigation().openSelected();
        p.settle();
        ASSERT_NE(p.view.detailView(), nullptr);
        // waitUntil polls until the card reports it is complete, then the panel settles again.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return p.view.detailView()->isComplete(); }));
        p.settle();
        QScrollArea* area = p.view.detailView()->scrollArea();
        const int height = p.view.height();
        const int viewport = area->height();
        const int chrome = p.view.chromeHeight();
        EXPECT_EQ(height, maximum) << "the card fills the panel up to the maximum height";
        // Chrome and the card's viewport together make the full height, and the viewport is what
        // the rule gives.
        EXPECT_EQ(chrome + viewport, height);
        EXPECT_EQ(viewport, p.view.viewportHeight());
        // Every part inside the view: the footer's Quit and the card's last button.
        const QWidget* quit = p.view.chrome()->footer()->quitButton();
        EXPECT_LE(quit->mapTo(&p.view, quit->rect().bottomLeft()).y(), height);
        const QWidget* edit = p.view.detailView()->editButton();
        // The card's edit button keeps at least 32 of height while the card is squeezed.
        EXPECT_GE(edit->height(), 32) << "Open vCard File keeps its height";
        // The kit's thin bar, not the desktop style's with arrow buttons.
        EXPECT_EQ(area->verticalScrollBar()->sizeHint().width(), MurvelUI::ThinScrollBar::width);
        // Nothing moves once settled.
        for (int round = 0; round < 5; ++round) {
            // Five more rounds of events and settling must change no height: the layout reaches
            // its fixed point in one pass.
            TestSupport::drainEvents();
            p.settle();
        }
        EXPECT_EQ(p.view.height(), height);
        EXPECT_EQ(area->height(), viewport);
        EXPECT_EQ(p.view.chromeHeight(), chrome);
        // A stale measurement of the viewport does not feed the rule: the chrome is what the
        // layout gives everything but the viewport.
        p.view.setMeasuredViewport(viewport - 23);
        // After a measured viewport 23 short, measuring the chrome at the same height must still
        // leave it unchanged.
        p.view.measureChrome(height);
        EXPECT_EQ(p.view.chromeHeight(), chrome);

        // The eighth number selected and centred; the screen grows: it is centred again.
        for (int n = 0; n < 7; ++n)
            p.graph.navigation().move(DialcoveCore::MoveDirection::next);
        // Seven moves from the first number select phone-7, the eighth, which must sit within a
        // point of the viewport's middle.
        p.settle();
        const auto offCentre = [&] {
            const QWidget* block = p.view.detailView()->block(DialcoveCore::FieldID("phone-7"));
            return block->mapTo(area->viewport(), block->rect().center()).y() -
                   area->viewport()->height() / 2;
        };
        EXPECT_NEAR(offCentre(), 0, 1);
        // Raising the maximum by 150 grows the viewport, and the selected block must be centred
        // again.
        p.geometry.setMaximumHeight(maximum + 150);
        p.settle();
        ASSERT_GT(area->height(), viewport);
        EXPECT_NEAR(offCentre(), 0, 1) << "viewport " << area->height();
    }
}

// A card opens with the contact's name whole, on the screens where a long name was scrolled away:
// 1280x800, a screen 632 high, and 1280x800 at 150 % (853x533 points); the panel grows to its
// content a step at a time, and the first number, selected, shows under the name.
TEST(ContactsPanelView, ACardOpensWithItsNameWholeAndTheFirstNumberUnderIt) {
    // A long formatted name and four fields, two numbers and two emails, with the mobile number
    // first.
    const DialcoveCore::Contact longName{
        DialcoveCore::ContactID("long"),
        "Maria Aparecida dos Santos Oliveira Figueiredo de Albuquerque e Vasconcelos",
        "Maria",
        "Vasconcelos",
        "Acme",
        "",
        {Contacts::field("long-mobile", DialcoveCore::FieldKind::phone, "mobile", "+55 11 91234-5678"),
         Contacts::field("long-work", DialcoveCore::FieldKind::phone, "work", "+55 11 3333-4444"),
         Contacts::field("long-mail", DialcoveCore::FieldKind::email, "home", "maria@example.com"),
         Contacts::field("long-office", DialcoveCore::FieldKind::email, "work", "maria@acme.example")}};
    const struct {
        const char* screen;
        int maximumHeight; // the screen's height less 32
    } screens[] = {{"1280x800", 768}, {"632 high", 600}, {"150 %", 501}};
    // The three screens have maximum heights of 768, 600 and 501.
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.screen);
        ShownPanelView p(screen.maximumHeight);
        p.graph.openWith({longName});
        p.settle();
        p.graph.navigation().openSelected();
        p.settle();
        const Dialcove::ContactDetailView* card = p.view.detailView();
        ASSERT_NE(card, nullptr);
        const QWidget* viewport = card->scrollArea()->viewport();
        // The card must be taller than its viewport, so each screen covers a card that scrolls.
        ASSERT_LT(viewport->height(), card->card()->height()) << "the card scrolls";
        // shown is true only when the part's whole rectangle lies inside the viewport.
        const auto shown = [&](const QWidget* part) {
            const QRect rect(part->mapTo(viewport, QPoint(0, 0)), part->size());
            return viewport->rect().contains(rect);
        };
        // The identity row and the first number must both be whole, with no scroll hiding the
        // name.
        EXPECT_TRUE(shown(card->identityRow()))
            << "scrolled by " << card->scrollArea()->verticalScrollBar()->value();
        EXPECT_TRUE(shown(card->valueText(DialcoveCore::FieldID("long-mobile"))));
    }
}

TEST(ContactsPanelView, AnOpenContactShowsOneCardThatFollowsTheViewport) {
    ShownPanelView p(700);
    p.graph.openWith();
    p.settle();
    Dialcove::PanelKeyboard& keyboard = p.graph.panel->keyboard();
    EXPECT_EQ(p.view.detailView(), nullptr);
    // Before a card opens the shortcut card shows, holding exactly one ShortcutSection.
    ASSERT_FALSE(p.view.shortcutCard()->isHidden());
    EXPECT_EQ(p.view.shortcutCard()->findChildren<Dialcove::ShortcutSection*>().size(), 1);

    p.graph.navigation().openSelected();
    p.settle();
    // A QPointer lets the test see the card deleted later on.
    QPointer<Dialcove::ContactDetailView> card = p.view.detailView();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->contact().id(), Contacts::ana().id());
    EXPECT_TRUE(card->isVisibleTo(&p.view));
    EXPECT_TRUE(p.view.listSection()->isHidden());
    EXPECT_TRUE(p.view.shortcutCard()->isHidden());
    // The search field hid with the focus: the focus chain must not hand it to a card button, or
    // the key router would leave the arrows and Return to that button.
    EXPECT_FALSE(keyboard.anyControlFocused());
    QWidget* focused = p.view.window()->focusWidget();
    // The focus is either nowhere or outside the card.
    EXPECT_TRUE(focused == nullptr || !card->isAncestorOf(focused)) << focused->metaObject()->className();
    // Its scrolling area takes the view's viewport height and reports what it got.
    EXPECT_EQ(card->viewportHeight(), p.view.viewportHeight());
    EXPECT_EQ(p.view.measuredViewport(), card->scrollArea()->height());
    EXPECT_GT(p.view.measuredViewport(), 0);

    const int before = p.view.viewportHeight();
    // Lowering the maximum by 100 lowers the viewport rule, and the card's viewport follows it.
    p.geometry.setMaximumHeight(p.geometry.maximumHeight() - 100);
    p.settle();
    EXPECT_LT(p.view.viewportHeight(), before);
    EXPECT_EQ(card->viewportHeight(), p.view.viewportHeight());

    // A reload passes through the list, whose empty state forgets the measured viewport; the card,
    // shown again at the same height, hands it back.
    const int measured = p.view.measuredViewport();
    // Passing through loading with the measured viewport reset to 0, as the empty list state does,
    // then back to detail must keep the same card and bring the measurement back.
    p.graph.session().setPhase(PanelPhase::loading);
    p.view.setMeasuredViewport(0);
    p.graph.session().setPhase(PanelPhase::detail);
    p.settle();
    EXPECT_EQ(p.view.detailView(), card.data());
    EXPECT_EQ(p.view.measuredViewport(), measured);

    // A reload that changes Ana's numbers keeps her card and rebuilds its blocks.
    const DialcoveCore::Contact ana = Contacts::ana();
    // Same ID and names, but a single home number in place of Ana's fields.
    const DialcoveCore::Contact changed(
        ana.id(), ana.formattedName(), ana.givenName(), ana.familyName(), ana.organization(), ana.jobTitle(),
        {Contacts::field("ana-home", DialcoveCore::FieldKind::phone, "home", "+55 11 3456-7890")});
    p.graph.navigation().showContact(changed, p.graph.navigation().state());
    p.settle();
    EXPECT_EQ(p.view.detailView(), card.data());
    // The same card object now has a block for the new number.
    EXPECT_NE(card->block(DialcoveCore::FieldID("ana-home")), nullptr);

    // Back: the list and the shortcut card return, the card goes.
    p.graph.panel->goBack();
    // Going back removes the card from the view; the list and shortcut card show again.
    p.settle();
    EXPECT_EQ(p.view.detailView(), nullptr);
    // Running the deferred deletes removes the card, so the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(card, nullptr);
    EXPECT_FALSE(p.view.listSection()->isHidden());
    EXPECT_FALSE(p.view.shortcutCard()->isHidden());
    // The search field takes the focus back.
    EXPECT_EQ(p.view.window()->focusWidget(), p.view.listSection()->field());

    // Another contact gets a card of its own.
    p.graph.navigation().move(DialcoveCore::MoveDirection::next);
    // One move then openSelected opens the next contact, Bruno, in a new card that takes no
    // control focus.
    p.graph.navigation().openSelected();
    p.settle();
    ASSERT_NE(p.view.detailView(), nullptr);
    EXPECT_EQ(p.view.detailView()->contact().id(), Contacts::bruno().id());
    EXPECT_FALSE(keyboard.anyControlFocused());
}

// The panel grows to what the screen allows before its list or card scrolls, at every text size:
// it never asks for more than that height, the list shows whole rows where the screen has the
// room for them, and the card opens on its header and first number with room to scroll through.
TEST(ContactsPanelView, FitsTheScreenAndLeavesTheListAndTheCardTheirRoomAtEveryTextSize) {
    const struct {
        const char* screen;
        int maximumHeight; // the screen's height less 32
        int wholeRows;     // rows of the list shown in full, at least
        int cardViewport;  // height of the card's scrolling part, at least
        bool noticeFits;   // a notice fits above a list of the smallest height too
    } screens[] = {{"1920x1080", 1048, 4, 496, true}, {"1280x800", 768, 2, 400, true}, {"1366x768", 736, 2, 380, true}};
    // The first person has six numbers: a card taller than any of these screens.
    std::vector<DialcoveCore::Contact> people = Contacts::numbered(30);
    // The first person's fields plus five extra work numbers, person-1-extra-2 to
    // person-1-extra-6.
    std::vector<DialcoveCore::ContactField> numbers = people.front().fields();
    for (int i = 2; i <= 6; ++i)
        numbers.push_back(Contacts::field(("person-1-extra-" + std::to_string(i)).c_str(),
                                          DialcoveCore::FieldKind::phone, "work",
                                          ("+55 11 3000-000" + std::to_string(i)).c_str()));
    // The first person is rebuilt with the same ID, fixed names and the longer list of numbers.
    people.front() = DialcoveCore::Contact(people.front().id(), "Person 1", "Person", "1", "Company 1", "Engineer",
                                           numbers);
    // wholeIn is true only when the part's rectangle lies entirely inside the viewport.
    const auto wholeIn = [](const QWidget* viewport, const QWidget* part) {
        return viewport->rect().contains(QRect(part->mapTo(viewport, QPoint(0, 0)), part->size()));
    };
    for (const auto& screen : screens) {
        // Every type size on every screen, each on a fresh panel.
        for (MurvelUI::MurvelTypeSize size : MurvelUI::allTypeSizes) {
            SCOPED_TRACE(std::string(screen.screen) + " at text size " + std::to_string(int(size)));
            ShownPanelView p(screen.maximumHeight);
            p.environment().setTypeSize(size);
            p.graph.openWith(people);
            p.settle();
            EXPECT_LE(p.view.height(), screen.maximumHeight);
            // The conflict notice is switched on and off again, so the list checks below run
            // without it.
            if (screen.noticeFits) {
                // A notice above the list takes its room from the list, not from below the screen.
                p.graph.panel->keyboard().setShortcutConflict(true);
                p.settle();
                EXPECT_LE(p.view.height(), screen.maximumHeight) << "with a notice";
                p.graph.panel->keyboard().setShortcutConflict(false);
                p.settle();
            }
            // Counts the rows whose whole rectangle shows in the list's viewport.
            const QWidget* list = p.view.listSection()->scrollArea()->viewport();
            int whole = 0;
            for (const Dialcove::ContactListRow* row : p.view.listSection()->rows())
                whole += wholeIn(list, row) ? 1 : 0;
            EXPECT_GE(whole, screen.wholeRows);

            // Opens the first person's card, the one taller than any of these screens.
            p.graph.navigation().openSelected();
            p.settle();
            const Dialcove::ContactDetailView* card = p.view.detailView();
            ASSERT_NE(card, nullptr);
            EXPECT_LE(p.view.height(), screen.maximumHeight);
            const QWidget* cardViewport = card->scrollArea()->viewport();
            // The card's viewport meets the screen's least height, and the header and first number
            // show whole.
            EXPECT_GE(cardViewport->height(), screen.cardViewport);
            EXPECT_TRUE(wholeIn(cardViewport, card->identityRow()));
            EXPECT_TRUE(wholeIn(cardViewport, card->valueText(numbers.front().id)));
        }
    }
}

// However many notices show, the panel stays inside the screen and the list keeps its least room:
// notices that would push it past the screen's bottom scroll in the room left, each of them
// reachable, and where the screen has the room they show whole without scrolling.
TEST(ContactsPanelView, NoticesStayInsideTheScreenAtEveryTextSize) {
    const struct {
        const char* screen;
        int maximumHeight; // the screen's height less 32
    } screens[] = {{"1920x1080", 1048}, {"1280x800", 768}, {"1366x768", 736}};
    // Each case names the state, the permission, how to enter it, and how many notices must show.
    const struct {
        const char* name;
        ContactPermission permission;
        std::function<void(ShownPanelView&)> enter;
        int notices;
    } cases[] = {
        {"a conflict", ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith(Contacts::numbered(30));
             p.graph.panel->keyboard().setShortcutConflict(true);
         },
         1},
        {"a failed action and a conflict", ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith(Contacts::numbered(30));
             p.graph.actions().setExternalFailure(true);
             p.graph.panel->keyboard().setShortcutConflict(true);
         },
         2},
        {"access turned off and a failed action", ContactPermission::denied,
         [](ShownPanelView& p) {
             p.graph.panel->open();
             p.graph.actions().setExternalFailure(true);
         },
         2},
        {"a failed read, a failed action and a conflict", ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.panel->open();
             p.graph.awaitLoad().answer.fail(std::runtime_error("unreadable"));
             TestSupport::waitUntil([&] { return p.graph.session().phase() == PanelPhase::failure; });
             p.graph.actions().setExternalFailure(true);
             p.graph.panel->keyboard().setShortcutConflict(true);
         },
         3},
        {"a card and a failed action", ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith(Contacts::numbered(30));
             p.graph.navigation().openSelected();
             p.graph.actions().setExternalFailure(true);
         },
         1},
    };
    const auto wholeIn = [](const QWidget* viewport, const QWidget* part) {
        return viewport->rect().contains(QRect(part->mapTo(viewport, QPoint(0, 0)), part->size()));
    };
    for (const auto& screen : screens) {
        for (const auto& c : cases) {
            for (MurvelUI::MurvelTypeSize size : MurvelUI::allTypeSizes) {
                SCOPED_TRACE(std::string(screen.screen) + ", " + c.name + ", text size " + std::to_string(int(size)));
                ShownPanelView p(screen.maximumHeight, c.permission);
                p.environment().setTypeSize(size);
                // Settled once with the type size before the state is entered, so the state's
                // changes are laid out at that size.
                p.settle();
                c.enter(p);
                p.settle();
                EXPECT_LE(p.view.height(), screen.maximumHeight);
                // The visible notices must number exactly what the case expects.
                const QList<MurvelUI::NoticeCard*> notices = p.view.visibleNotices();
                ASSERT_EQ(notices.size(), c.notices);
                for (const MurvelUI::NoticeCard* notice : notices) {
                    // In their area the notices keep their fonts: a semibold title as large as the message.
                    const QFont title = notice->titleLabel()->titleView()->font();
                    EXPECT_EQ(title.pixelSize(), notice->messageView()->font().pixelSize());
                    EXPECT_EQ(title.weight(), QFont::DemiBold);
                }

                // The scrolling part under the notices keeps at least its least height.
                const QWidget* viewport = nullptr;
                // The card's scroll area is checked when a card is open, else the list's when it
                // is visible; with neither, the check is skipped.
                if (const Dialcove::ContactDetailView* card = p.view.detailView())
                    viewport = card->scrollArea();
                else if (p.view.listSection()->scrollArea()->isVisible())
                    viewport = p.view.listSection()->scrollArea();
                if (viewport) {
                    // The scrolling part keeps at least minimumViewport, or the viewport rule's
                    // value where that is smaller.
                    EXPECT_GE(viewport->height(), std::min(ContactsPanelView::minimumViewport,
                                                           p.view.viewportHeight()));
                }

                // The first notice opens at its top; scrolled to its end the last one shows its
                // buttons whole.
                QScrollArea* area = p.view.noticesArea();
                QScrollBar* bar = area->verticalScrollBar();
                // The notices area opens scrolled to the top, with the first notice's title whole.
                EXPECT_EQ(bar->value(), 0);
                EXPECT_TRUE(wholeIn(area->viewport(), notices.front()->titleLabel()));
                // Only the 1048-high screen must fit every notice without scrolling.
                if (screen.maximumHeight == 1048) {
                    EXPECT_EQ(bar->maximum(), 0) << "room for every notice: nothing scrolls";
                }
                // Scrolled to its maximum, the last notice's action row must be whole, so each of
                // its buttons can be reached.
                bar->setValue(bar->maximum());
                TestSupport::drainEvents();
                EXPECT_TRUE(wholeIn(area->viewport(), notices.back()->actionRow()));
            }
        }
    }
}

// A notice's button that takes the focus while its notice is scrolled away comes into view.
TEST(ContactsPanelView, ANoticeButtonTakingTheFocusScrollsIntoView) {
    ShownPanelView p(736);
    // A window of its own that can be active, as focus changes only in an active window.
    p.view.setAttribute(Qt::WA_DontShowOnScreen, false);
    p.environment().setTypeSize(MurvelUI::MurvelTypeSize::accessibility5);
    // The largest type size and two notices over 30 contacts make the notices area scroll.
    p.graph.openWith(Contacts::numbered(30));
    p.graph.actions().setExternalFailure(true);
    p.graph.panel->keyboard().setShortcutConflict(true);
    p.settle();
    QScrollArea* area = p.view.noticesArea();
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the two notices scroll here";
    p.view.activateWindow();
    // qWaitForWindowActive blocks until the view is the active window, so the focus changes below
    // take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.view));
    // wholeInArea is true only when the part's rectangle lies entirely inside the notices area's
    // viewport.
    const auto wholeInArea = [area](const QWidget* part) {
        return area->viewport()->rect().contains(QRect(part->mapTo(area->viewport(), QPoint(0, 0)), part->size()));
    };
    // Change shortcut sits in the conflict notice, below the failure notice, and starts out of
    // view.
    MurvelUI::MurvelButton* change = noticeButton(p.view.conflictNotice(), QStringLiteral("Change shortcut"));
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(wholeInArea(change));
    // Taking the focus by Tab must scroll the notices area until the button shows whole.
    change->setFocus(Qt::TabFocusReason);
    TestSupport::drainEvents();
    EXPECT_TRUE(wholeInArea(change));
    MurvelUI::MurvelButton* retry = noticeButton(p.view.actionFailureNotice(), QStringLiteral("Try again"));
    // Backtab to Try again in the failure notice above must scroll it back into view.
    retry->setFocus(Qt::BacktabFocusReason);
    TestSupport::drainEvents();
    EXPECT_TRUE(wholeInArea(retry));
}

} // namespace
