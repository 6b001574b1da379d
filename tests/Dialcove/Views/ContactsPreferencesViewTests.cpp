/*
 * Tests the contacts preferences view against real settings, built over sync folder stores inside
 * a temporary XDG sandbox. A Machine pairs a defaults file, a SyncFolderStore with no debounce or
 * rescan delay, and ContactSettings whose region source answers "DE". Two Machines over the same
 * shared folder stand for two installations, and syncedUntil lets each one's changes reach the
 * other. show lays a view out offscreen at 560 wide. The last tests leave the Machines and use the
 * process-wide configured folder through SyncFolderStore's static functions, as the app does.
 */
#include "Dialcove/Services/ContactSettings.hpp"
#include "Dialcove/Shell/AppWindows.hpp"
#include "Dialcove/Shell/LinuxStrings.hpp"
#include "Dialcove/Views/ContactsPreferencesView.hpp"
#include "DialcoveCore/Shortcut.hpp"
#include "MurvelPreferences/PreferenceSync.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelTypeSize.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Preferences/PreferencesChoiceMenu.hpp"
#include "MurvelUI/Preferences/PreferencesGroup.hpp"
#include "MurvelUI/Preferences/PreferencesRow.hpp"
#include "MurvelUI/Preferences/PreferencesToggleRow.hpp"
#include "MurvelUI/Windows/FixedWindow.hpp"
#include "MurvelUI/Windows/FixedWindowContent.hpp"
#include "Platform/Installation/AutostartEntry.hpp"
#include "Platform/Desktop/SyncFolderChoice.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/SyncFolderSettle.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using Dialcove::ContactSettings;
using Dialcove::ContactsPreferencesView;
using DialcoveCore::PhonePlan;
using MurvelPreferences::PreferenceSync;
using Platform::SyncFolderStore;
using Platform::UserDefaults;

namespace {

// Zero debounce and zero rescan interval let store changes be handled at the next event pass, so
// the waits below stay short; every other option keeps its default.
SyncFolderStore::Options quickly() {
    SyncFolderStore::Options options;
    options.debounce = std::chrono::milliseconds(0);
    options.rescanInterval = std::chrono::milliseconds(0);
    return options;
}

// One installation over a sync folder: its defaults, its view of the folder and its settings.
struct Machine {
    // The region source always answers "DE", which is why a fresh view shows "Germany (+49)".
    // Members are built in declaration order, so defaults and store exist before settings takes
    // them.
    Machine(const QString& defaultsPath, std::optional<QString> folder)
        : defaults(std::make_shared<UserDefaults>(defaultsPath)),
          store(std::make_shared<SyncFolderStore>(std::move(folder), quickly())),
          settings(defaults, std::nullopt,
                   ContactSettings::Sources{store, [] { return std::optional<std::string>("DE"); }}) {
        // Waits for the store's first scan so each test starts from a settled folder; a failure is
        // reported without stopping construction.
        EXPECT_TRUE(TestSupport::settle(*store));
    }

    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<SyncFolderStore> store;
    ContactSettings settings;
};

// The rows of a group that show, in order.
QList<QWidget*> visibleRows(const MurvelUI::PreferencesGroup* group) {
    QList<QWidget*> rows;
    // Only direct children that are also items of the card's layout count, so widgets parented to
    // the card but kept out of its layout are skipped. isHidden reads the widget's own flag, so
    // this works before the view is shown.
    for (QWidget* child : group->card()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden() && group->card()->layout()->indexOf(child) >= 0)
            rows.append(child);
    return rows;
}

class ContactsPreferencesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sandbox must exist before any path is taken from it, and the shared folder is made
        // here so that Machines pointing at it see a reachable folder.
        ASSERT_TRUE(xdg.isValid());
        ASSERT_TRUE(QDir().mkpath(shared));
        // Installs the Linux wording, which the texts and key names compared below are written in.
        Dialcove::LinuxStrings::install();
    }

    void show(ContactsPreferencesView& view) {
        // Lets the view be shown and laid out without a visible window.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        // Sizing to heightForWidth at 560 gives the whole form room, so no row is clipped or
        // squeezed before the checks.
        view.resize(560, view.heightForWidth(560));
        view.show();
        // Runs pending layout and show events so sizes and visibility are final.
        TestSupport::drainEvents();
    }

    // On every poll, each listed store is synchronized before the condition is checked, so writes
    // from one machine can land in the other. Returns waitUntil's result, false if the condition
    // never holds.
    bool syncedUntil(std::initializer_list<Machine*> machines, const std::function<bool()>& condition) {
        return TestSupport::waitUntil([&] {
            for (Machine* machine : machines)
                machine->store->synchronize();
            return condition();
        });
    }

    TestSupport::XdgSandbox xdg;
    // Declared after xdg, so it is initialised from a sandbox that already exists.
    const QString shared = xdg.path("shared");
};

