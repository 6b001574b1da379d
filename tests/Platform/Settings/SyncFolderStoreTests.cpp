/*
 * Tests SyncFolderStore, a key-value store kept as one file per key in a folder a sync tool shares
 * between machines, together with syncFileName and syncKey, which map keys to file names and back.
 * Each test builds a store over a scratch folder with Options that set the debounce, rescan
 * interval, clock, quota or a hook run before folder access, drives it with setData, remove,
 * synchronize and setFolder, and waits with settle until its folder work is done. A Listener
 * records what the store reports; a second store, files written in place and a replaced rename act
 * as other machines. The identity file in the folder sets the account token, and its arrival, loss
 * or change is reported as an account change.
 */
#include "Platform/Settings/SyncFolderFileNames.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/HungFolder.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/QtPrinters.hpp"
#include "tests/support/ScratchFileSystem.hpp"
#include "tests/support/SyncFolderSettle.hpp"
#include "tests/support/SyncFolderOutages.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <utility>

using Platform::SyncFolderStore;
using Reason = Platform::SyncFolderStore::ChangeReason;
using namespace std::chrono_literals;

namespace {

// Run once right after the next rename in this process that works, with its target. Another
// machine's rename landing between our rename and our next look at the file is a race no schedule
// hits on purpose, so the test takes the place of the C library's rename to make it happen.
std::function<void(const char* to)> afterNextRename;

// The next rename after this one in the lookup order, found once through dlsym(RTLD_NEXT) and kept
// in a function-local static; calls made through it skip the hook below.
int realRename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

} // namespace

// Takes the place of the C library's rename for the whole process: the real rename runs first, and
// only after a success is afterNextRename taken out and run, so it fires once and a failed rename
// leaves it waiting.
extern "C" int rename(const char* from, const char* to) noexcept {
    const int result = realRename(from, to);
    if (result == 0 && afterNextRename)
        std::exchange(afterNextRename, nullptr)(to);
    return result;
}

namespace {

// Keys with dots, which syncFileName escapes in the file name.
const QString enabledKey = "syncedPreference.v1.enabled";
const QString planKey = "syncedPreference.v1.phonePlan";
const QString shortcutKey = "syncedPreference.v1.shortcut";
// An identity made by no store in these tests, in upper case, the form identityToken gives back
// even for a file written in lower case.
const QByteArray otherIdentity = "7F0C2E1A-5B3D-4C6E-9F80-112233445566";
// The logging category of the store's warnings; LogCapture counts warnings under it.
const QString syncFolderCategory = "works.murvel.dialcove.syncfolder";

// One changedExternally signal: the keys it named and why.
struct Report {
    QStringList keys;
    Reason reason;
};

// The inotify watches this process holds, over all its watchers.
int inotifyWatches() {
    // Counts by scanning /proc/self/fd for links to anon_inode:inotify and adding the "inotify
    // wd:" lines in each one's fdinfo; a descriptor closed during the scan is skipped. Being over
    // the whole process, a test takes the difference between two counts.
    int watches = 0;
    const QStringList descriptors = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System);
    for (const QString& descriptor : descriptors) {
        // Zeroed, and readlink is given one byte less, because it writes no terminator of its own.
        char target[64] = {};
        const QByteArray link = QFile::encodeName("/proc/self/fd/" + descriptor);
        if (::readlink(link.constData(), target, sizeof target - 1) < 0 ||
            std::string_view(target) != "anon_inode:inotify")
            continue;
        QFile info("/proc/self/fdinfo/" + descriptor);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            watches += line.startsWith("inotify wd:") ? 1 : 0;
    }
    return watches;
}

// Everything a store says, in order, while the listener lives (a store may outlive it).
struct Listener {
    explicit Listener(SyncFolderStore& store) {
        // The context object is the receiver, so both connections end when the Listener is
        // destroyed while the store may go on emitting.
        QObject::connect(&store, &SyncFolderStore::changedExternally, &context,
                         [this](const QStringList& keys, Reason reason) {
                             reports.push_back({keys, reason});
                         });
        QObject::connect(&store, &SyncFolderStore::identityChanged, &context, [this] { ++identityChanges; });
    }
    std::vector<Report> reports;
    int identityChanges = 0;
    // Declared last and so destroyed first: the connections are gone before reports and
    // identityChanges are.
    QObject context;
};

class SyncFolderStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath("sync");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    QString pathOf(const QString& key) const { return folder + '/' + Platform::syncFileName(key); }
    QString identityPath() const { return folder + '/' + Platform::syncIdentityFileName; }

    // No debounce and a rescan interval of 0 unless a test sets them; only the periodic-rescan
    // test gives one, of 20 ms.
    static SyncFolderStore::Options options(std::chrono::milliseconds debounce = 0ms) {
        SyncFolderStore::Options options;
        options.debounce = debounce;
        options.rescanInterval = 0ms;
        return options;
    }

    // The store looks at the folder only when asked: what its watcher sees waits for a debounce
    // longer than any test, and its clock runs ahead by more than that, so that every file the test
    // wrote has held still by the time it looks.
    static SyncFolderStore::Options whenAsked() {
        SyncFolderStore::Options options = SyncFolderStoreTest::options(std::chrono::hours(1));
        // Three hours ahead is more than the hour of debounce, so any file time the test wrote
        // counts as long unchanged on the first look.
        options.clock = [] { return QDateTime::currentDateTimeUtc().addSecs(3 * 3600); };
        return options;
    }

    // Writes in place, as a sync tool that does not rename would, optionally dating the file.
    static void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified = {}) {
        // Opened with Truncate on the same path, so the file keeps its inode, as a sync tool
        // writing in place would leave it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Flushed first: the buffered bytes reaching the file at close would set the time anew.
        ASSERT_TRUE(file.flush());
        // The time is set after the flush and before close, so nothing written later moves it.
        if (modified.isValid()) {
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing record and an empty one
        // compare the same.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What a store made afresh over `folder` reads under `key`.
    static std::optional<QByteArray> readBack(const QString& folder, const QString& key) {
        // A new store reads only the folder, so its answer shows what reached the files and not
        // what the first store holds in memory.
        SyncFolderStore store(folder, options());
        EXPECT_TRUE(TestSupport::settle(store));
        return store.data(key);
    }

    QTemporaryDir root;
    // The folder all stores in a test use, made in SetUp under root as root/sync.
    QString folder;
};

} // namespace

