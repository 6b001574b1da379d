#include "Dialcove/Services/ContactSettings.hpp"
#include "Dialcove/Shell/AppWindows.hpp"
#include "Dialcove/Views/ContactsPreferencesView.hpp"
#include "MurvelUI/Controls/BrandFocusRing.hpp"
#include "MurvelUI/Preferences/PreferencesChoiceMenu.hpp"
#include "MurvelUI/Windows/PreferencesWindow.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/Platform/X11/XTestSupport.hpp"
#include "tests/support/HungFolder.hpp"
#include "tests/support/SyncFolderSettle.hpp"
#include "tests/support/WindowManager.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using Dialcove::ContactSettings;
using DialcoveCore::PhonePlan;

namespace {

std::unique_ptr<ContactSettings> settingsOver(const QString& defaults,
                                              std::shared_ptr<Platform::SyncFolderStore> store) {
    return std::make_unique<ContactSettings>(
        std::make_shared<Platform::UserDefaults>(defaults), std::nullopt,
        ContactSettings::Sources{std::move(store), [] { return std::optional<std::string>("DE"); }});
}

std::unique_ptr<ContactSettings> settingsOver(const QString& defaults, const QString& folder) {
    return settingsOver(defaults, std::make_shared<Platform::SyncFolderStore>(folder));
}

// The preferences window on Xvfb's 1280x800 screen, opened as the app opens it.
TEST(PreferencesWindowOnTheDisplay, OpensCentredTakesKeysAndClosesWithoutEndingTheApp) {
    TestSupport::XdgSandbox xdg;
    const QString folder = xdg.path("sync");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString defaults = xdg.path("defaults.ini");
    auto settings = settingsOver(defaults, folder);
    ASSERT_EQ(settings->values().phonePlan, PhonePlan::germany);

    ASSERT_TRUE(xdotool({"mousemove", "640", "400"}));
    QWidget* window = Dialcove::showPreferencesWindow(*settings);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    syncWithX();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(window->width(), 560);
    EXPECT_EQ(window->height() % 4, 0);
    const QPoint centre = window->frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - 640), 1);
    EXPECT_LE(std::abs(centre.y() - 400), 1);
    const WId shown = window->winId();

    // Keys alone: the window opens with the focus on its first control, the login switch; Tab goes
    // on to the country code; open it, take the first entry.
    auto* menu =
        window->findChild<MurvelUI::PreferencesChoiceMenu*>(QStringLiteral("preferences.countryCode"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget*>(QStringLiteral("preferences.loginSwitch")));
    ASSERT_TRUE(xdotool({"key", "Tab"}));
    ASSERT_TRUE(waitUntil([&] { return menu->hasFocus(); }));
    ASSERT_TRUE(xdotool({"key", "space"}));
    ASSERT_TRUE(waitUntil([&] { return menu->openMenu() && menu->openMenu()->isVisible(); }));
    syncWithX();
    ASSERT_TRUE(xdotool({"key", "Down", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return settings->values().phonePlan == PhonePlan::brazil; }));
    EXPECT_EQ(menu->text(), QStringLiteral("Brazil (+55)"));
    // Stored: another settings object over the same files reads it.
    EXPECT_EQ(settingsOver(defaults, folder)->values().phonePlan, PhonePlan::brazil);

    // Control-W hides it; the app goes on.
    ASSERT_TRUE(xdotool({"key", "ctrl+w"}));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    bool running = false;
    QTimer::singleShot(0, [&running] { running = true; });
    ASSERT_TRUE(waitUntil([&] { return running; }));

    // Opened again: the same X window, as it was.
    EXPECT_EQ(Dialcove::showPreferencesWindow(*settings), window);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->winId(), shown);
    EXPECT_EQ(menu->text(), QStringLiteral("Brazil (+55)"));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
}

QWidget* focused() {
    return QApplication::focusWidget();
}

bool ringShows(QWidget* control) {
    for (auto* ring : control->window()->findChildren<MurvelUI::BrandFocusRing*>())
        if (ring->control() == control)
            return ring->isOn() && ring->isVisible();
    return false;
}