TEST_F(ContactsPreferencesViewTest, TheSyncNoteComesAndGoesWithTheSync) {
    // The Machine's folder is the shared one made in SetUp, so sync is available from the start.
    Machine here(xdg.path("here.ini"), shared);
    ASSERT_FALSE(here.settings.syncUnavailable());
    // A chooser callback is passed, which makes the choose-folder button looked up below exist.
    ContactsPreferencesView view(here.settings, false, [](QWidget*) {});
    show(view);
    // With sync available the general group shows two rows and no note.
    EXPECT_EQ(visibleRows(view.generalGroup()).size(), 2);
    EXPECT_TRUE(view.syncNote()->isHidden());
    // Kept to prove the note adds height once it shows.
    const int heightWithout = view.heightForWidth(560);

    // Taking the folder away must make the settings report sync as unavailable, and the view
    // follows without being rebuilt.
    here.store->setFolder(std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return here.settings.syncUnavailable(); }));
    EXPECT_EQ(visibleRows(view.generalGroup()).size(), 3);
    EXPECT_EQ(visibleRows(view.generalGroup()).last(), view.syncNote());
    EXPECT_GT(view.heightForWidth(560), heightWithout);
    auto* note = view.findChild<QWidget*>(QStringLiteral("preferences.syncNote"));
    ASSERT_EQ(note, view.syncNote());
    EXPECT_NE(note->findChild<MurvelUI::MurvelText*>(), nullptr);
    EXPECT_EQ(note->findChild<MurvelUI::MurvelText*>()->text(),
              QStringLiteral(
                  "No sync folder is set or it cannot be reached. Your settings stay on this computer."));
    EXPECT_NE(view.findChild<MurvelUI::MurvelButton*>(QStringLiteral("preferences.chooseSyncFolder")),
              nullptr);

    // Giving the folder back hides the note again and returns the group to two rows.
    here.store->setFolder(shared);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !here.settings.syncUnavailable(); }));
    EXPECT_TRUE(view.syncNote()->isHidden());
    EXPECT_EQ(visibleRows(view.generalGroup()).size(), 2);
}

TEST_F(ContactsPreferencesViewTest, ShowsTheShortcutAsLinuxKeyCapsWithTheSearchPanelNote) {
    Machine here(xdg.path("here.ini"), shared);
    // No chooser is passed here; only the shortcut row is checked.
    ContactsPreferencesView view(here.settings, false);
    show(view);
    auto* caps = view.findChild<MurvelUI::KeyCaps*>(QStringLiteral("preferences.shortcutCaps"));
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(caps->keys(), (QStringList{"Ctrl", "Alt", "K"}));
    EXPECT_NE(view.findChild<MurvelUI::MurvelText*>(), nullptr);
    bool noteFound = false;
    for (auto* text : view.findChildren<MurvelUI::MurvelText*>())
        noteFound = noteFound || text->text() == QStringLiteral("Change it in the search panel.");
    EXPECT_TRUE(noteFound);

    // A shortcut changed elsewhere shows at once.
    here.settings.update(DialcoveCore::PreferenceValue::shortcut(*DialcoveCore::Shortcut::make(
        0, DialcoveCore::ShortcutModifiers::command | DialcoveCore::ShortcutModifiers::shift, "A")));
    // command with shift is shown as Shift then Super, and the caps update without the view being
    // rebuilt.
    EXPECT_EQ(caps->keys(), (QStringList{"Shift", "Super", "A"}));
}