TEST(SyncFolderFileNames, MapKeysToNamesOneToOne) {
    const struct {
        QString key;
        QString name;
    } cases[] = {
        {"syncedPreference.v1.enabled", "syncedPreference%2Ev1%2Eenabled.dckv"},
        {"plain-key_1", "plain-key_1.dckv"},
        {"a b/c%", "a%20b%2Fc%25.dckv"},
        {"caf\u00E9", "caf%C3%A9.dckv"},
        {".hidden", "%2Ehidden.dckv"},
    };
    for (const auto& c : cases) {
        // Checked both ways, so each key has one name and each such name one key.
        EXPECT_EQ(Platform::syncFileName(c.key), c.name);
        EXPECT_EQ(Platform::syncKey(c.name), c.key) << c.name.toStdString();
    }
}

TEST(SyncFolderFileNames, OtherNamesAreNotKeys) {
    // Conflict copies, saves in progress, the identity file, lower-case hex, needless escapes, cut
    // or non-UTF-8 escapes, a bare dot and another suffix are all names syncKey turns down.
    for (const char* name : {
             "syncedPreference%2Ev1%2Eenabled.sync-conflict-20240101-101010-ABCDEFG.dckv", // Syncthing
             "syncedPreference%2Ev1%2Eenabled (conflicted copy 2024-01-01).dckv", // Dropbox, Nextcloud
             "syncedPreference%2Ev1%2Eenabled.dckv.aBc123",                       // a save in progress
             ".syncthing.syncedPreference%2Ev1%2Eenabled.dckv.tmp",
             ".dckv",
             "dialcove-identity",
             "notes.txt",
             "a%2e.dckv", // lower-case hex
             "%41.dckv",  // an escape where the plain letter belongs
             "a%2.dckv",  // cut short
             "%C3.dckv",  // not UTF-8
             "a.b.dckv",  // a bare dot
             "name.DCKV",
         })
        EXPECT_FALSE(Platform::syncKey(name).has_value()) << name;
}

TEST_F(SyncFolderStoreTest, OwnWritesAreReadAtOnceAndNeverReportedBack) {
    SyncFolderStore store(folder, whenAsked());
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);

    // With whenAsked the store writes without first looking at the folder, so these checks see its
    // own writes alone.
    store.setData(enabledKey, "one");
    store.setData(planKey, "two");
    // data answers from memory right after setData, before settle, while the file may not exist
    // yet.
    EXPECT_EQ(store.data(enabledKey), "one"); // at once, before the folder has it
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(readFile(pathOf(enabledKey)), "one");
    store.remove(planKey);
    EXPECT_FALSE(store.data(planKey).has_value());
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_FALSE(QFile::exists(pathOf(planKey)));

    // A rescan meets the files the store wrote itself; they match what it holds, so nothing is
    // reported.
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_TRUE(listener.reports.empty());
    // Read back by a new store, so the value is known to be on disk.
    EXPECT_EQ(readBack(folder, enabledKey), "one");
}

TEST_F(SyncFolderStoreTest, ReportsWhatOthersAddedChangedAndRemovedInOneReport) {
    SyncFolderStore store(folder, whenAsked());
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "old");
    store.setData(planKey, "gone soon");
    store.setData(shortcutKey, "same");
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);

    // No debounce on this store, so it reads and writes the folder without waiting; the first
    // store learns of its changes only through synchronize.
    SyncFolderStore other(folder, options());
    ASSERT_TRUE(TestSupport::settle(other));
    other.setData("added", "new");
    other.setData(enabledKey, "changed");
    other.remove(planKey);
    ASSERT_TRUE(TestSupport::settle(other));
    // Same bytes as before, so the key is absent from the report even though its file was
    // rewritten.
    writeFile(pathOf(shortcutKey), "same"); // rewritten with the bytes it held

    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    ASSERT_EQ(listener.reports.size(), 1u);
    // Added, changed and removed keys arrive in one report, in this order.
    EXPECT_EQ(listener.reports[0].keys, (QStringList{"added", enabledKey, planKey}));
    EXPECT_EQ(listener.reports[0].reason, Reason::serverChange);
    EXPECT_EQ(store.data("added"), "new");
    EXPECT_EQ(store.data(enabledKey), "changed");
    EXPECT_FALSE(store.data(planKey).has_value());
    EXPECT_EQ(listener.identityChanges, 0);
}

