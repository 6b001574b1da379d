#include "AddressBookFixture.hpp"
#include "Platform/Contacts/AddressBookWatcher.hpp"
#include "WatcherOnItsThread.hpp"

#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <semaphore>
#include <sys/stat.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

constexpr int kTimeout = 5000;

} // namespace

class AddressBookWatcherTest : public AddressBookFixture {
protected:
    // Waits (bounded) for the next notification and says how many arrived together.
    static qsizetype nextChange(QSignalSpy& spy) {
        spy.clear();
        if (!spy.wait(kTimeout))
            return 0;
        return spy.count();
    }
};

TEST_F(AddressBookWatcherTest, ABurstOfWritesGivesOneNotificationOnTheMainThread) {
    write("a.vcf", card("FN:A\r\n"));
    AddressBookWatcher watcher(settings(), 50ms);
    QThread* deliveredOn = nullptr;
    QObject::connect(&watcher, &AddressBookWatcher::changed, [&] { deliveredOn = QThread::currentThread(); });
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);

    for (int i = 0; i < 20; ++i)
        write(QString("new%1.vcf").arg(i), card("FN:New\r\n"));
    EXPECT_EQ(nextChange(spy), 1);
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}

// A file written in many steps and not closed yet (as a sync tool streams one) is seen, once the
// steps stop.
TEST_F(AddressBookWatcherTest, AFileWrittenInStepsGivesOneNotification) {
    write("a.vcf", card("FN:A\r\n"));
    AddressBookWatcher watcher(settings(), 500ms);
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);
    QFile growing(QDir(folder_).filePath("a.vcf"));
    ASSERT_TRUE(growing.open(QIODevice::WriteOnly | QIODevice::Append));
    for (int i = 0; i < 20; ++i) {
        growing.write(card("FN:More\r\n"));
        ASSERT_TRUE(growing.flush());
    }
    EXPECT_EQ(nextChange(spy), 1);
}

TEST_F(AddressBookWatcherTest, SeesEditsInsideFilesAndNewCollections) {
    write("a.vcf", card("FN:A\r\n"));
    AddressBookWatcher watcher(settings(), 20ms);
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);

    // An edit in place changes no folder listing: only the file's own watch sees it.
    write("a.vcf", card("FN:A edited\r\n"));
    EXPECT_EQ(nextChange(spy), 1);

    ASSERT_TRUE(QDir(folder_).mkdir("work"));
    EXPECT_EQ(nextChange(spy), 1);
    write("work/b.vcf", card("FN:B\r\n"));
    EXPECT_EQ(nextChange(spy), 1);
    write("work/b.vcf", card("FN:B edited\r\n"));
    EXPECT_EQ(nextChange(spy), 1);
    ASSERT_TRUE(QFile::remove(QDir(folder_).filePath("work/b.vcf")));
    EXPECT_EQ(nextChange(spy), 1);
}

TEST_F(AddressBookWatcherTest, SeesTheFolderAppearAndFollowsANewFolder) {
    const QString later = home_.filePath("later");
    settings().setFolder(later);
    AddressBookWatcher watcher(settings(), 20ms);
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);

    ASSERT_TRUE(QDir().mkpath(later));
    EXPECT_EQ(nextChange(spy), 1);
    // Once there, the folder itself is watched.
    folder_ = later;
    write("c.vcf", card("FN:C\r\n"));
    EXPECT_EQ(nextChange(spy), 1);

    // Pointing the settings elsewhere is itself a change of the store.
    const QString other = home_.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    settings().setFolder(other);
    watcher.retarget();
    EXPECT_EQ(nextChange(spy), 1);
    folder_ = other;
    write("d.vcf", card("FN:D\r\n"));
    EXPECT_EQ(nextChange(spy), 1);
}

TEST_F(AddressBookWatcherTest, FollowsAFolderMovedAwayAndOneMadeInItsPlace) {
    write("a.vcf", card("FN:A\r\n"));
    AddressBookWatcher watcher(settings(), 20ms);
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);

    // Moved away, as a file manager's trash or a sync tool's swap does: the cards are gone.
    const QString moved = home_.filePath("moved");
    ASSERT_TRUE(QDir().rename(folder_, moved));
    EXPECT_EQ(nextChange(spy), 1);
    // A new folder in its place is the one watched, not the one moved away.
    ASSERT_TRUE(QDir().mkpath(folder_));
    EXPECT_EQ(nextChange(spy), 1);
    write("b.vcf", card("FN:B\r\n"));
    EXPECT_EQ(nextChange(spy), 1);
    spy.clear();
    ASSERT_TRUE(QFile::remove(moved + "/a.vcf"));
    EXPECT_FALSE(spy.wait(300)) << "the folder moved away is no longer watched";

    // Elsewhere beside the folder, nothing concerns the cards.
    spy.clear();
    ASSERT_TRUE(QDir().mkpath(home_.filePath("unrelated")));
    EXPECT_FALSE(spy.wait(300));
}