TEST_F(ContactsPreferencesViewTest, AChosenCountryCodeIsUpdatedAndThenSynced) {
    Machine here(xdg.path("here.ini"), shared);
    // A second installation over the same folder, used to read what here writes.
    Machine there(xdg.path("there.ini"), shared);
    ContactsPreferencesView view(here.settings, false);
    show(view);
    auto* menu = view.findChild<MurvelUI::PreferencesChoiceMenu*>(QStringLiteral("preferences.countryCode"));
    ASSERT_NE(menu, nullptr);
    // The initial "Germany (+49)" comes from the "DE" region source in Machine.
    EXPECT_EQ(menu->text(), QStringLiteral("Germany (+49)"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(menu)->text(QAccessible::Name),
              QStringLiteral("Country code"));

    int changes = 0;
    // Counts change callbacks; at least one is expected, since one choice may notify more than
    // once.
    here.settings.setOnChange([&changes] { ++changes; });
    menu->openChoices();
    ASSERT_NE(menu->openMenu(), nullptr);
    // The last action is "Other", the ninth entry in the order checked by
    // ListsTheNinePlansInOrderWhateverTheLocale.
    menu->openMenu()->actions().last()->trigger();
    EXPECT_EQ(here.settings.values().phonePlan, PhonePlan::other);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(menu->text(), QStringLiteral("Other: only numbers with +"));
    // Stored as a synced record that the other machine reads.
    ASSERT_TRUE(
        syncedUntil({&here, &there}, [&] { return there.settings.values().phonePlan == PhonePlan::other; }));

    // Without a sync the choice only updates the settings.
    ContactSettings memoryOnly(
        nullptr,
        DialcoveCore::ContactPreferences{true, PhonePlan::spain, DialcoveCore::Shortcut::defaultShortcut()});
    ContactsPreferencesView bare(memoryOnly, false);
    show(bare);
    bare.countryCodeMenu()->openChoices();
    // Index 3 is Mexico in the listed order: Brazil 0, United States / Canada 1, Portugal 2,
    // Mexico 3.
    bare.countryCodeMenu()->openMenu()->actions()[3]->trigger();
    EXPECT_EQ(memoryOnly.values().phonePlan, PhonePlan::mexico);
}

TEST_F(ContactsPreferencesViewTest, AChangeFromAnotherMachineMovesTheMenuAndIsNotWrittenBack) {
    Machine here(xdg.path("here.ini"), shared);
    Machine there(xdg.path("there.ini"), shared);
    ContactsPreferencesView view(here.settings, false);
    show(view);
    // A remote change must move the menu without emitting selectionChosen; a nonzero count would
    // mean the menu treated it as a user choice.
    QSignalSpy chosen(view.countryCodeMenu(), &MurvelUI::ChoiceMenu::selectionChosen);

    // Writes Austria straight into the other machine's synced record, not through its view.
    there.settings.sync()->set(PhonePlan::austria, QStringLiteral("phonePlan"));
    ASSERT_TRUE(
        syncedUntil({&here, &there}, [&] { return here.settings.values().phonePlan == PhonePlan::austria; }));
    EXPECT_EQ(view.countryCodeMenu()->text(), QStringLiteral("Austria (+43)"));
    const QDir folder(shared);
    // Each file in the shared folder is recorded by name, modification time and size, so any
    // rewrite shows up as a difference.
    QStringList before;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files))
        before << file.fileName() + QLatin1Char(':') +
                      QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':') +
                      QString::number(file.size());
    // Both stores are synchronized again and events drained, so a write-back caused by the shown
    // value would land before the second snapshot.
    TestSupport::drainEvents();
    here.store->synchronize();
    there.store->synchronize();
    TestSupport::drainEvents();
    QStringList after;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files))
        after << file.fileName() + QLatin1Char(':') +
                     QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':') +
                     QString::number(file.size());
    EXPECT_EQ(after, before) << "the shown value wrote no new record";
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(ContactsPreferencesViewTest, ListsTheNinePlansInOrderWhateverTheLocale) {
    // A default QLocale is a copy of the current default, restored below before the checks so a
    // failure leaves no German locale for later tests.
    const QLocale saved;
    // The menu is opened under German to prove its entries stay in English and in the same order.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    Machine here(xdg.path("here.ini"), shared);
    ContactsPreferencesView view(here.settings, false);
    show(view);
    view.countryCodeMenu()->openChoices();
    QStringList entries;
    for (QAction* action : view.countryCodeMenu()->openMenu()->actions())
        entries << action->text();
    // Closed before comparing so no menu stays open after the test.
    view.countryCodeMenu()->openMenu()->close();
    QLocale::setDefault(saved);
    EXPECT_EQ(entries, (QStringList{"Brazil (+55)", "United States / Canada (+1)", "Portugal (+351)",
                                    "Mexico (+52)", "Spain (+34)", "Germany (+49)", "Austria (+43)",
                                    "Switzerland (+41)", "Other: only numbers with +"}));
}

