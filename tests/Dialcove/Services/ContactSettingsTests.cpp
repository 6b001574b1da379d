/*
 * Tests ContactSettings: the three preferences it reads from a UserDefaults file and a
 * PreferenceSync over a sync folder, how each falls back to a default that depends on the region,
 * how updates notify, and how the sync-unavailable flag follows the folder. A Machine stands for
 * one installation with its own defaults file and SyncFolderStore; several machines over one
 * folder act as one account seen from two places. Tests write through separate PreferenceSync
 * objects, run the stores' rescans by hand with syncedUntil, and read the settings' values and
 * signals. HungFolder blocks folder access to show that the panel keeps working while the folder
 * stalls.
 */
#include "Dialcove/Services/ContactSettings.hpp"
#include "MurvelPreferences/PreferenceSync.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/Settings/SyncFolderFileNames.hpp"
#include "tests/Dialcove/Support/PanelGraph.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/HungFolder.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/QtPrinters.hpp"
#include "tests/support/SyncFolderSettle.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using Dialcove::ContactSettings;
using DialcoveCore::ContactPreferences;
using DialcoveCore::PhonePlan;
using DialcoveCore::PreferenceValue;
using DialcoveCore::Shortcut;
using MurvelPreferences::PreferenceSync;
using Platform::SyncFolderStore;
using Platform::UserDefaults;

namespace {

// The keys each PreferenceSync here is built with; they match the names the tests write.
const QSet<QString> syncedKeys = {"enabled", "phonePlan", "shortcut"};

// Zero debounce and rescan interval, so the store does not wait before writing or rescanning.
SyncFolderStore::Options quickly() {
    SyncFolderStore::Options options;
    options.debounce = std::chrono::milliseconds(0);
    options.rescanInterval = std::chrono::milliseconds(0);
    return options;
}

Shortcut controlShiftA() {
    return *Shortcut::make(
        0, DialcoveCore::ShortcutModifiers::control | DialcoveCore::ShortcutModifiers::shift, "A");
}

// Wraps a fixed region code as the provider ContactSettings asks for the locale; an empty optional
// stands for no region.
ContactSettings::RegionProvider region(std::optional<std::string> code) {
    return [code] { return code; };
}

// One installation: its own defaults file and its own view of a sync folder.
struct Machine {
    Machine(const QString& defaultsPath, std::optional<QString> folder,
            SyncFolderStore::Options options = quickly())
        : defaults(std::make_shared<UserDefaults>(defaultsPath)),
          store(std::make_shared<SyncFolderStore>(std::move(folder), std::move(options))) {
        // Each machine waits for its store's first look at the folder, so tests start from a
        // settled store.
        EXPECT_TRUE(TestSupport::settle(*store));
    }

    // A sync of its own, as another part of the program or an older version would write through.
    std::unique_ptr<PreferenceSync> sync() const {
        return std::make_unique<PreferenceSync>(defaults, syncedKeys, store);
    }

    // Settings built with no preset values and DE as the default region; every onChange run is
    // counted in changes.
    std::unique_ptr<ContactSettings> settings(std::optional<std::string> code = "DE") {
        auto settings = std::make_unique<ContactSettings>(
            defaults, std::nullopt, ContactSettings::Sources{store, region(std::move(code))});
        settings->setOnChange([this] { ++changes; });
        return settings;
    }

    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<SyncFolderStore> store;
    int changes = 0;
};

class ContactSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xdg.isValid());
        ASSERT_TRUE(QDir().mkpath(shared));
    }

    // Runs both folders' rescans until `condition` holds.
    static bool syncedUntil(std::initializer_list<Machine*> machines,
                            const std::function<bool()>& condition) {
        // Synchronizes every machine's store on each poll instead of relying on the stores' own
        // rescans, and stops once condition holds or waitUntil gives up.
        return TestSupport::waitUntil([&] {
            for (Machine* machine : machines)
                machine->store->synchronize();
            return condition();
        });
    }

    TestSupport::XdgSandbox xdg;
    // The sync folder that most machines share; SetUp creates it inside the sandbox.
    const QString shared = xdg.path("shared");
};

} // namespace