TEST_F(SyncFolderStoreTest, HalfWrittenFileIsTakenOnlyOnceItHoldsStill) {
    // Every time in the test comes from now, which only the test moves; the file times written
    // match it.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QDateTime now = start;
    SyncFolderStore::Options timing = options(1000ms);
    timing.clock = [&now] { return now; };
    SyncFolderStore store(folder, timing);
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "before");
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);

    // Dated at start, with a debounce of 1000 ms: taken no sooner than start+1000 and only if
    // unchanged since.
    writeFile(pathOf(enabledKey), "{\"vers", now); // the sync tool has begun
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    now = start.addMSecs(500);
    writeFile(pathOf(enabledKey), "{\"version\":1}", now); // and finished
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    // The last change was at start+500, so at start+1400 only 900 ms have passed, under the 1000
    // ms debounce.
    now = start.addMSecs(1400); // not yet a whole debounce since the last change
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data(enabledKey), "before");
    EXPECT_TRUE(listener.reports.empty());

    // At start+1600 the file has held still 1100 ms, past the debounce, so it is read and reported
    // once.
    now = start.addMSecs(1600);
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data(enabledKey), "{\"version\":1}");
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].keys, QStringList{enabledKey});

    // A file dated in the future (another machine's clock) is taken once it has been seen unchanged
    // for a debounce.
    writeFile(pathOf(planKey), "ahead", now.addSecs(3600));
    // The file is dated an hour past the store's clock; its first sighting here starts the wait,
    // not its date.
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    // 999 ms after the first sighting: one short of the 1000 ms debounce.
    now = now.addMSecs(999);
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_FALSE(store.data(planKey).has_value());
    // At 1000 ms the file counts as unchanged for a whole debounce and is taken.
    now = now.addMSecs(1);
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data(planKey), "ahead");
}

TEST_F(SyncFolderStoreTest, AnotherMachinesFileRenamedOverOursJustAfterOurWriteIsNoticed) {
    // Both records of one size, as records of a key mostly are: only the bytes tell them apart.
    SyncFolderStore store(folder, whenAsked());
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);
    store.setData(enabledKey, "ours-1");
    ASSERT_TRUE(TestSupport::settle(store));

    const QString theirs = root.filePath("theirs");
    writeFile(theirs, "their-2");
    const QString path = pathOf(enabledKey);
    bool renamedOver = false;
    // Runs right after the store's own rename, then renames the other record onto the same path
    // before the store looks at it again; renamedOver turns true only when the target was this
    // record and the second rename worked.
    afterNextRename = [&](const char* to) {
        renamedOver =
            QFile::decodeName(to) == path && realRename(QFile::encodeName(theirs).constData(), to) == 0;
    };
    store.setData(enabledKey, "ours-2");
    ASSERT_TRUE(TestSupport::settle(store));
    // Cleared so that no later rename in the process runs the hook.
    afterNextRename = nullptr;
    ASSERT_TRUE(renamedOver) << "the write did not end in a rename onto the record";
    ASSERT_EQ(readFile(path), "their-2");
    // The store still holds its own value: nothing has told it of the rename yet.
    EXPECT_EQ(store.data(enabledKey), "ours-2"); // until a rescan looks

    // A rescan must read the bytes, since the two records are of one size.
    store.synchronize();

    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return store.data(enabledKey) == "their-2"; }));
    ASSERT_TRUE(TestSupport::settle(store));
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].keys, QStringList{enabledKey});
    EXPECT_EQ(listener.reports[0].reason, Reason::serverChange);
}

TEST_F(SyncFolderStoreTest, AFileDatedOnAWholeSecondCountsAsTouchedUntilTwoSecondsLater) {
    // Such a time may be all the file system keeps (FAT keeps even seconds): the file may have been
    // written a moment ago although its time says a second or more.
    const QDateTime second =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
    // second is a whole second an hour back; the clock starts 1.5 s after it, with a 500 ms
    // debounce.
    QDateTime now = second.addMSecs(1500);
    SyncFolderStore::Options timing = options(500ms);
    timing.clock = [&now] { return now; };
    SyncFolderStore store(folder, timing);
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "before");
    ASSERT_TRUE(TestSupport::settle(store));

    // The file time falls on a whole second, so at second+1.5 s the file counts as touched and the
    // first look takes nothing.
    writeFile(pathOf(enabledKey), "{\"vers", second);
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data(enabledKey), "before");
    // Now second+2 s: two seconds past its time and unchanged for a 500 ms debounce, so the
    // half-written bytes are taken.
    now = now.addMSecs(500); // seen unchanged for a debounce
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data(enabledKey), "{\"vers");

    // A time with a fraction is taken at its word.
    writeFile(pathOf(enabledKey), "{\"version\":1}", second.addMSecs(1));
    // Dated second+1 ms, a time with a fraction, which is about 2 s before the clock: past the 500
    // ms debounce at the first look.
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data(enabledKey), "{\"version\":1}");
}