// In the preferences window, opening the country menu or choosing any country (the longest names
// included) leaves the window's size as it was, and the menu inside the window, at the usual and the
// largest text size.
TEST_F(ContactsPreferencesViewTest, ChoosingAnyCountryKeepsTheWindowsSize) {
    Machine here(xdg.path("here.ini"), shared);
    // Each text size gets a fresh window and view; only the Machine's settings carry over from one
    // size to the next.
    for (const MurvelUI::MurvelTypeSize size : {MurvelUI::MurvelTypeSize::large,
                                                MurvelUI::MurvelTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        MurvelUI::FixedWindow window(true, true, true);
        ContactsPreferencesView* view = nullptr;
        // The factory runs inside makeWindow; view is captured so the test can reach the created
        // view afterwards.
        QWidget* native = window.makeWindow(QStringLiteral("Preferences"), 560, {}, [&] {
            view = new ContactsPreferencesView(here.settings, true);
            return view;
        });
        // The type size is set before the first show, so the recorded size is already the one for
        // this text size.
        MurvelUI::MurvelEnvironment::of(native)->setTypeSize(size);
        window.show(QStringLiteral("Preferences"), 560, {}, {});
        TestSupport::drainEvents();
        // Reference size: neither opening the menu nor choosing a plan may change it.
        const QSize shown = native->size();
        EXPECT_EQ(shown.width(), 560);
        MurvelUI::PreferencesChoiceMenu* menu = view->countryCodeMenu();
        const auto& plans = DialcoveCore::allPhonePlans;
        // Menu actions are indexed by position in allPhonePlans, which relies on the menu listing
        // plans in that same order.
        for (std::size_t index = 0; index < plans.size(); ++index) {
            menu->openChoices();
            TestSupport::drainEvents();
            EXPECT_EQ(native->size(), shown) << "opened";
            menu->openMenu()->actions().at(qsizetype(index))->trigger();
            TestSupport::drainEvents();
            SCOPED_TRACE(menu->text().toStdString());
            EXPECT_EQ(here.settings.values().phonePlan, plans[index]);
            EXPECT_EQ(native->size(), shown);
            // Inside the form, its title wrapped where the longest names are wider than the row.
            const QRect inView(menu->mapTo(view, QPoint(0, 0)), menu->size());
            EXPECT_TRUE(view->rect().contains(inView)) << inView.left() << " + " << inView.width();
        }
        native->close();
    }
}

// At the largest text size the form is taller than the window: Tab goes from control to control
// (the scrolling area is no stop of its own) and scrolls each into sight.
TEST_F(ContactsPreferencesViewTest, TabScrollsEachControlIntoSightAtTheLargestTextSize) {
    // No folder, so the sync note and its choose button show and join the tab order below.
    Machine here(xdg.path("here.ini"), std::nullopt);
    MurvelUI::FixedWindow window(true, true, true);
    ContactsPreferencesView* view = nullptr;
    QWidget* native = window.makeWindow(QStringLiteral("Preferences"), 560, {}, [&] {
        // A chooser is passed so the choose-folder button exists as a tab stop.
        view = new ContactsPreferencesView(here.settings, true, [](QWidget*) {});
        return view;
    });
    MurvelUI::MurvelEnvironment::of(native)->setTypeSize(MurvelUI::MurvelTypeSize::accessibility5);
    window.show(QStringLiteral("Preferences"), 560, {}, {});
    TestSupport::drainEvents();
    QScrollArea* area = window.windowContent()->scrollArea();
    // Precondition: if the form fit in the viewport, scrolling into sight would prove nothing.
    ASSERT_GT(view->height(), area->viewport()->height()) << "the form scrolls";
    // The scroll area takes no focus, so Tab never stops on it.
    EXPECT_EQ(area->focusPolicy(), Qt::NoFocus);

    QWidget* first = view->loginRow()->toggle();
    first->setFocus(Qt::TabFocusReason);
    // Expected focus order after the login toggle: the choose-folder button, the country menu,
    // then back round to the toggle.
    const QList<QWidget*> expected{view->chooseSyncFolderButton(), view->countryCodeMenu(), first};
    for (QWidget* next : expected) {
        SCOPED_TRACE(next->objectName().toStdString());
        // Tab is sent to whichever widget holds focus now, so each step follows the previous one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next);
        // The control's rectangle is taken in viewport coordinates; a rectangle inside the
        // viewport means the area scrolled to it.
        const QRect shown(next->mapTo(area->viewport(), QPoint(0, 0)), next->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << shown.top() << ".." << shown.bottom() << " in " << area->viewport()->height();
    }
    native->close();
}

TEST_F(ContactsPreferencesViewTest, SnapshotModeLeavesTheLoginItemAlone) {
    // No folder, so the sync note shows in this view too.
    Machine here(xdg.path("here.ini"), std::nullopt);
    // Snapshot mode is on, and neither a chooser nor a login item is passed.
    ContactsPreferencesView view(here.settings, true);
    show(view);
    QSignalSpy flipped(&view, &ContactsPreferencesView::snapshotOpenAtLoginChanged);
    auto* toggle = view.findChild<MurvelUI::MurvelSwitch*>(QStringLiteral("preferences.loginSwitch"));
    ASSERT_NE(toggle, nullptr);
    // The snapshot login state starts off and is held by the view itself.
    EXPECT_FALSE(view.snapshotOpenAtLogin());
    toggle->click();
    EXPECT_TRUE(view.snapshotOpenAtLogin());
    EXPECT_EQ(flipped.count(), 1);
    // Toggling in snapshot mode writes no autostart entry for the running application and makes no
    // autostart directory.
    EXPECT_FALSE(QFileInfo::exists(Platform::AutostartEntry::forRunningApplication().filePath()));
    EXPECT_FALSE(QDir(xdg.path("config/autostart")).exists());
    // No way to choose a folder: the note stands alone.
    EXPECT_FALSE(view.syncNote()->isHidden());
    EXPECT_EQ(view.findChild<MurvelUI::MurvelButton*>(QStringLiteral("preferences.chooseSyncFolder")),
              nullptr);
}

TEST_F(ContactsPreferencesViewTest, TheLiveLoginSwitchFollowsTheLoginItem) {
    // A login item with its own autostart entry, so the click below writes that entry's file
    // instead of one for the running application.
    MurvelUI::LoginItem item(Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove"),
                                                      QStringLiteral("Dialcove"),
                                                      QStringLiteral("/opt/dialcove")));
    Machine here(xdg.path("here.ini"), shared);
    // Snapshot mode off, no chooser, and the login item to follow.
    ContactsPreferencesView view(here.settings, false, {}, &item);
    show(view);
    view.loginRow()->toggle()->click();
    EXPECT_TRUE(item.enabled());
    EXPECT_TRUE(view.loginRow()->isOn());
    // Turning the switch on must enable the item, keep the row on and create the entry's file.
    EXPECT_TRUE(QFileInfo::exists(item.entry().filePath()));
}

// Over the process's own sync folder, as the app runs: a chosen folder makes the note go.
TEST_F(ContactsPreferencesViewTest, ChoosingASyncFolderMakesTheNoteGoAndBadChoicesChangeNothing) {
    // The store source is empty; the later checks read SyncFolderStore::configuredFolder and
    // standard(), the process-wide folder.
    ContactSettings settings(std::make_shared<UserDefaults>(xdg.path("defaults.ini")), std::nullopt,
                             ContactSettings::Sources{{}, [] { return std::optional<std::string>("DE"); }});
    // Precondition: the sandbox starts with no configured folder.
    ASSERT_TRUE(settings.syncUnavailable());
    QString answer;
    int asked = 0;
    ContactsPreferencesView view(settings, false, [&](QWidget* parent) {
        // Platform::chooseSyncFolder runs with a picker that counts its calls and returns answer
        // instead of showing a dialog.
        Platform::chooseSyncFolder(parent, [&](QWidget*, const QString&) {
            ++asked;
            return answer;
        });
    });
    show(view);
    auto* button = view.findChild<MurvelUI::MurvelButton*>(QStringLiteral("preferences.chooseSyncFolder"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Choose Sync Folder\u2026"));

    // A file, a folder that has gone, and a cancel: the note stays and nothing is kept.
    ASSERT_TRUE(xdg.write("a-file", "not a folder"));
    // A folder made and removed at once, so its path names nothing.
    const QString gone = xdg.path("gone");
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir(gone).removeRecursively());
    // A plain file, a vanished folder and an empty answer (a cancel) must each leave the note
    // shown and no folder configured.
    for (const QString& bad : {xdg.path("a-file"), gone, QString()}) {
        answer = bad;
        button->click();
        TestSupport::drainEvents();
        EXPECT_FALSE(view.syncNote()->isHidden()) << bad.toStdString();
        EXPECT_FALSE(SyncFolderStore::configuredFolder().has_value());
    }
    // The picker ran on all three clicks, so each bad answer was refused after it was given.
    EXPECT_EQ(asked, 3);

    answer = shared;
    button->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.syncNote()->isHidden(); }));
    // The configured folder is stored as a cleaned path.
    EXPECT_EQ(SyncFolderStore::configuredFolder(), QDir::cleanPath(shared));
    EXPECT_FALSE(settings.syncUnavailable());

    // The folder goes away later: the note comes back and the settings keep their values.
    settings.update(DialcoveCore::PreferenceValue::phonePlan(PhonePlan::spain));
    settings.sync()->set(PhonePlan::spain, QStringLiteral("phonePlan"));
    ASSERT_TRUE(QDir(shared).removeRecursively());
    // The standard store is synchronized so it notices the removed folder.
    SyncFolderStore::standard()->synchronize();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view.syncNote()->isHidden(); }));
    EXPECT_EQ(settings.values().phonePlan, PhonePlan::spain);
}