TEST_F(ContactSettingsTest, NothingStoredGivesTheDefaultsWithTheLocalesPlan) {
    const struct {
        std::optional<std::string> region;
        PhonePlan plan;
    } cases[] = {{"DE", PhonePlan::germany},
                 {"br", PhonePlan::brazil},
                 {"FR", PhonePlan::other},
                 {{}, PhonePlan::other}};
    // The plan comes from the region: DE and br (matched in either case) give their own plans,
    // while an unknown region or none gives other. The second check shows the same defaults with
    // no defaults file and no store.
    for (const auto& c : cases) {
        const ContactPreferences expected{true, c.plan, Shortcut::defaultShortcut()};
        // Each case uses its own defaults file, named after the region, so each starts with
        // nothing stored.
        Machine machine(xdg.path(QString("m-%1.ini").arg(c.region.value_or("none").c_str())), shared);
        EXPECT_EQ(machine.settings(c.region)->values(), expected);
        EXPECT_EQ(ContactSettings(nullptr, std::nullopt, {nullptr, region(c.region)}).values(), expected);
    }
}

TEST_F(ContactSettingsTest, StoredValuesWinAndEachForeignValueFallsBackAlone) {
    const ContactPreferences stored{false, PhonePlan::portugal, controlShiftA()};
    // Writes all three values through a separate sync, as another writer would.
    const auto seed = [&](Machine& machine) {
        const auto sync = machine.sync();
        sync->set(false, "enabled");
        sync->set(PhonePlan::portugal, "phonePlan");
        sync->set(controlShiftA().encoded(), "shortcut");
    };
    Machine clean(xdg.path("clean.ini"), shared);
    seed(clean);
    EXPECT_EQ(clean.settings("DE")->values(), stored);

    using Json = nlohmann::json;
    const struct {
        const char* name;
        const char* key;
        std::optional<Json> json; // none: the record itself is unreadable
        ContactPreferences expected;
    } cases[] = {
        {"enabled as text", "enabled", Json("false"), {true, PhonePlan::portugal, controlShiftA()}},
        {"enabled as a number", "enabled", Json(0), {true, PhonePlan::portugal, controlShiftA()}},
        {"enabled as null", "enabled", Json(nullptr), {true, PhonePlan::portugal, controlShiftA()}},
        {"a plan in another case", "phonePlan", Json("Spain"), {false, PhonePlan::germany, controlShiftA()}},
        {"a plan as its number", "phonePlan", Json(4), {false, PhonePlan::germany, controlShiftA()}},
        {"a plan in a list",
         "phonePlan",
         Json::array({"spain"}),
         {false, PhonePlan::germany, controlShiftA()}},
        {"a plan of a later version",
         "phonePlan",
         Json("japan"),
         {false, PhonePlan::germany, controlShiftA()}},
        {"a shortcut of a later version",
         "shortcut",
         Json::parse(R"({"version":2,"keyCode":40,"modifiers":1,"keyLabel":"K"})"),
         {false, PhonePlan::portugal, Shortcut::defaultShortcut()}},
        {"a shortcut out of range",
         "shortcut",
         Json::parse(R"({"version":1,"keyCode":4294967336,"modifiers":5,"keyLabel":"K"})"),
         {false, PhonePlan::portugal, Shortcut::defaultShortcut()}},
        {"a shortcut as text",
         "shortcut",
         Json("ctrl+alt+k"),
         {false, PhonePlan::portugal, Shortcut::defaultShortcut()}},
        {"an unreadable plan record",
         "phonePlan",
         std::nullopt,
         {false, PhonePlan::germany, controlShiftA()}},
    };
    // Each case gets its own defaults file and folder, then overwrites just one key, so only that
    // value may fall back. enabled falls back to true, the plan to germany for the DE region, and
    // the shortcut to the default.
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        Machine machine(xdg.path(QString("m%1.ini").arg(n)), xdg.path(QString("folder%1").arg(n)));
        seed(machine);
        if (c.json)
            machine.sync()->set(*c.json, c.key);
        else
            machine.defaults->setData(PreferenceSync::recordPrefix + c.key, "{not a record");
        std::unique_ptr<ContactSettings> settings;
        // A malformed value must not throw out of the constructor.
        ASSERT_NO_THROW(settings = machine.settings("DE")) << c.name;
        EXPECT_EQ(settings->values(), c.expected) << c.name;
        EXPECT_EQ(machine.changes, 0) << c.name; // set before onChange was
    }
}

