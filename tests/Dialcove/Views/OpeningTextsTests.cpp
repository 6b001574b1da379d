/*
 * Tests the texts that tell the user how to open the search on each kind of Linux session. The
 * first test checks how sessionDesktopOf reads the desktop from a colon-separated desktop list and
 * a sway-socket flag. The others set the tray, hot-key route, portal trigger and key conflict on a
 * PanelGraph's desktop routes and keyboard, build the welcome and preferences views over the same
 * panel and settings, and compare status, celebration, shortcut line, notes and caps across the
 * shown panel and both views. DesktopWords sets LinuxStrings to the case's desktop for one case's
 * lifetime.
 */
#include "Dialcove/Shell/LinuxStrings.hpp"
#include "Dialcove/Views/ContactsPreferencesView.hpp"
#include "Dialcove/Views/ContactsWelcomeView.hpp"
#include "Dialcove/Views/ShortcutSection.hpp"
#include "MurvelUI/Cards/PanelShortcutKeys.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Preferences/PreferencesRow.hpp"
#include "MurvelUI/Welcome/WelcomeStepRow.hpp"
#include "Platform/Desktop/SessionDesktop.hpp"
#include "tests/Dialcove/Support/ShownPanelView.hpp"
#include "tests/support/QtPrinters.hpp"

#include <gtest/gtest.h>

using namespace Dialcove;
using Platform::SessionDesktop;