// Tab and Shift+Tab stop only at controls that show they have the focus, round and round: the login
// switch, the sync folder's button under the note, the country code. Nothing else, such as the
// scrolling area that holds the form, takes a stop where the focus would not show.
TEST(PreferencesWindowOnTheDisplay, TabStopsOnlyAtControlsThatShowTheirRing) {
    TestSupport::XdgSandbox xdg;
    // No sync folder: once the chosen one has been looked at and found missing, the note shows with
    // its button.
    const auto store = std::make_shared<Platform::SyncFolderStore>(xdg.path("missing"));
    auto settings = settingsOver(xdg.path("defaults.ini"), store);
    ASSERT_TRUE(TestSupport::settle(*store));
    ASSERT_TRUE(settings->syncUnavailable());
    ASSERT_TRUE(xdotool({"mousemove", "640", "400"}));
    QWidget* window = Dialcove::showPreferencesWindow(*settings);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow() && focused() != nullptr; }));
    syncWithX();
    const QStringList expected{QStringLiteral("preferences.loginSwitch"),
                               QStringLiteral("preferences.chooseSyncFolder"),
                               QStringLiteral("preferences.countryCode")};
    ASSERT_EQ(focused()->objectName(), expected.first());

    for (const char* key : {"Tab", "shift+Tab"}) {
        SCOPED_TRACE(key);
        const bool forward = std::string_view(key) == "Tab";
        QStringList stops;
        for (int press = 1; press <= 2 * int(expected.size()); ++press) {
            QWidget* before = focused();
            ASSERT_TRUE(xdotool({"key", key}));
            ASSERT_TRUE(waitUntil([&] { return focused() != before; }))
                << "press " << press << " left the focus on " << before->metaObject()->className();
            QWidget* stop = focused();
            stops << stop->objectName();
            EXPECT_TRUE(stop->isVisible()) << stop->metaObject()->className();
            EXPECT_TRUE(waitUntil([&] { return ringShows(stop); }))
                << "no ring on " << stop->metaObject()->className() << " " << stop->objectName().toStdString();
        }
        QStringList round = expected;
        if (forward)
            round = round.mid(1) + round.mid(0, 1);
        else
            std::reverse(round.begin(), round.end());
        EXPECT_EQ(stops, round + round) << stops.join(QStringLiteral(", ")).toStdString();
    }
}

// Opened while the sync folder has not been looked at yet, as just after a start on a busy machine:
// the window opens at the size it keeps once the look has answered, with no note that the sync is
// unavailable shown only to go again.
TEST(PreferencesWindowOnTheDisplay, OpensAtTheSizeItKeepsOnceTheSyncFolderIsLookedAt) {
    TestSupport::WindowManager manager;
    ASSERT_TRUE(manager.isRunning());
    TestSupport::XdgSandbox xdg;
    const QString folder = xdg.path("sync");
    ASSERT_TRUE(QDir().mkpath(folder));
    TestSupport::HungFolder held;
    held.hang();
    Platform::SyncFolderStore::Options options;
    options.beforeFolderAccess = held.hook();
    const auto store = std::make_shared<Platform::SyncFolderStore>(folder, options);
    auto settings = settingsOver(xdg.path("defaults.ini"), store);
    ASSERT_TRUE(waitUntil([&] { return held.waiting() == 1; }));

    ASSERT_TRUE(xdotool({"mousemove", "640", "400"}));
    QWidget* window = Dialcove::showPreferencesWindow(*settings);
    const auto framed = [&] { return window->frameGeometry().top() < window->geometry().top(); };
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->isActiveWindow() && framed(); }));
    syncWithX();
    auto* view = window->findChild<Dialcove::ContactsPreferencesView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(store->hasLookedAtFolder());
    EXPECT_TRUE(view->syncNote()->isHidden()) << "the sync note shows before the folder is looked at";
    const QSize shown = window->size();

    held.release();
    ASSERT_TRUE(TestSupport::settle(*store));
    syncWithX();
    EXPECT_TRUE(store->hasLookedAtFolder());
    EXPECT_FALSE(settings->syncUnavailable());
    EXPECT_TRUE(view->syncNote()->isHidden());
    EXPECT_EQ(window->size(), shown) << "shown " << shown.width() << "x" << shown.height() << ", now "
                                     << window->width() << "x" << window->height();
}