TEST_F(ContactSettingsTest, UpdateChangesMemoryAndRunsOnChangeWithoutStoring) {
    Machine machine(xdg.path("m.ini"), shared);
    const auto settings = machine.settings();
    int valuesChanged = 0;
    QObject::connect(settings.get(), &ContactSettings::valuesChanged, [&] { ++valuesChanged; });

    // Trace: this update changes enabled and brings both counters to one. The repeat leaves
    // valuesChanged at one but brings onChange to two, and mexico makes three and two.
    settings->update(PreferenceValue::enabled(false));
    EXPECT_FALSE(settings->values().enabled);
    EXPECT_EQ(machine.changes, 1);
    EXPECT_EQ(valuesChanged, 1);
    // update keeps the value in memory only; nothing reaches the sync's enabled key.
    EXPECT_EQ(settings->sync()->value<bool>("enabled"), std::nullopt);

    settings->update(PreferenceValue::enabled(false)); // the same value: no notification, onChange still runs
    settings->update(PreferenceValue::phonePlan(PhonePlan::mexico));
    EXPECT_EQ(settings->values(),
              (ContactPreferences{false, PhonePlan::mexico, Shortcut::defaultShortcut()}));
    EXPECT_EQ(machine.changes, 3);
    EXPECT_EQ(valuesChanged, 2);

    // setValues emits valuesChanged but does not run onChange.
    settings->setValues({true, PhonePlan::spain, controlShiftA()}); // memory only
    EXPECT_EQ(machine.changes, 3);
    EXPECT_EQ(valuesChanged, 3);
}

TEST_F(ContactSettingsTest, WithoutDefaultsTheSettingsLiveInMemory) {
    const ContactPreferences fixed{false, PhonePlan::switzerland, controlShiftA()};
    ContactSettings settings(nullptr, fixed);
    int changes = 0;
    settings.setOnChange([&] { ++changes; });
    // Without a defaults file, reload and startSync have nothing to read or watch: there is no
    // sync, the preset values stay and onChange has not run.
    settings.reload();
    settings.startSync();
    EXPECT_EQ(settings.sync(), nullptr);
    EXPECT_EQ(settings.values(), fixed);
    EXPECT_EQ(changes, 0);
    // update still works in memory and runs onChange.
    settings.update(PreferenceValue::enabled(true));
    EXPECT_TRUE(settings.values().enabled);
    EXPECT_EQ(changes, 1);
}

TEST_F(ContactSettingsTest, AChangeMadeOnAnotherMachineReachesTheSettings) {
    // Two machines over the same folder; what there writes reaches here only after both stores
    // synchronize.
    Machine here(xdg.path("here.ini"), shared);
    Machine there(xdg.path("there.ini"), shared);
    const auto settings = here.settings("DE");
    const auto theirs = there.sync();

    theirs->set(PhonePlan::spain, "phonePlan");
    theirs->set(controlShiftA().encoded(), "shortcut");
    ASSERT_TRUE(syncedUntil({&here, &there}, [&] {
        return settings->values() == ContactPreferences{true, PhonePlan::spain, controlShiftA()};
    }));
    EXPECT_GE(here.changes, 2); // once per key that changed
    // Rescans that succeeded leave no sync issue behind.
    EXPECT_FALSE(settings->syncUnavailable());

    // And back: a change stored through the settings' sync reaches the other machine.
    settings->update(PreferenceValue::enabled(false));
    settings->sync()->set(false, "enabled");
    ASSERT_TRUE(syncedUntil({&here, &there}, [&] { return theirs->value<bool>("enabled") == false; }));
    EXPECT_FALSE(settings->values().enabled);
}