TEST_F(SyncFolderStoreTest, OnWholeSecondTimesARewriteThatKeepsSizeTimesAndInodeIsStillNoticed) {
    // Within one second a rewrite of the same size keeps size, times and inode number alike, so
    // only the bytes tell; so does a file another machine renamed over ours just after our write.
    using TestSupport::ScratchFileSystem;
    QString whyNot;
    // A scratch file system that keeps only whole seconds; the test is skipped when this machine
    // cannot make one, with whyNot as the cause.
    const std::unique_ptr<ScratchFileSystem> scratch =
        ScratchFileSystem::make(ScratchFileSystem::Kind::wholeSeconds, whyNot);
    if (!scratch)
        GTEST_SKIP() << "no file system with whole-second times on this machine: " << whyNot.toStdString();
    // Size, whole-second modification and change times and inode number: what a look at the status
    // alone could compare.
    const auto statusOf = [](const QString& path) {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        return std::tuple(status.st_size, status.st_mtim.tv_sec, status.st_ctim.tv_sec, status.st_ino);
    };
    const struct {
        const char* name;
        bool ownWrite; // else another machine's record, read at a rescan
    } cases[] = {{"after our own write", true}, {"after reading another machine's record", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, so the second case meets no file the first left.
        const QString folder = scratch->path() + '/' + (c.ownWrite ? "own" : "theirs");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Looks only when asked: a look of the store's own, prompted by the watcher, could catch the
        // rewrite below half done (truncated, not yet written), which is another change to report.
        SyncFolderStore store(folder, whenAsked());
        ASSERT_TRUE(TestSupport::settle(store));
        Listener listener(store);
        const QString path = folder + '/' + Platform::syncFileName(enabledKey);

        // Both writes within one second; a second that ends between them is tried again.
        bool sameStatus = false;
        // Up to three tries to put both writes in one second of the clock.
        for (int attempt = 0; attempt < 3 && !sameStatus; ++attempt) {
            // Waits until the current second is at most 300 ms old, so both writes can fall within
            // it.
            while (QDateTime::currentMSecsSinceEpoch() % 1000 > 300)
                std::this_thread::sleep_for(10ms);
            if (c.ownWrite) {
                store.setData(enabledKey, "value-1");
            } else {
                // The file is removed and written anew, then a rescan reads it, so the store's
                // last sight of it is another machine's record and not its own write.
                QFile::remove(path);
                writeFile(path, "value-1");
                store.synchronize();
                ASSERT_TRUE(TestSupport::settle(store));
                ASSERT_TRUE(TestSupport::waitUntil([&] { return store.data(enabledKey) == "value-1"; }));
            }
            ASSERT_TRUE(TestSupport::settle(store));
            // Reports from the setup are dropped, so only the rewrite below is counted.
            listener.reports.clear();
            const auto before = statusOf(path);
            writeFile(path, "value-2"); // in place, as some sync tools write
            // True only when size, both times and inode all match: the status then shows no change
            // and only the bytes differ.
            sameStatus = statusOf(path) == before;
        }
        ASSERT_TRUE(sameStatus) << "the rewrite always fell in another second";

        store.synchronize();
        ASSERT_TRUE(TestSupport::settle(store));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return store.data(enabledKey) == "value-2"; }));
        ASSERT_TRUE(TestSupport::settle(store));
        ASSERT_EQ(listener.reports.size(), 1u);
        EXPECT_EQ(listener.reports[0].keys, QStringList{enabledKey});
    }
}

TEST_F(SyncFolderStoreTest, ForeignAndUnusableFilesChangeNothingAndStayInPlace) {
    SyncFolderStore::Options small = whenAsked(); // the test writes in place: look only when asked
    // 64 bytes of keys and values in all; "huge" has 4 key bytes and 65 value bytes, 69 in all, so
    // it can never be taken.
    small.quota.totalBytes = 64;
    SyncFolderStore store(folder, small);
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "mine");
    const std::optional<QByteArray> identity = store.identityToken();
    ASSERT_TRUE(identity.has_value());
    Listener listener(store);

    const QStringList foreign = {
        Platform::syncFileName(enabledKey) + ".aBc123",
        "syncedPreference%2Ev1%2Eenabled.sync-conflict-20240101-101010-ABCDEFG.dckv",
        "syncedPreference%2Ev1%2Eenabled (conflicted copy).dckv",
        ".syncthing.tmp",
        "notes.txt",
        "dialcove-identity.sync-conflict-20240101-101010-ABCDEFG",
        Platform::syncFileName("huge"), // larger than any record could be
    };
    for (const QString& name : foreign)
        writeFile(folder + '/' + name, name == Platform::syncFileName("huge") ? QByteArray(65, 'x') : "junk");
    // A folder under a record's name, which the store must not read as a record.
    ASSERT_TRUE(QDir(folder).mkdir(Platform::syncFileName("directory")));

    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_EQ(listener.identityChanges, 0);
    EXPECT_EQ(store.data(enabledKey), "mine");
    EXPECT_FALSE(store.data("huge").has_value());
    EXPECT_FALSE(store.data("directory").has_value());
    EXPECT_EQ(store.identityToken(), identity);
    // The store neither reads nor removes any of these files.
    for (const QString& name : foreign)
        EXPECT_TRUE(QFile::exists(folder + '/' + name)) << name.toStdString();
}

TEST_F(SyncFolderStoreTest, AWriteReplacesALinkInTheRecordsPlaceAndLeavesItsTargetAlone) {
    // A sync tool carries links as links: one in a record's place may point anywhere.
    const QString outside = root.filePath("outside.txt");
    // The link's target lies outside the folder; its bytes must still be "precious" after the
    // write.
    writeFile(outside, "precious");
    ASSERT_TRUE(QFile::link(outside, pathOf(enabledKey)));
    SyncFolderStore store(folder, options());
    ASSERT_TRUE(TestSupport::settle(store));
    // A link in a record's place is not read as the record.
    EXPECT_FALSE(store.data(enabledKey).has_value());

    store.setData(enabledKey, "mine");
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(readFile(outside), "precious");
    // The write left a regular file in the link's place and did not write through it.
    EXPECT_FALSE(QFileInfo(pathOf(enabledKey)).isSymLink());
    EXPECT_EQ(readFile(pathOf(enabledKey)), "mine");
    EXPECT_EQ(readBack(folder, enabledKey), "mine");
}