TEST_F(AddressBookWatcherTest, WatchesFoldersNotFiles) {
    for (int i = 0; i < 300; ++i)
        write(QString("%1/card%2.vcf").arg(i % 2 ? "work" : "home").arg(i), card("FN:Card\r\n"));
    write(".hidden/ignored.vcf", card("FN:Hidden\r\n"));
    AddressBookWatcher watcher(settings(), 20ms);
    // The parent, the folder and its two collections, however many cards they hold.
    EXPECT_EQ(watcher.watchCount(), 4u);
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);
    ASSERT_TRUE(QDir(folder_).mkdir("more"));
    EXPECT_EQ(nextChange(spy), 1);
    EXPECT_EQ(watcher.watchCount(), 5u);
    ASSERT_TRUE(QDir(QDir(folder_).filePath("more")).removeRecursively());
    EXPECT_EQ(nextChange(spy), 1);
    EXPECT_EQ(watcher.watchCount(), 4u);

    // What is not a card file, or is hidden, does not concern the book.
    spy.clear();
    write("notes.txt", "text");
    write("work/.partial.vcf", card("FN:Being written\r\n"));
    write(".hidden/ignored.vcf", card("FN:Still hidden\r\n"));
    EXPECT_FALSE(spy.wait(300));
}

// The readings learn from the journal which files changed, and that they must look at everything
// when the watcher lost track.
TEST_F(AddressBookWatcherTest, TellsTheBookWhichFilesChanged) {
    write("a.vcf", card("FN:A\r\n"));
    write("work/b.vcf", card("FN:B\r\n"));
    const AddressBook watched = book();
    const std::string root = QFile::encodeName(folder_).toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(root.c_str(), &info), 0);
    const AddressBookJournal::FolderIdentity identity(info.st_dev, info.st_ino);
    const auto journal = watched.journal();
    // Long enough that each change below, made of several, comes as one.
    AddressBookWatcher watcher(watched, 200ms);
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);
    EXPECT_FALSE(journal->take(root, identity).complete) << "nothing is known of the time before";

    const auto changedBy = [&](const std::function<void()>& change) {
        change();
        EXPECT_EQ(nextChange(spy), 1);
        return journal->take(root, identity);
    };
    const auto named = changedBy([&] {
        write("work/b.vcf", card("FN:B edited\r\n"));
        write("c.vcf", card("FN:C\r\n"));
        ASSERT_TRUE(QFile::rename(QDir(folder_).filePath("a.vcf"), QDir(folder_).filePath("work/a.vcf")));
    });
    EXPECT_TRUE(named.complete);
    EXPECT_THAT(named.paths, ::testing::ElementsAre("a.vcf", "c.vcf", "work/a.vcf", "work/b.vcf"));
    EXPECT_FALSE(changedBy([&] { ASSERT_TRUE(QDir(folder_).mkdir("new")); }).complete)
        << "a new collection is read whole";
    EXPECT_TRUE(changedBy([&] { write("new/d.vcf", card("FN:D\r\n")); }).complete)
        << "and watched from then on";
    EXPECT_FALSE(journal->take(QFile::encodeName(home_.filePath("other")).toStdString(), identity).complete)
        << "another folder";
}

// A reading takes the journal at once after a change, on another thread than the watcher's: it
// gets the change named, having waited for the watcher to read its event; and while the watcher's
// thread cannot read, it is told to trust nothing the journal names.
TEST_F(AddressBookWatcherTest, AReadingNeverTakesAJournalBehindTheQueuedEvents) {
    write("a.vcf", card("FN:A\r\n"));
    const AddressBook watched = book();
    const std::string root = QFile::encodeName(folder_).toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(root.c_str(), &info), 0);
    const AddressBookJournal::FolderIdentity identity(info.st_dev, info.st_ino);
    const auto journal = watched.journal();
    WatcherOnItsThread watcher(watched, 10ms);
    journal->take(root, identity);

    for (const char* name : {"b.vcf", "c.vcf", "d.vcf"}) {
        write(name, card("FN:New\r\n"));
        const auto taken = journal->take(root, identity);
        EXPECT_TRUE(taken.complete);
        EXPECT_THAT(taken.paths, ::testing::ElementsAre(name)) << "taken the moment it was written";
    }

    std::atomic<bool> held = false;
    std::binary_semaphore release(0);
    watcher.post([&] {
        held = true;
        release.acquire();
    });
    while (!held)
        QThread::yieldCurrentThread();
    write("e.vcf", card("FN:E\r\n"));
    const auto behind = journal->take(root, identity);
    release.release();
    EXPECT_FALSE(behind.complete) << "the watcher could not read its events";
    const auto after = journal->take(root, identity);
    EXPECT_TRUE(after.complete);
    EXPECT_THAT(after.paths, ::testing::ElementsAre("e.vcf")) << "read once its thread runs again";
}