TEST_F(ContactSettingsTest, ANewAccountBringsItsOwnValuesAndItsOwnObservers) {
    const QString otherFolder = xdg.path("other");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    // Two folders stand for two accounts, each holding a different plan.
    Machine here(xdg.path("here.ini"), shared);
    Machine elsewhere(xdg.path("elsewhere.ini"), otherFolder);
    elsewhere.sync()->set(PhonePlan::mexico, "phonePlan");
    here.sync()->set(PhonePlan::spain, "phonePlan");
    const auto settings = here.settings("DE");
    ASSERT_EQ(settings->values().phonePlan, PhonePlan::spain);
    MurvelPreferences::PreferenceSync* firstSync = settings->sync();

    // Moving to another folder is moving to another account.
    here.store->setFolder(otherFolder);
    ASSERT_TRUE(
        syncedUntil({&here, &elsewhere}, [&] { return settings->values().phonePlan == PhonePlan::mexico; }));
    EXPECT_NE(settings->sync(), firstSync);
    EXPECT_FALSE(settings->syncUnavailable());

    // The new sync's observers hear the new account; each change reloads once.
    const int changesBefore = here.changes;
    elsewhere.sync()->set(PhonePlan::austria, "phonePlan");
    ASSERT_TRUE(
        syncedUntil({&here, &elsewhere}, [&] { return settings->values().phonePlan == PhonePlan::austria; }));
    // Queued notifications are drained before counting, so a second, late onChange run would be
    // caught.
    TestSupport::drainEvents();
    EXPECT_EQ(here.changes, changesBefore + 1);

    // No folder, no account: the local copies stay and the settings say the sync is unavailable.
    here.store->setFolder(std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settings->syncUnavailable(); }));
    TestSupport::drainEvents();
    EXPECT_EQ(settings->values().phonePlan, PhonePlan::austria);
}

TEST_F(ContactSettingsTest, SyncUnavailableFollowsTheSyncsIssue) {
    SyncFolderStore::Options small = quickly();
    // A 150-byte quota lets the first record fit; the second write goes past it, and the store's
    // issue shows as syncUnavailable.
    small.quota.totalBytes = 150; // room for one record
    Machine machine(xdg.path("m.ini"), shared, small);
    const auto settings = machine.settings();
    int unavailableChanged = 0;
    QObject::connect(settings.get(), &ContactSettings::syncUnavailableChanged, [&] { ++unavailableChanged; });
    ASSERT_FALSE(settings->syncUnavailable());

    settings->sync()->set(false, "enabled");
    settings->sync()->set(PhonePlan::brazil, "phonePlan");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return settings->syncUnavailable(); }));
    EXPECT_EQ(unavailableChanged, 1);
    EXPECT_EQ(machine.changes, 0); // an issue alone is no change of values

    // Without a folder from the start there is no account at all.
    Machine alone(xdg.path("alone.ini"), std::nullopt);
    EXPECT_TRUE(alone.settings()->syncUnavailable());
}