TEST_F(SyncFolderStoreTest, QuotaRefusesWritesOverItAndReportsThem) {
    SyncFolderStore::Options tiny = options();
    // 30 bytes of keys and values in all, and at most two keys.
    tiny.quota = {30, 2}; // key bytes and value bytes together
    SyncFolderStore store(folder, tiny);
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);

    // "a" takes 1 key byte and 10 value bytes, 11 in all.
    store.setData("a", QByteArray(10, 'a')); // 11 bytes
    // "b" adds 1 + 18 = 19, giving 11 + 19 = 30: at the limit, so it is taken.
    store.setData("b", QByteArray(18, 'b')); // 30 in all: at the limit
    // A third key is over the limit of two, so it is refused and reported with quotaViolation.
    store.setData("c", "");                  // a third key
    // 1 + 12 for "a" with 19 for "b" is 32, over 30: refused, and "a" keeps its 10 bytes.
    store.setData("a", QByteArray(12, 'a')); // 32 in all
    ASSERT_TRUE(TestSupport::settle(store));

    EXPECT_FALSE(store.data("c").has_value());
    EXPECT_FALSE(QFile::exists(pathOf("c")));
    EXPECT_EQ(store.data("a"), QByteArray(10, 'a'));
    EXPECT_EQ(readFile(pathOf("a")), QByteArray(10, 'a'));
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_EQ(listener.reports[0].keys, QStringList{"c"});
    EXPECT_EQ(listener.reports[0].reason, Reason::quotaViolation);
    EXPECT_EQ(listener.reports[1].keys, QStringList{"a"});

    // With "b" gone, "c" with "x" adds 2 bytes to the 11 of "a" and is the second key, so it is
    // taken.
    store.remove("b");
    store.setData("c", "x");
    EXPECT_EQ(store.data("c"), "x");
}

TEST_F(SyncFolderStoreTest, RecordsBeyondTheQuotaAreNeitherReadNorWatchedAndAreSaidOnce) {
    // The smallest records first: a few large ones cannot crowd out the small ones.
    writeFile(pathOf("small"), QByteArray(5, 's'));
    // Written in no order of size; the store must still take the smallest records first.
    writeFile(pathOf("a"), QByteArray(10, 'a'));
    writeFile(pathOf("b"), QByteArray(20, 'b'));
    writeFile(pathOf("large"), QByteArray(60, 'l'));
    writeFile(pathOf("larger"), QByteArray(70, 'L'));
    writeFile(identityPath(), otherIdentity);
    SyncFolderStore::Options tiny = whenAsked();
    // 100 bytes and three keys: small 5 + 5, a 1 + 10 and b 1 + 20 make 42 in three keys, so large
    // (65) and larger (76) are left out.
    tiny.quota = {100, 3}; // key bytes and value bytes together
    // Counted before the store exists, so the difference is the store's own watches.
    const int watchesBefore = inotifyWatches();
    TestSupport::LogCapture log;
    SyncFolderStore store(folder, tiny);
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);

    EXPECT_EQ(store.data("small"), QByteArray(5, 's'));
    EXPECT_EQ(store.data("a"), QByteArray(10, 'a'));
    EXPECT_EQ(store.data("b"), QByteArray(20, 'b'));
    EXPECT_FALSE(store.data("large").has_value());
    EXPECT_FALSE(store.data("larger").has_value());
    EXPECT_EQ(store.identityToken(), otherIdentity);
    // The three records, the identity and the folder.
    EXPECT_EQ(inotifyWatches() - watchesBefore, 5);
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_TRUE(listener.reports.empty());
    // One warning for the overflow, not one per record left out, and none again on the rescan.
    EXPECT_EQ(log.of(syncFolderCategory, QtWarningMsg).size(), 1);

    // Room again: the next record that fits is taken as news, and the next overflow said again.
    ASSERT_TRUE(QFile::remove(pathOf("b")));
    // Now small, a and large make 10 + 11 + 65 = 86 bytes in three keys, within the quota.
    ASSERT_TRUE(QFile::remove(pathOf("larger")));
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data("large"), QByteArray(60, 'l'));
    ASSERT_EQ(listener.reports.size(), 1u);
    // One report: b as removed and large as news, in this order.
    EXPECT_EQ(listener.reports[0].keys, (QStringList{"b", "large"}));
    EXPECT_EQ(log.of(syncFolderCategory, QtWarningMsg).size(), 1);
    // larger adds 76 bytes and a fourth key, over both limits; the overflow has ended once, so
    // this one brings a second warning.
    writeFile(pathOf("larger"), QByteArray(70, 'L'));
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_FALSE(store.data("larger").has_value());
    EXPECT_EQ(log.of(syncFolderCategory, QtWarningMsg).size(), 2);
}

TEST_F(SyncFolderStoreTest, AFileDatedAfterTheYear2262IsTakenOnceItHoldsStill) {
    // Such a time in nanoseconds since the epoch is past the largest 64-bit number.
    const QDateTime farAhead(QDate(2300, 1, 1), QTime(0, 0), Qt::UTC);
    // Past the year 2262 its time in nanoseconds since the epoch is beyond 64 bits.
    writeFile(pathOf(enabledKey), "far ahead", farAhead);
    // Some file systems cannot keep such a date; then there is nothing to test.
    if (QFileInfo(pathOf(enabledKey)).lastModified().toUTC() != farAhead)
        GTEST_SKIP() << "the file system here keeps no time that far ahead";
    QDateTime now = QDateTime::currentDateTimeUtc();
    SyncFolderStore::Options timing = options(500ms);
    timing.clock = [&now] { return now; };
    SyncFolderStore store(folder, timing);
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_FALSE(store.data(enabledKey).has_value()); // dated ahead: seen changing until it held still

    // A debounce after the first look the file has held still, so it is taken.
    now = now.addMSecs(500);
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.data(enabledKey), "far ahead");
}