// A burst larger than the kernel's queue of events overflows it, and the events past it are
// dropped, a sub-folder's making among them: the watcher then lists the folder again and watches
// every folder anew, so edits in that sub-folder are seen from then on.
TEST_F(AddressBookWatcherTest, AfterAnOverflowEveryFolderIsWatchedAnew) {
    int queued = 16384;
    QFile limit("/proc/sys/fs/inotify/max_queued_events");
    if (limit.open(QIODevice::ReadOnly))
        queued = limit.readAll().trimmed().toInt();
    if (queued <= 0 || queued > 1'000'000)
        GTEST_SKIP() << "no queue size a burst can overflow here";
    write("a.vcf", card("FN:A\r\n"));
    write("b.vcf", card("FN:B\r\n"));
    const AddressBook watched = book();
    const std::string root = QFile::encodeName(folder_).toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(root.c_str(), &info), 0);
    const AddressBookJournal::FolderIdentity identity(info.st_dev, info.st_ino);
    const auto journal = watched.journal();
    // On this thread: it reads no event until the test runs the event loop.
    AddressBookWatcher watcher(watched, 20ms);
    QSignalSpy spy(&watcher, &AddressBookWatcher::changed);
    ASSERT_EQ(watcher.watchCount(), 2u) << "the parent and the folder";

    // Two cards touched in turn, so that no event merges with the one before it.
    const std::string first = root + "/a.vcf";
    const std::string second = root + "/b.vcf";
    for (int i = 0; i < queued + 64; ++i)
        ASSERT_EQ(::utimensat(AT_FDCWD, (i % 2 ? first : second).c_str(), nullptr, 0), 0);
    write("late/c.vcf", card("FN:C\r\n"));
    EXPECT_EQ(nextChange(spy), 1);
    EXPECT_EQ(watcher.watchCount(), 3u) << "the sub-folder made after the overflow";
    EXPECT_FALSE(journal->take(root, identity).complete) << "what was dropped is read whole";

    write("late/d.vcf", card("FN:D\r\n"));
    EXPECT_EQ(nextChange(spy), 1) << "an edit in that sub-folder";
    const auto named = journal->take(root, identity);
    EXPECT_TRUE(named.complete);
    EXPECT_THAT(named.paths, ::testing::ElementsAre("late/d.vcf"));
}

// A folder whose parent is missing too (a new account without ~/.local/share) is noticed when it
// is made, however its path comes to be, and watched from then on.
TEST_F(AddressBookWatcherTest, AFolderMadeBelowAMissingParentIsNoticed) {
    struct Case {
        const char* name;
        std::function<void(const QString& top)> make; // `top`: the first missing folder of the path
    };
    const std::vector<Case> cases{
        {"made at once",
         [](const QString& top) { ASSERT_TRUE(QDir().mkpath(top + "/local/share/contacts")); }},
        {"made a folder at a time",
         [](const QString& top) {
             QString path = top;
             for (const char* name : {"", "/local", "/share", "/contacts"}) {
                 path += name;
                 ASSERT_TRUE(QDir().mkdir(path));
             }
         }},
        {"moved into place",
         [this](const QString& top) {
             const QString made = top + "-made";
             ASSERT_TRUE(QDir().mkpath(made + "/local/share/contacts"));
             QFile card(made + "/local/share/contacts/first.vcf");
             ASSERT_TRUE(card.open(QIODevice::WriteOnly));
             card.write(AddressBookFixture::card("FN:First\r\n"));
             card.close();
             ASSERT_TRUE(QDir().rename(made, top));
         }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString top = home_.filePath(QString("account%1").arg(i));
        folder_ = top + "/local/share/contacts";
        settings().setFolder(folder_);
        AddressBookWatcher watcher(settings(), 20ms);
        QSignalSpy spy(&watcher, &AddressBookWatcher::changed);
        EXPECT_EQ(watcher.watchCount(), 1u) << "the nearest folder there is";

        cases[i].make(top);
        EXPECT_EQ(nextChange(spy), 1);
        EXPECT_EQ(watcher.watchCount(), 2u) << "the parent and the folder";
        write("a.vcf", card("FN:A\r\n"));
        EXPECT_EQ(nextChange(spy), 1) << "a card made in it";
    }
}