// A chosen folder can be mended: its row shows the path, "Change…" picks another and "Stop
// Syncing" forgets it, after which the note offers a folder again.
TEST_F(ContactsPreferencesViewTest, AChosenSyncFolderCanBeChangedOrStopped) {
    // The folder is configured before the settings are built, so they start synced and the folder
    // row shows.
    SyncFolderStore::setConfiguredFolder(shared);
    ContactSettings settings(std::make_shared<UserDefaults>(xdg.path("defaults.ini")), std::nullopt,
                             ContactSettings::Sources{{}, [] { return std::optional<std::string>("DE"); }});
    const QString other = xdg.path("other");
    ASSERT_TRUE(QDir().mkpath(other));
    ContactsPreferencesView view(settings, false, [&](QWidget* parent) {
        // Every pick answers the other folder.
        Platform::chooseSyncFolder(parent, [&](QWidget*, const QString&) { return other; });
    });
    // Gives the view a reader of the configured folder and a way to clear it, which Stop Syncing
    // uses.
    view.setSyncFolderPlace(
        {&SyncFolderStore::configuredFolder, [] { SyncFolderStore::setConfiguredFolder(std::nullopt); }});
    show(view);
    MurvelUI::PreferencesRow* row = view.syncFolderRow();
    ASSERT_FALSE(row->isHidden());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.syncNote()->isHidden(); }));
    EXPECT_EQ(row->titleView()->text(), "Sync folder");
    EXPECT_EQ(row->noteView()->text(), QDir::cleanPath(shared));

    // Change picks the other folder, and the row's note follows it.
    view.findChild<MurvelUI::MurvelButton*>(QStringLiteral("preferences.changeSyncFolder"))->click();
    TestSupport::drainEvents();
    EXPECT_EQ(SyncFolderStore::configuredFolder(), QDir::cleanPath(other));
    EXPECT_EQ(row->noteView()->text(), QDir::cleanPath(other));

    // The chosen folder cannot be reached: the note says so, and its row alone offers another.
    auto* choose = view.findChild<MurvelUI::MurvelButton*>(QStringLiteral("preferences.chooseSyncFolder"));
    ASSERT_NE(choose, nullptr);
    // Removing the chosen folder makes it unreachable while it stays configured.
    ASSERT_TRUE(QDir(other).removeRecursively());
    SyncFolderStore::standard()->synchronize();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view.syncNote()->isHidden(); }));
    EXPECT_FALSE(row->isHidden());
    // While a folder is configured but unreachable, the note's own choose button stays hidden and
    // the folder row's Change button offers another.
    EXPECT_TRUE(choose->isHidden());
    EXPECT_FALSE(view.findChild<MurvelUI::MurvelButton*>(QStringLiteral("preferences.changeSyncFolder"))->isHidden());

    // Stop Syncing clears the configured folder, hides the row and lets the note offer a folder
    // again.
    view.findChild<MurvelUI::MurvelButton*>(QStringLiteral("preferences.stopSyncing"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settings.syncUnavailable(); }));
    EXPECT_FALSE(SyncFolderStore::configuredFolder().has_value());
    EXPECT_TRUE(row->isHidden());
    EXPECT_FALSE(view.syncNote()->isHidden());
    EXPECT_FALSE(choose->isHidden());
}

} // namespace