TEST_F(SyncFolderStoreTest, AFolderThatHangsHoldsUpNoOneAndGetsTheWriteWhenItAnswers) {
    TestSupport::HungFolder hung;
    SyncFolderStore::Options options = whenAsked();
    // The hook runs before each folder access; hung.hang makes the next access wait until release.
    options.beforeFolderAccess = hung.hook();
    SyncFolderStore store(folder, options);
    // Released even when an ASSERT ends the test early, so no thread stays waiting on the hook.
    const auto releaseAtEnd = qScopeGuard([&] { hung.release(); });
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "before");
    ASSERT_TRUE(TestSupport::settle(store));
    const std::optional<QByteArray> identity = store.identityToken();
    ASSERT_TRUE(identity.has_value());

    hung.hang();
    store.synchronize();
    // Waits until exactly one folder access is held in the hook.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return hung.waiting() == 1; }, std::chrono::seconds(60)));
    // The test's thread keeps turning: its timer ticks, reads and writes answer from memory.
    int ticks = 0;
    // A 1 ms timer shows that the test thread's event loop keeps running while the folder access
    // waits.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    store.setData(enabledKey, "during");
    store.setData(planKey, "new");
    EXPECT_EQ(store.data(enabledKey), "during");
    EXPECT_EQ(store.data(planKey), "new");
    EXPECT_EQ(store.identityToken(), identity);
    // Twenty ticks of the timer, counted while the folder access is still held.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ticks >= 20; }, std::chrono::seconds(60)));
    // The hung access leaves the store unsettled, and the file still holds the old value.
    EXPECT_FALSE(store.isSettled());
    EXPECT_EQ(hung.waiting(), 1);
    EXPECT_EQ(readFile(pathOf(enabledKey)), "before");

    hung.release();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(readFile(pathOf(enabledKey)), "during");
    EXPECT_EQ(readFile(pathOf(planKey)), "new");
    EXPECT_EQ(store.data(enabledKey), "during");
    // No folder access ran on the test thread: every look at the folder was made elsewhere.
    EXPECT_EQ(hung.looksOnTestThread(), 0);
}

TEST_F(SyncFolderStoreTest, IdentityFollowsTheFolderRules) {
    const QByteArray record = "{}";
    const struct {
        const char* name;
        std::function<void(const QString& folder)> prepare;
        bool hasAccount;
        bool identityFileAfter;
    } cases[] = {
        {"missing folder", [](const QString& f) { QDir(f).removeRecursively(); }, false, false},
        {"empty folder starts an identity", [](const QString&) {}, true, true},
        {"foreign files only start one too", [](const QString& f) { writeFile(f + "/notes.txt", "x"); }, true,
         true},
        {"records without identity wait for it",
         [&](const QString& f) { writeFile(f + '/' + Platform::syncFileName(enabledKey), record); }, false,
         false},
        {"a record still arriving waits too",
         [&](const QString& f) {
             // Dated now with a 1000 ms debounce: the record is still arriving at the first look.
             writeFile(f + '/' + Platform::syncFileName(enabledKey), record, QDateTime::currentDateTimeUtc());
         },
         false, false},
        {"identity of another machine",
         [](const QString& f) { writeFile(f + '/' + Platform::syncIdentityFileName, otherIdentity + "\n"); },
         true, true},
        {"unreadable identity",
         [](const QString& f) { writeFile(f + '/' + Platform::syncIdentityFileName, "not an identity"); },
         false, true},
        {"half-synced identity",
         [](const QString& f) {
             // The first 20 characters of an identity: no identity yet, and the file is left as it
             // is.
             writeFile(f + '/' + Platform::syncIdentityFileName, otherIdentity.left(20));
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        c.prepare(folder);
        // Empty when the case wrote no identity file; such a case skips the check that the file is
        // never replaced.
        const QByteArray identityBefore = readFile(identityPath());

        SyncFolderStore::Options timing = options(1000ms);
        SyncFolderStore store(folder, timing);
        ASSERT_TRUE(TestSupport::settle(store));
        EXPECT_EQ(store.identityToken().has_value(), c.hasAccount);
        EXPECT_EQ(QFile::exists(identityPath()), c.identityFileAfter);
        if (!identityBefore.isEmpty()) {
            EXPECT_EQ(readFile(identityPath()), identityBefore); // never replaced
        }
        if (store.identityToken()) {
            // The token is the file's bytes trimmed and upper-cased: the newline after
            // otherIdentity is dropped.
            EXPECT_EQ(*store.identityToken(), readFile(identityPath()).trimmed().toUpper());
        }
    }
    // A store with no folder has no identity.
    EXPECT_FALSE(SyncFolderStore(std::nullopt, options()).identityToken().has_value());
}

TEST_F(SyncFolderStoreTest, APipeInTheIdentitysPlaceIsNoIdentityAndNothingWaitsOnIt) {
    // A named pipe: opening it to read would block until a writer came.
    ASSERT_EQ(::mkfifo(QFile::encodeName(identityPath()).constData(), 0600), 0);
    SyncFolderStore store(folder, options());
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_FALSE(store.identityToken().has_value());
    // The pipe stays where it was; the store does not remove it.
    EXPECT_TRUE(QFileInfo(identityPath()).exists());
}

TEST_F(SyncFolderStoreTest, IdentityThatArrivesLaterIsAnAccountChange) {
    writeFile(pathOf(enabledKey), "record");
    SyncFolderStore store(folder, whenAsked());
    ASSERT_TRUE(TestSupport::settle(store));
    ASSERT_FALSE(store.identityToken().has_value());
    EXPECT_EQ(store.data(enabledKey), "record");
    Listener listener(store);

    // Lower case with a newline: read as otherIdentity once trimmed and upper-cased.
    writeFile(identityPath(), otherIdentity.toLower() + "\n");
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    // Becoming known is an account change with no keys, and one identityChanged.
    EXPECT_EQ(store.identityToken(), otherIdentity);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].reason, Reason::accountChange);
    EXPECT_TRUE(listener.reports[0].keys.isEmpty());
    EXPECT_EQ(listener.identityChanges, 1);
}