namespace {

// The desktop's words are the translator's for the whole process: each case puts them back.
struct DesktopWords {
    // Installs the Linux strings and picks the case's desktop wording; the destructor sets the
    // desktop back to other, so no later case or test inherits a desktop's words.
    explicit DesktopWords(SessionDesktop desktop) {
        LinuxStrings::install();
        LinuxStrings::setDesktop(desktop);
    }
    ~DesktopWords() { LinuxStrings::setDesktop(SessionDesktop::other); }
};

// A desktop list of colon-separated names or an empty list, plus whether a sway socket is present;
// "::" has only empty entries and reads as other, an empty list with a socket reads as sway, and a
// named desktop wins over the socket.
TEST(SessionDesktop, IsReadFromTheCurrentDesktopListAndTheSwaySocket) {
    const struct {
        const char* list;
        bool swaySocket;
        SessionDesktop desktop;
    } cases[] = {
        {"GNOME", false, SessionDesktop::gnome},
        {"ubuntu:GNOME", false, SessionDesktop::gnome},
        {"GNOME-Classic:GNOME", false, SessionDesktop::gnome},
        {"KDE", false, SessionDesktop::kde},
        {"sway", false, SessionDesktop::sway},
        {"", true, SessionDesktop::sway},
        {"XFCE", false, SessionDesktop::other},
        {"", false, SessionDesktop::other},
        {"::", false, SessionDesktop::other},
        // A named desktop outranks a sway socket left in the environment.
        {"KDE", true, SessionDesktop::kde},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(Platform::sessionDesktopOf(QString::fromUtf8(c.list), c.swaySocket), c.desktop);
    }
}

// Every text that says how to open Dialcove, over the session's kind, whether the key grab works
// and whether the global-shortcuts portal is there: where neither is, they name the desktop
// shortcut running `dialcove` in the desktop's own words, and no view shows a key.
TEST(OpeningTexts, SayWhatOpensDialcoveOnEachKindOfSession) {
    using Route = DesktopRoutes::HotKeyRoute;
    // The stored default shortcut's caps, as the Linux strings name its keys.
    const QStringList stored{"Ctrl", "Alt", "K"};
    const QString anyApp = QStringLiteral("Search from any app");
    const QString pressIt = QStringLiteral("All set! Press the shortcut in any app to search.");
    const QString gnomeSettings =
        QStringLiteral("GNOME sets global shortcuts in its own settings: add a custom shortcut that runs "
                       "\u201Cdialcove\u201D in Settings \u203A Keyboard \u203A Keyboard Shortcuts \u203A Custom "
                       "Shortcuts.");
    const QString gnomeNoTray = QStringLiteral(
        "With no tray icon here, open Dialcove with a custom shortcut that runs \u201Cdialcove\u201D: Settings "
        "\u203A Keyboard \u203A Keyboard Shortcuts \u203A Custom Shortcuts.");
    const QString kdeSettings = QStringLiteral(
        "Plasma sets global shortcuts in its own settings: add one that runs \u201Cdialcove\u201D in System "
        "Settings \u203A Shortcuts.");
    const QString swaySettings = QStringLiteral(
        "sway sets global shortcuts in its config: add \u201Cbindsym Ctrl+Alt+k exec dialcove\u201D to "
        "~/.config/sway/config, with the keys you like.");
    const QString otherSettings = QStringLiteral(
        "This desktop sets global shortcuts in its own keyboard settings. Add one there that runs "
        "\u201Cdialcove\u201D.");

    struct Case {
        const char* name;
        SessionDesktop desktop;
        bool wayland;
        bool grabWorks;    // an X11 session only: the grab is refused where another program holds the key
        bool portal;       // a Wayland session only: the desktop offers the global-shortcuts portal
        const char* trigger; // what the portal reports; empty while the user chose none
        bool tray;
        QString status;
        QString celebration;
        QStringList caps; // the same in the panel, the welcome and the preferences; empty: none shown
        QString welcomeLine;
        QString preferencesNote;
        QString panelNote; // empty: none under the panel's shortcut row
    };
    // The X11 GNOME case with the key taken still shows the stored caps, yet every note points at
    // a custom shortcut; in each Wayland case without a portal no caps show and all three notes
    // are that desktop's settings text.
    const Case cases[] = {
        {"X11 GNOME, the grab works", SessionDesktop::gnome, false, true, false, "", false, anyApp, pressIt, stored,
         "Opens the search in any app", "Change it in the search panel.", {}},
        {"X11 GNOME, the key is taken", SessionDesktop::gnome, false, false, false, "", false,
         "Another app uses this shortcut", "All set! Open the search with a custom shortcut that runs dialcove.",
         stored, gnomeNoTray, gnomeNoTray, gnomeNoTray},
        {"X11 elsewhere, the key is taken, a tray", SessionDesktop::other, false, false, false, "", true,
         "Another app uses this shortcut", "All set! Open the search from the tray icon.", stored,
         "Opens the search in any app", "Change it in the search panel.", {}},
        {"Wayland GNOME 43, no portal", SessionDesktop::gnome, true, false, false, "", false,
         "Open it with a custom shortcut that runs dialcove",
         "All set! Open the search with a custom shortcut that runs dialcove.", {}, gnomeSettings, gnomeSettings,
         gnomeSettings},
        {"Wayland GNOME 48, the portal's key", SessionDesktop::gnome, true, false, true, "Ctrl+Alt+K", false, anyApp,
         pressIt, stored, "Opens the search in any app", "Change it in your desktop\u2019s keyboard settings.", {}},
        {"Wayland KDE, the portal's key", SessionDesktop::kde, true, false, true, "Meta+Shift+F9", true, anyApp,
         pressIt, {"Meta", "Shift", "F9"}, "Opens the search in any app", "Change it in System Settings \u203A Shortcuts.",
         {}},
        {"Wayland KDE, the portal with no key yet", SessionDesktop::kde, true, false, true, "", true,
         "Search from the tray icon", "All set! Open the search from the tray icon.", {},
         "No key is set for it yet. Choose one in System Settings \u203A Shortcuts.",
         "No key is set for it yet. Choose one in System Settings \u203A Shortcuts.",
         "No key is set for it yet. Choose one in System Settings \u203A Shortcuts."},
        {"Wayland KDE, no portal", SessionDesktop::kde, true, false, false, "", true,
         "Open it with a global shortcut that runs dialcove",
         "All set! Open the search with a global shortcut that runs dialcove.", {}, kdeSettings, kdeSettings,
         kdeSettings},
        {"sway, no tray", SessionDesktop::sway, true, false, false, "", false,
         "Open it with a sway binding that runs dialcove",
         "All set! Open the search with a sway binding that runs dialcove.", {}, swaySettings, swaySettings,
         swaySettings},
        {"sway with a tray", SessionDesktop::sway, true, false, false, "", true,
         "Open it with a sway binding that runs dialcove",
         "All set! Open the search with a sway binding that runs dialcove.", {}, swaySettings, swaySettings,
         swaySettings},
        {"another Wayland desktop, no portal", SessionDesktop::other, true, false, false, "", false,
         "Open it with a shortcut that runs dialcove",
         "All set! Open the search with a shortcut that runs dialcove.", {}, otherSettings, otherSettings,
         otherSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopWords words(c.desktop);
        ShownPanelView shown;
        PanelGraph& graph = shown.graph;
        // The panel is opened before the routes are set, and settle() below lets the shown panel
        // take them in before anything is read.
        graph.openWith();
        // As the live desktop routes the key: a grab in an X11 session, else the portal or nobody.
        DesktopRoutes& routes = graph.panel->routes();
        routes.setTrayAvailable(c.tray);
        // An X11 session always uses the key grab, whatever grabWorks says; a Wayland session uses
        // the portal where there is one and the desktop's settings otherwise, so "Wayland KDE, no
        // portal" maps to desktopSettings.
        routes.setHotKeyRoute(!c.wayland ? Route::keyGrab : c.portal ? Route::portal : Route::desktopSettings);
        routes.setPortalTrigger(QString::fromUtf8(c.trigger));
        // Only an X11 session whose grab fails reports a conflict; no Wayland case ever does.
        graph.panel->keyboard().setShortcutConflict(!c.wayland && !c.grabWorks);
        shown.settle();

        // Both views are built after the routes are in place, and the preferences view is only
        // handed the routes and keyboard through setShortcutRoutes, as it is built from settings
        // alone.
        ContactsWelcomeView welcome(*graph.panel, true, [] {});
        ContactsPreferencesView preferences(*graph.settings, true);
        preferences.setShortcutRoutes(&routes, &graph.panel->keyboard());

        EXPECT_EQ(shown.view.statusText(), c.status);
        EXPECT_EQ(welcome.accessRow()->celebrationView()->text(), c.celebration);
        EXPECT_EQ(welcome.shortcutText()->text(), c.welcomeLine);
        EXPECT_EQ(preferences.shortcutRow()->noteView()->text(), c.preferencesNote);

        // The first ShortcutSection under the shown panel, found by type rather than by name.
        auto* section = shown.view.findChild<ShortcutSection*>();
        ASSERT_NE(section, nullptr);
        // The note line hides exactly where the case expects no panel note.
        EXPECT_EQ(section->noteLine()->isHidden(), c.panelNote.isEmpty());
        EXPECT_EQ(section->noteText()->text(), c.panelNote);

        // A key shows only where it opens the panel, or the panel can record another.
        EXPECT_EQ(section->keys()->isHidden(), c.caps.isEmpty());
        EXPECT_EQ(welcome.shortcutCaps()->isHidden(), c.caps.isEmpty());
        EXPECT_EQ(preferences.shortcutCaps()->isHidden(), c.caps.isEmpty());
        // The key lists are compared only where caps show, as hidden caps may still hold keys.
        if (!c.caps.isEmpty()) {
            EXPECT_EQ(section->keys()->keys(), c.caps);
            EXPECT_EQ(welcome.shortcutCaps()->keys(), c.caps);
            EXPECT_EQ(preferences.shortcutCaps()->keys(), c.caps);
        }
    }
}

// The route the desktop settles on after the views were built (the portal answers late, or goes):
// every view follows it.
TEST(OpeningTexts, FollowARouteThatChangesWhileShown) {
    // Starts with a GNOME session, no tray, and the portal holding Ctrl+Alt+K, with both views
    // built while that route holds.
    const DesktopWords words(SessionDesktop::gnome);
    ShownPanelView shown;
    PanelGraph& graph = shown.graph;
    graph.openWith();
    DesktopRoutes& routes = graph.panel->routes();
    routes.setTrayAvailable(false);
    routes.setHotKeyRoute(DesktopRoutes::HotKeyRoute::portal);
    routes.setPortalTrigger(QStringLiteral("Ctrl+Alt+K"));
    shown.settle();
    ContactsWelcomeView welcome(*graph.panel, true, [] {});
    ContactsPreferencesView preferences(*graph.settings, true);
    preferences.setShortcutRoutes(&routes, &graph.panel->keyboard());
    // Asserted so the changes checked below start from the portal's state.
    ASSERT_EQ(shown.view.statusText(), "Search from any app");
    ASSERT_FALSE(preferences.shortcutCaps()->isHidden());

    // No settle() follows the switch, so the panel, welcome and preferences must each follow the
    // route change straight away.
    routes.setHotKeyRoute(DesktopRoutes::HotKeyRoute::desktopSettings);
    EXPECT_EQ(shown.view.statusText(), "Open it with a custom shortcut that runs dialcove");
    EXPECT_EQ(welcome.accessRow()->celebrationView()->text(),
              "All set! Open the search with a custom shortcut that runs dialcove.");
    EXPECT_TRUE(welcome.shortcutCaps()->isHidden());
    EXPECT_TRUE(preferences.shortcutCaps()->isHidden());
    EXPECT_TRUE(preferences.shortcutRow()->noteView()->text().startsWith("GNOME sets global shortcuts"));
}

} // namespace