TEST_F(ContactSettingsTest, WhileTheFolderHangsThePanelOpensSearchesAndCopiesAndTheValuesStayReadable) {
    TestSupport::HungFolder hung;
    SyncFolderStore::Options options = quickly();
    // beforeFolderAccess runs before each access to the folder; HungFolder's hook blocks there
    // while hung and counts the accesses waiting.
    options.beforeFolderAccess = hung.hook();
    Machine machine(xdg.path("m.ini"), shared, options);
    const std::shared_ptr<ContactSettings> settings = machine.settings("BR");
    // Releases the hook on any exit from the test, so the blocked access can finish and the store
    // can be destroyed.
    const auto releaseAtEnd = qScopeGuard([&] { hung.release(); });
    ASSERT_TRUE(TestSupport::settle(*machine.store));
    ASSERT_FALSE(settings->syncUnavailable());

    // The folder stops answering just as a setting changes.
    hung.hang();
    settings->update(PreferenceValue::phonePlan(PhonePlan::spain));
    settings->sync()->set(PhonePlan::spain, "phonePlan");
    // Waits until the store's write is blocked at the folder; every step below runs while that one
    // access is held.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return hung.waiting() == 1; }, std::chrono::seconds(60)));

    // A one-millisecond timer shows the event loop keeps turning: twenty ticks can only pass if
    // nothing blocks the test thread.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    PanelGraph graph(settings);
    graph.openWith();
    graph.type("ana", {Contacts::ana()});
    graph.navigation().openSelected();
    graph.actions().performSelectedAction(); // the first number, to copy
    // The lookup is answered by hand, after which the copy reaches the output fake.
    graph.awaitLookUp(1).answer.answer(std::optional(Contacts::ana()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return graph.output->copies.size() == 1; }));
    EXPECT_EQ(graph.output->copies[0], "+55 11 91234-5678");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ticks >= 20; }, std::chrono::seconds(60)));
    // The value in memory and in the sync's local copy are both spain, although the folder has not
    // been written yet.
    EXPECT_EQ(settings->values().phonePlan, PhonePlan::spain);
    EXPECT_EQ(settings->sync()->value<std::string>("phonePlan"), "spain");
    EXPECT_EQ(hung.waiting(), 1); // all of it while the folder hung

    // Once it answers, the folder has the change.
    hung.release();
    ASSERT_TRUE(TestSupport::settle(*machine.store));
    // The record's file in the folder is found by the sync's file-name scheme, and it must hold
    // the value as the base64 of its JSON text.
    QFile record(shared + '/' + Platform::syncFileName(PreferenceSync::recordPrefix + "phonePlan"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().contains(QByteArray("\"spain\"").toBase64()));
    // The hook counted no folder access on the test thread.
    EXPECT_EQ(hung.looksOnTestThread(), 0);
}

TEST_F(ContactSettingsTest, AStartTellsASyncIssueOnlyWhenItIsNews) {
    // As the app starts: the settings are made before the folder has been looked at, and the look
    // is held until the test lets it go, as on a busy machine. Until it answers, a chosen folder
    // says nothing, in the log or in `syncUnavailable`: a note that showed then would go again.
    const struct {
        const char* name;
        std::optional<QString> folder;
        bool unavailableBeforeTheLook;
        bool unavailable;
        int unavailableChanges;
        QStringList told; // at info level
    } cases[] = {
        {"no folder chosen", std::nullopt, true, true, 0, {}},
        {"a folder that is there", xdg.path("there"), false, false, 0, {}},
        {"a folder that is missing", xdg.path("unmounted"), false, true, 1, {"sync issue: account unavailable"}},
    };
    ASSERT_TRUE(QDir().mkpath(xdg.path("there")));
    // Each case builds a fresh store whose first look at the folder is held by HungFolder, so the
    // state before and after that look can be compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        TestSupport::HungFolder held;
        // hang comes before the store exists, so its very first look blocks.
        held.hang();
        SyncFolderStore::Options options = quickly();
        options.beforeFolderAccess = held.hook();
        const auto defaults = std::make_shared<UserDefaults>(xdg.path(QString("%1.ini").arg(c.name)));
        const auto store = std::make_shared<SyncFolderStore>(c.folder, options);
        ContactSettings settings(defaults, std::nullopt, {store, region("DE")});
        int unavailableChanges = 0;
        QObject::connect(&settings, &ContactSettings::syncUnavailableChanged, [&] { ++unavailableChanges; });
        // With no folder chosen there is no look to wait for; otherwise the test waits until the
        // look is blocked.
        if (c.folder) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return held.waiting() == 1; }, std::chrono::seconds(60)));
        }
        TestSupport::drainEvents();
        EXPECT_EQ(settings.syncUnavailable(), c.unavailableBeforeTheLook) << "before the look";

        // After release, a missing folder turns unavailable once and logs one info line on the
        // sync category, and a present folder changes nothing. With no folder the flag was set
        // from the start, so it never signals.
        held.release();
        ASSERT_TRUE(TestSupport::settle(*store));
        TestSupport::drainEvents();
        QStringList told;
        for (const auto& message : log.of("works.murvel.dialcove.sync", QtInfoMsg))
            told << message.text;
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(settings.syncUnavailable(), c.unavailable);
        EXPECT_EQ(unavailableChanges, c.unavailableChanges);
    }
}