TEST_F(SyncFolderStoreTest, AnotherFolderOrNoneIsAnAccountChange) {
    SyncFolderStore store(folder, whenAsked());
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "here");
    ASSERT_TRUE(TestSupport::settle(store));
    const std::optional<QByteArray> first = store.identityToken();
    ASSERT_TRUE(first.has_value());

    const QString elsewhere = root.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    writeFile(elsewhere + '/' + Platform::syncIdentityFileName, otherIdentity);
    writeFile(elsewhere + '/' + Platform::syncFileName(enabledKey), "there");
    writeFile(elsewhere + '/' + Platform::syncFileName(planKey), "plan");
    Listener listener(store);

    // Moved to a folder with another identity: the store drops what it held and reads the new
    // folder.
    store.setFolder(elsewhere);
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.identityToken(), otherIdentity);
    EXPECT_EQ(store.data(enabledKey), "there");
    ASSERT_EQ(listener.reports.size(), 1u);
    // Both keys the change touched are reported: the one with a new value and the one that only
    // the new folder holds.
    EXPECT_EQ(listener.reports[0].keys, (QStringList{enabledKey, planKey}));
    EXPECT_EQ(listener.reports[0].reason, Reason::accountChange);

    // Back to the first folder its identity file gives the first token again.
    store.setFolder(folder);
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.identityToken(), first); // the same folder is the same account again
    EXPECT_EQ(store.data(enabledKey), "here");

    // The folder is gone, as on an unmount; the next look finds no identity.
    ASSERT_TRUE(QDir(folder).removeRecursively()); // unmounted
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    // A write with no folder is not taken, and no folder is made for it.
    store.setData(planKey, "nowhere to go");
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_FALSE(store.identityToken().has_value());
    EXPECT_FALSE(store.data(enabledKey).has_value());
    EXPECT_FALSE(QDir(folder).exists()); // a missing mount point is never created
    // Three changes: to elsewhere, back to folder, and to no folder.
    EXPECT_EQ(listener.identityChanges, 3);
    EXPECT_EQ(listener.reports.back().reason, Reason::accountChange);
}

TEST_F(SyncFolderStoreTest, AValueTheFolderCouldNotTakeIsReportedOnceItCanTakeIt) {
    // Each outage is a different way the folder or the record stops taking writes.
    for (const TestSupport::SyncFolderOutage& outage : TestSupport::syncFolderOutages()) {
        SCOPED_TRACE(outage.name);
        ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        SyncFolderStore store(folder, whenAsked());
        ASSERT_TRUE(TestSupport::settle(store));
        store.setData(enabledKey, "old");
        store.setData(planKey, "plan");
        ASSERT_TRUE(TestSupport::settle(store));
        const std::optional<QByteArray> identity = store.identityToken();
        Listener listener(store);
        TestSupport::LogCapture log;

        outage.begin(folder, pathOf(enabledKey));
        ASSERT_FALSE(HasFatalFailure());
        // A note of whether anything stands where the folder was during the outage, compared later
        // to show nothing was created there.
        const QFileInfo during(folder);
        store.setData(enabledKey, "new");
        // Two failed writes within one outage give one warning.
        store.setData(enabledKey, "newer"); // the same outage: one warning
        ASSERT_TRUE(TestSupport::settle(store));
        // The failed value is not kept: data answers with what the folder holds.
        EXPECT_EQ(store.data(enabledKey), "old"); // as the folder holds it
        if (!outage.folderStaysUsable) {
            // Nothing is created where the folder should be.
            EXPECT_EQ(QFileInfo(folder).exists(), during.exists());
            EXPECT_FALSE(QFileInfo(folder).isDir());
        }
        EXPECT_EQ(log.of(syncFolderCategory, QtWarningMsg).size(), 1);
        outage.end(folder, pathOf(enabledKey));
        ASSERT_FALSE(HasFatalFailure());

        // After the outage a rescan reports the key whose write failed, once; its value stays as
        // the folder has it.
        store.synchronize();
        ASSERT_TRUE(TestSupport::settle(store));
        // Reported, not written: the caller merges it against what the folder holds now.
        ASSERT_EQ(listener.reports.size(), 1u);
        EXPECT_EQ(listener.reports[0].keys, QStringList{enabledKey});
        EXPECT_EQ(listener.reports[0].reason, Reason::serverChange);
        EXPECT_EQ(listener.identityChanges, 0);
        EXPECT_EQ(store.identityToken(), identity);
        EXPECT_EQ(store.data(enabledKey), "old");
        EXPECT_EQ(readFile(pathOf(enabledKey)), "old");

        // A second rescan reports nothing new: the failed write is forgotten once told.
        store.synchronize(); // reported once
        ASSERT_TRUE(TestSupport::settle(store));
        EXPECT_EQ(listener.reports.size(), 1u);
        // A write after the outage reaches the file.
        store.setData(enabledKey, "new");
        ASSERT_TRUE(TestSupport::settle(store));
        EXPECT_EQ(readFile(pathOf(enabledKey)), "new");
    }
}

TEST_F(SyncFolderStoreTest, AFolderBackUnderAnotherIdentityForgetsWhatItCouldNotTake) {
    SyncFolderStore store(folder, whenAsked());
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "mine");
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);

    // Renamed away: the folder path is missing for now.
    ASSERT_TRUE(QDir().rename(folder, root.filePath("away")));
    store.setData(planKey, "unwritten"); // a key the folder has never held
    // The failed write of planKey and the missing folder are both seen here, and the identity is
    // dropped.
    store.synchronize();                 // the outage seen: no account
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_FALSE(store.identityToken().has_value());

    // A folder under the same path, with another machine's identity and record.
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(identityPath(), otherIdentity);
    writeFile(pathOf(enabledKey), "theirs");
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(store.identityToken(), otherIdentity);
    ASSERT_FALSE(listener.reports.empty());
    EXPECT_EQ(listener.reports.back().reason, Reason::accountChange);
    // Only enabledKey is reported: planKey, never written, is not held back for the new account.
    EXPECT_EQ(listener.reports.back().keys, QStringList{enabledKey});
    EXPECT_FALSE(QFile::exists(pathOf(planKey)));

    // Forgotten, not just held back: the first folder's return does not bring the key either.
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().rename(root.filePath("away"), folder));
    // The first folder returns with its own identity: another account change, and planKey does not
    // come back.
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(listener.reports.back().reason, Reason::accountChange);
    EXPECT_EQ(listener.reports.back().keys, QStringList{enabledKey});
    EXPECT_FALSE(store.data(planKey).has_value());
}