// The country menu opens under its button, or above it where the screen has no room below, never
// over it and never past the screen's edge; choosing any country leaves the window as it was, a
// longer name included.
TEST(PreferencesWindowOnTheDisplay, TheCountryMenuOpensBesideItsButtonAndTheWindowKeepsItsSize) {
    TestSupport::WindowManager manager;
    ASSERT_TRUE(manager.isRunning());
    TestSupport::XdgSandbox xdg;
    const QString folder = xdg.path("sync");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto store = std::make_shared<Platform::SyncFolderStore>(folder);
    auto settings = settingsOver(xdg.path("defaults.ini"), store);
    // The folder looked at and its account taken in first: the window's size is the one it keeps.
    ASSERT_TRUE(TestSupport::settle(*store));
    ASSERT_FALSE(settings->syncUnavailable());
    ASSERT_TRUE(xdotool({"mousemove", "640", "400"}));
    QWidget* window = Dialcove::showPreferencesWindow(*settings);
    const auto framed = [&] { return window->frameGeometry().top() < window->geometry().top(); };
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->isActiveWindow() && framed(); }));
    syncWithX();
    auto* menu =
        window->findChild<MurvelUI::PreferencesChoiceMenu*>(QStringLiteral("preferences.countryCode"));
    ASSERT_NE(menu, nullptr);
    const QSize size = window->size();
    const int trailing = menu->geometry().right();
    const QRect screen = window->screen()->availableGeometry();

    // Opens the menu from the keyboard and checks where it shows: under the button where it fits
    // there, else above it. `above` tells which.
    const auto openAndCheck = [&](bool& above) {
        menu->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(xdotool({"key", "space"}));
        ASSERT_TRUE(waitUntil([&] { return menu->openMenu() && menu->openMenu()->isVisible(); }));
        syncWithX();
        const QRect button(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        const QRect popup = menu->openMenu()->geometry();
        EXPECT_FALSE(popup.intersects(button)) << "button " << button.top() << ".." << button.bottom()
                                               << ", menu " << popup.top() << ".." << popup.bottom();
        EXPECT_TRUE(screen.contains(popup));
        EXPECT_EQ(popup.left(), button.left());
        above = popup.bottom() < button.top();
        EXPECT_EQ(above, button.bottom() + MurvelUI::ChoiceMenu::gap + popup.height() > screen.bottom())
            << "under the button where it fits";
        EXPECT_EQ(window->size(), size) << "opened";
    };

    const auto& plans = DialcoveCore::allPhonePlans;
    for (std::size_t index = 0; index < plans.size(); ++index) {
        SCOPED_TRACE(index);
        bool above = true;
        openAndCheck(above);
        QStringList keys{QStringLiteral("key")};
        for (std::size_t down = 0; down <= index; ++down)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        ASSERT_TRUE(xdotool(keys));
        ASSERT_TRUE(waitUntil([&] { return settings->values().phonePlan == plans[index]; }));
        ASSERT_TRUE(waitUntil([&] { return !menu->openMenu(); }));
        syncWithX();
        EXPECT_EQ(window->size(), size) << menu->text().toStdString();
        EXPECT_EQ(menu->geometry().right(), trailing) << "at the row's trailing edge";
    }

    // Moved down to the screen's bottom edge, the window leaves the menu no room below its button.
    const QRect frame = window->frameGeometry();
    window->move(frame.left(), screen.bottom() + 1 - frame.height());
    ASSERT_TRUE(waitUntil([&] { return window->frameGeometry().bottom() == screen.bottom(); }))
        << window->frameGeometry().bottom();
    syncWithX();
    bool above = false;
    openAndCheck(above);
    EXPECT_TRUE(above);
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !menu->openMenu(); }));
}

} // namespace