TEST_F(SyncFolderStoreTest, AWriteThatKeepsFailingIsRetriedWhenAskedAndWarnedOncePerOutage) {
    SyncFolderStore store(folder, whenAsked());
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "old");
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);
    TestSupport::LogCapture log;
    const auto warnings = [&] { return log.of(syncFolderCategory, QtWarningMsg).size(); };

    // A folder under the record's name makes every write of this key fail.
    ASSERT_TRUE(QFile::remove(pathOf(enabledKey)) && QDir().mkdir(pathOf(enabledKey)));
    store.setData(enabledKey, "new");
    // Three rescans in one outage: each reports the key, the caller writes it again and fails
    // again.
    for (int retry = 0; retry < 3; ++retry) {
        store.synchronize();
        ASSERT_TRUE(TestSupport::settle(store));
        ASSERT_FALSE(listener.reports.empty());
        EXPECT_TRUE(listener.reports.back().keys.contains(enabledKey));
        listener.reports.clear();
        // Written again as a caller's merge would after the report.
        store.setData(enabledKey, "new"); // what the caller's merge does with the report
    }
    ASSERT_TRUE(TestSupport::settle(store));
    // Three failures in one outage, one warning.
    EXPECT_EQ(warnings(), 1);

    // The folder gone, the outage ends; the write after it reaches the file.
    ASSERT_TRUE(QDir().rmdir(pathOf(enabledKey)));
    store.synchronize();
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "new");
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(readFile(pathOf(enabledKey)), "new");

    // Over: the next outage is told again.
    ASSERT_TRUE(QFile::remove(pathOf(enabledKey)) && QDir().mkdir(pathOf(enabledKey)));
    // A failed write after a success starts a new outage, and so a second warning.
    store.setData(enabledKey, "newer");
    ASSERT_TRUE(TestSupport::settle(store));
    EXPECT_EQ(warnings(), 2);
}

TEST_F(SyncFolderStoreTest, FileWatcherFindsChangesWithoutBeingAsked) {
    // A 20 ms debounce on the real clock: the watcher's changes are taken without synchronize.
    SyncFolderStore::Options watched = options(20ms);
    SyncFolderStore store(folder, watched);
    ASSERT_TRUE(TestSupport::settle(store));
    store.setData(enabledKey, "mine");
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);

    SyncFolderStore other(folder, options());
    other.setData(planKey, "theirs"); // a new file: the folder's watch sees it
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.data(planKey) == "theirs"; }));

    writeFile(pathOf(enabledKey), "rewritten in place"); // only the file's own watch sees this
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.data(enabledKey) == "rewritten in place"; }));
    ASSERT_TRUE(TestSupport::settle(store));
    // Other reports may come between, so the count is a floor; the first and last reports are the
    // two changes.
    ASSERT_GE(listener.reports.size(), 2u);
    EXPECT_EQ(listener.reports.front().keys, QStringList{planKey});
    EXPECT_EQ(listener.reports.back().keys, QStringList{enabledKey});
}

TEST_F(SyncFolderStoreTest, PeriodicRescanFindsAFolderThatIsMountedLater) {
    ASSERT_TRUE(QDir(folder).removeRecursively());
    SyncFolderStore::Options periodic = options();
    // The folder is missing at the start; a rescan every 20 ms finds it once it appears.
    periodic.rescanInterval = 20ms;
    SyncFolderStore store(folder, periodic);
    ASSERT_TRUE(TestSupport::settle(store));
    Listener listener(store);
    ASSERT_FALSE(store.identityToken().has_value());

    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(identityPath(), otherIdentity);
    // An identity arriving later counts as one identityChanged.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return listener.identityChanges == 1; }));
    EXPECT_EQ(store.identityToken(), otherIdentity);
}

TEST_F(SyncFolderStoreTest, FolderIsChosenInThePlatformSettingsAndNoneByDefault) {
    // The settings file is read under XDG_CONFIG_HOME, set here to root, so the real user's
    // settings are not read or written.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath("config")));
    EXPECT_EQ(SyncFolderStore::settingsPath(), root.filePath("config") + "/dialcove/platform.ini");
    EXPECT_FALSE(SyncFolderStore::configuredFolder().has_value());
    const std::shared_ptr<SyncFolderStore> store = SyncFolderStore::standard();
    ASSERT_TRUE(TestSupport::settle(*store));
    EXPECT_FALSE(store->identityToken().has_value());
    Listener listener(*store);

    // Setting the folder moves the store returned by standard() at once, and its identity change
    // is signalled.
    SyncFolderStore::setConfiguredFolder(folder);
    EXPECT_EQ(SyncFolderStore::configuredFolder(), folder);
    EXPECT_EQ(store->folder(), folder);
    ASSERT_TRUE(TestSupport::settle(*store));
    EXPECT_TRUE(store->identityToken().has_value());
    EXPECT_EQ(listener.identityChanges, 1);

    // With no folder chosen the store has no identity at once, without settle.
    SyncFolderStore::setConfiguredFolder(std::nullopt);
    EXPECT_FALSE(SyncFolderStore::configuredFolder().has_value());
    EXPECT_FALSE(store->identityToken().has_value());
}
