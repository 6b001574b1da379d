// A book read again reuses what it read of files that did not change: each kind of change must
// give exactly what a fresh reading of the folder gives.
#include "AddressBookFixture.hpp"
#include "DialcoveCore/SearchIndex.hpp"
#include "Platform/Contacts/AddressBookJournal.hpp"
#include "Platform/Contacts/AddressBookSnapshot.hpp"
#include "Platform/Contacts/AddressBookWatcher.hpp"
#include "Platform/Contacts/CardFile.hpp"
#include "Platform/VCard/VCardConversion.hpp"
#include "WatcherOnItsThread.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/LogCapture.hpp"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <optional>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;
using DialcoveCore::Contact;

namespace {

const QString kCategory = QStringLiteral("works.murvel.dialcove.addressbook");

std::vector<Contact> everyone(
    const AddressBook& book, const std::function<bool()>& poll = [] { return false; }) {
    auto contacts = book.readContacts(poll);
    EXPECT_TRUE(contacts);
    return contacts ? std::move(*contacts) : std::vector<Contact>();
}

std::vector<std::string> names(const std::vector<Contact>& contacts) {
    std::vector<std::string> out;
    for (const auto& contact : contacts)
        out.push_back(contact.displayName() + " (" + contact.id().rawValue + ")");
    return out;
}

std::vector<Contact> contactsOf(const DialcoveCore::ContactBook& book) {
    std::vector<Contact> out;
    for (std::size_t position = 0; position < book.size(); ++position)
        out.push_back(book.contact(position));
    return out;
}

// Queries as a user types them, drawn from the book's own texts: prefixes and pieces of names,
// companies, addresses and numbers, two words, a slip of the finger.
std::vector<std::string> queriesFor(const std::vector<Contact>& contacts, unsigned seed, int count) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    std::vector<std::string> queries;
    while (static_cast<int>(queries.size()) < count && !contacts.empty()) {
        const Contact& contact = contacts[pick(contacts.size())];
        std::vector<std::string> texts{contact.displayName(), contact.organization()};
        for (const auto& field : contact.fields())
            texts.push_back(field.value);
        const std::string text = texts[pick(texts.size())];
        if (text.empty())
            continue;
        const std::size_t from = pick(2) == 0 ? 0 : pick(text.size());
        std::string query = text.substr(from, 1 + pick(6));
        switch (pick(4)) {
        case 0: // a typo
            query[pick(query.size())] = static_cast<char>('a' + pick(26));
            break;
        case 1: // a second word from another contact
            query += " " + contacts[pick(contacts.size())].displayName().substr(0, 1 + pick(3));
            break;
        default:
            break;
        }
        queries.push_back(query);
    }
    return queries;
}

// The index a worker keeps over a book: built once, then mended by each book that says how it
// differs from the last, as the contacts worker does; false when it had to be built anew.
struct FollowedIndex {
    std::shared_ptr<const AddressBookSnapshot> book;
    DialcoveCore::SearchIndex index;

    bool follow(std::shared_ptr<const AddressBookSnapshot> next) {
        const DialcoveCore::BookChange* change = book ? next->changeSince(*book) : nullptr;
        const bool mended = change && index.update(*next, *change);
        if (!mended)
            index = DialcoveCore::SearchIndex(*next);
        book = std::move(next);
        return mended;
    }
};

QStringList warnings(const TestSupport::LogCapture& log) {
    QStringList out;
    for (const auto& message : log.of(kCategory, QtWarningMsg))
        out << message.text;
    return out;
}

} // namespace

class AddressBookReuseTest : public AddressBookFixture {
protected:
    QString path(const QString& relative) const { return QDir(folder_).filePath(relative); }
    QByteArray encoded(const QString& relative) const { return QFile::encodeName(path(relative)); }

    // Beside the folder: what its linked cards are linked to.
    QString outside(const QString& relative) const { return QDir(folder_ + "-outside").filePath(relative); }

    // Two collections, a card without a UID, a card that repeats another's UID, and a crowd of
    // like-named cards, one file each, whose ties the order and the index must break alike; a card
    // that is a symbolic link to a file outside the folder, and one that is a second name of such
    // a file.
    void writeBook() const {
        write("a.vcf", card("UID:a\r\nFN:Ana Lima\r\nN:Lima;Ana;;;\r\nTEL:+1 555 0100\r\n"));
        write("b.vcf", card("FN:Bruno Reis\r\nN:Reis;Bruno;;;\r\n"));
        write("work/c.vcf", card("UID:c\r\nFN:Carla Dias\r\nEMAIL:carla@example.com\r\n"));
        write("work/dup.vcf", card("UID:a\r\nFN:Second Ana\r\n"));
        write("home/d.vcf", card("FN:Dora Melo\r\n") + card("UID:e\r\nFN:Eva Nunes\r\n"));
        for (int n = 0; n < kCrowd; ++n)
            write(crowdFile(n), crowdCard(n, ""));
        ASSERT_TRUE(QDir().mkpath(outside("")));
        writeOutside("l.vcf", card("UID:l\r\nFN:Lia Link\r\n"));
        writeOutside("h.vcf", card("UID:h\r\nFN:Hugo Hard\r\n"));
        ASSERT_EQ(::symlink(QFile::encodeName(outside("l.vcf")).constData(), encoded("l.vcf").constData()),
                  0);
        ASSERT_EQ(::link(QFile::encodeName(outside("h.vcf")).constData(), encoded("work/h.vcf").constData()),
                  0);
    }

    static constexpr int kCrowd = 40;
    static QString crowdFile(int n) { return QStringLiteral("crowd/%1.vcf").arg(n); }
    static QByteArray crowdCard(int n, const QByteArray& suffix) {
        static const char* const given[] = {"Ana", "Anabel", "Bruna", "Lia", "Dina"};
        static const char* const family[] = {"Lima", "Limas", "Reis", "Dias"};
        const QByteArray name = QByteArray(given[n % 5]) + " " + family[(n / 5) % 4] + suffix;
        return card("UID:crowd-" + QByteArray::number(n) + "\r\nFN:" + name + "\r\nORG:" +
                    (n % 3 == 0 ? "Lima Ltd" : "Reis & Co") + "\r\nEMAIL:p" + QByteArray::number(n) +
                    "@lima.example\r\nTEL:+1 555 01" + QByteArray::number(10 + n) + "\r\n");
    }

    // Rewrites a file in place (the same inode), keeping its modification time.
    static void rewriteKeepingTime(const QString& file, const QByteArray& bytes) {
        const QByteArray name = QFile::encodeName(file);
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
        out.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    }

private:
    void writeOutside(const QString& relative, const QByteArray& bytes) const {
        QFile file(outside(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// Each change, on a book read once before it, read three ways: as a reading lists the folder, as
// the watcher's journal names the files once it told of the change (the way the app reads), and
// the moment the change is made, while the watcher on its own thread may not have read its event.
// The book made from the last one (and the index mended with it) must equal a fresh reading:
// contacts, identifier lookup and the index's answers to a few hundred queries alike. `mended`
// says whether the change is one taken card by card; `silent` that nothing in the folder changes,
// so no watcher can tell, only the file's times. The books are written, then left to age past the
// file systems' clock reach before they are first read, so that the readings trust what they read
// and only the change tells them otherwise.
TEST_F(AddressBookReuseTest, ReusedContactsEqualAFreshReadAfterEachKindOfChange) {
    struct Change {
        const char* name;
        bool mended;
        std::function<void()> apply;
        bool silent = false;
    };
    int openDescriptor = -1; // a card being written, left open
    const auto closeOpen = [&] {
        if (openDescriptor >= 0)
            ::close(openDescriptor);
        openDescriptor = -1;
    };
    const auto closing = qScopeGuard(closeOpen);
    const std::vector<Change> changes{
        {"added", true, [&] { write("work/f.vcf", card("UID:f\r\nFN:Fabio Reis\r\n")); }},
        {"edited", true,
         [&] { write("work/c.vcf", card("UID:c\r\nFN:Carla Lima Dias\r\nEMAIL:carla@lima.example\r\n")); }},
        {"edited so it sorts elsewhere", true, [&] { write(crowdFile(7), card("UID:crowd-7\r\nFN:Zeca Abreu\r\n")); }},
        {"edited to hold no card", true, [&] { write(crowdFile(8), "BEGIN:VCARD\r\nnot a card\r\n"); }},
        {"edited to hold two more cards", true,
         [&] {
             write(crowdFile(9), crowdCard(9, " Jr") + card("UID:g1\r\nFN:Lia Lima\r\n") +
                                     card("UID:g2\r\nFN:Ana Limas\r\n"));
         }},
        {"many edited at once", true,
         [&] {
             for (int n = 0; n < kCrowd; n += 3)
                 write(crowdFile(n), crowdCard(n, " Novo"));
         }},
        {"edited with the same size and modification time", false,
         [&] {
             rewriteKeepingTime(path("a.vcf"),
                                card("UID:a\r\nFN:Ana Lins\r\nN:Lins;Ana;;;\r\nTEL:+1 555 0199\r\n"));
         }},
        {"deleted, so the repeated UID wins", false, [&] { ASSERT_TRUE(QFile::remove(path("a.vcf"))); }},
        {"added with a UID the book has", false, [&] { write("0.vcf", card("UID:c\r\nFN:Carla First\r\n")); }},
        {"added with one UID twice", false,
         [&] { write("work/i.vcf", card("UID:i\r\nFN:Ivo Lima\r\n") + card("UID:i\r\nFN:Ivo Reis\r\n")); }},
        {"renamed", true, [&] { ASSERT_TRUE(QFile::rename(path("b.vcf"), path("bb.vcf"))); }},
        {"moved between sub-folders", true,
         [&] { ASSERT_TRUE(QFile::rename(path("home/d.vcf"), path("work/d.vcf"))); }},
        {"replaced by a folder", false,
         [&] {
             ASSERT_TRUE(QFile::remove(path("a.vcf")));
             ASSERT_TRUE(QDir().mkpath(path("a.vcf")));
         }},
        {"replaced by a FIFO", true,
         [&] {
             ASSERT_TRUE(QFile::remove(path("b.vcf")));
             ASSERT_EQ(::mkfifo(encoded("b.vcf").constData(), 0600), 0);
         }},
        {"sub-folder added", true, [&] { write("later/g.vcf", card("UID:g\r\nFN:Gil Rocha\r\n")); }},
        {"sub-folder removed", true, [&] { ASSERT_TRUE(QDir(path("home")).removeRecursively()); }},
        {"folder replaced", false,
         [&] {
             ASSERT_TRUE(QDir().rename(folder_, folder_ + "-old"));
             write("a.vcf", card("UID:z\r\nFN:Zoe Novo\r\n"));
         }},
        {"a symbolic link's target edited with the same size and modification time", true,
         [&] { rewriteKeepingTime(outside("l.vcf"), card("UID:l\r\nFN:Lia Lynk\r\n")); }, true},
        {"a card with a second name edited through that name", true,
         [&] { rewriteKeepingTime(outside("h.vcf"), card("UID:h\r\nFN:Hugo Herd\r\n")); }, true},
        {"shortened by path, never opened", true,
         [&] {
             const auto first = card("FN:Dora Melo\r\n").size();
             ASSERT_EQ(::truncate(encoded("home/d.vcf").constData(), first), 0);
         }},
        {"written in place and not closed yet", true,
         [&] {
             openDescriptor = ::open(encoded("b.vcf").constData(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(openDescriptor, 0);
             const QByteArray bytes = card("FN:Bruna Reis\r\nN:Reis;Bruna;;;\r\n");
             ASSERT_EQ(::write(openDescriptor, bytes.constData(), bytes.size()), bytes.size());
         }},
    };
    // Listed: no watcher. Watched: read once the watcher told of the change. At once: read the
    // moment the change is made, while the watcher on its own thread may not have read its event.
    enum class Reading { listed, watched, atOnce };
    struct Case {
        const Change& change;
        Reading reading;
        QString folder;
    };
    std::vector<Case> cases;
    for (const Reading reading : {Reading::listed, Reading::watched, Reading::atOnce})
        for (const Change& change : changes) {
            cases.push_back({change, reading, home_.filePath(QString("book%1").arg(cases.size()))});
            folder_ = cases.back().folder;
            writeBook();
        }
    // Past the coarsest clock's reach (two seconds), with a second to spare for rounding.
    const std::time_t written = std::time(nullptr);
    while (std::time(nullptr) < written + 3)
        QThread::msleep(50);

    unsigned seed = 36;
    const auto now = [](const AddressBook& book) { return book.read([] { return false; }); };
    for (const Case& test : cases) {
        const Change& change = test.change;
        SCOPED_TRACE(std::string(change.name) + (test.reading == Reading::listed    ? ", listed"
                                                 : test.reading == Reading::watched ? ", watched"
                                                                                    : ", at once"));
        folder_ = test.folder;
        settings().setFolder(folder_);
        const AddressBook reused = book();
        std::optional<AddressBookWatcher> watcher;
        std::optional<WatcherOnItsThread> threaded;
        if (test.reading == Reading::watched)
            watcher.emplace(reused, 10ms);
        if (test.reading == Reading::atOnce)
            threaded.emplace(reused, 10ms);
        const auto before = everyone(reused);
        ASSERT_EQ(before.size(), 7u + kCrowd);
        FollowedIndex followed;
        followed.follow(now(reused));

        std::optional<QSignalSpy> spy;
        if (watcher)
            spy.emplace(&*watcher, &AddressBookWatcher::changed);
        change.apply();
        // Whether the first reading after the change mended the index.
        std::optional<bool> mended;
        if (threaded) {
            mended = followed.follow(now(reused));
            EXPECT_EQ(contactsOf(*followed.book), everyone(book())) << "an opening right after the change shows it";
            if (!change.silent) {
                EXPECT_TRUE(TestSupport::waitUntil([&] { return threaded->changes() > 0; }))
                    << "the watcher saw the change";
            }
        }
        if (spy && !change.silent) {
            EXPECT_TRUE(spy->wait(5000)) << "the watcher saw the change";
            while (spy->wait(100)) {
            }
        }
        const AddressBook freshBook = book();
        const auto fresh = everyone(freshBook);
        EXPECT_NE(names(fresh), names(before)) << "the change shows";
        EXPECT_EQ(everyone(reused), fresh);
        if (mended) {
            // The watcher's late word of a change already read makes no other book: an open panel
            // that read it keeps what it shows.
            EXPECT_EQ(now(reused), followed.book) << "the book read at once";
        } else {
            mended = followed.follow(now(reused));
        }
        EXPECT_EQ(*mended, change.mended);
        EXPECT_EQ(everyone(reused), fresh) << "and again, with nothing changed";
        EXPECT_EQ(followed.book, now(reused)) << "the same book";

        for (const Contact& contact : fresh) {
            const auto position = followed.book->find(contact.id().rawValue);
            ASSERT_TRUE(position) << contact.id().rawValue;
            EXPECT_EQ(followed.book->contact(*position), contact);
        }
        EXPECT_FALSE(followed.book->find("no such uid"));
        const DialcoveCore::SearchIndex freshIndex(*now(freshBook));
        ASSERT_EQ(followed.index.size(), freshIndex.size());
        for (const std::string& query : queriesFor(fresh, ++seed, 300))
            ASSERT_EQ(followed.index.search(query), freshIndex.search(query)) << "query " << query;
        closeOpen();
    }
}

// Book after book made from the last one, through many rounds of seeded random changes of one to
// a hundred files (edits, new files, deletions, renames), each one equal to a fresh reading, and
// the index mended all along answering as one built afresh.
TEST_F(AddressBookReuseTest, ABookMadeFromTheLastRoundAfterRoundEqualsAFreshRead) {
    constexpr int kFiles = 240;
    for (int n = 0; n < kFiles; ++n)
        write(crowdFile(n), crowdCard(n, ""));
    const AddressBook reused = book();
    FollowedIndex followed;
    followed.follow(reused.read([] { return false; }));
    std::mt19937 random(3600);
    const auto below = [&](int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
    int mended = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int count = round % 10 == 9 ? 100 : 1 + below(4);
        for (int i = 0; i < count; ++i) {
            const int n = below(kFiles + 20);
            const QString file = crowdFile(n);
            switch (below(5)) {
            case 0:
                QFile::remove(path(file));
                break;
            case 1:
                QFile::rename(path(file), path(crowdFile(below(kFiles + 20))));
                break;
            default:
                write(file, crowdCard(n, " " + QByteArray::number(round) + QByteArray(1, char('a' + below(26)))));
                break;
            }
        }
        mended += followed.follow(reused.read([] { return false; })) ? 1 : 0;
        const AddressBook freshBook = book();
        const auto freshSnapshot = freshBook.read([] { return false; });
        ASSERT_EQ(everyone(reused), everyone(freshBook));
        const DialcoveCore::SearchIndex freshIndex(*freshSnapshot);
        for (const std::string& query : queriesFor(everyone(freshBook), 100 + round, 50))
            ASSERT_EQ(followed.index.search(query), freshIndex.search(query)) << "query " << query;
        for (std::size_t position = 0; position < freshSnapshot->size(); ++position)
            ASSERT_EQ(followed.book->find(freshSnapshot->view(position).id()), position);
    }
    EXPECT_GE(mended, 30) << "most rounds are taken card by card";
}

TEST_F(AddressBookReuseTest, ACardChangedWhileItIsReadIsReadAgainNextTime) {
    write("a.vcf", card("UID:a\r\nFN:Ana Lima\r\n") + card("UID:b\r\nFN:Bruno Reis\r\n"));
    const AddressBook reused = book();
    int polls = 0;
    // Polled before the file and after each card: after the first card, the file is rewritten
    // under the reading.
    const auto during = everyone(reused, [&] {
        if (++polls == 2)
            write("a.vcf", card("UID:a\r\nFN:Ana Lins\r\n"));
        return false;
    });
    EXPECT_THAT(names(during), ::testing::ElementsAre("Ana Lima (a)", "Bruno Reis (b)"))
        << "what was read when it was opened";
    EXPECT_EQ(everyone(reused), everyone(book()));
    EXPECT_THAT(names(everyone(reused)), ::testing::ElementsAre("Ana Lins (a)"));
}

// A file changed too lately for its clock to vouch for it is read again at each reading; found
// as it was, the book it is part of is handed back as it stands (so the search index is kept),
// both as a reading lists the folder and as the watcher's journal names the files.
TEST_F(AddressBookReuseTest, AFileReadAgainAndFoundAsItWasKeepsTheBook) {
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "listed");
        QDir(folder_).removeRecursively();
        writeBook();
        const AddressBook reused = book();
        std::optional<AddressBookWatcher> watcher;
        if (watched)
            watcher.emplace(reused, 10ms);
        const auto first = reused.read([] { return false; });
        ASSERT_TRUE(first);
        const auto again = reused.read([] { return false; });
        EXPECT_EQ(again, first) << "the same book";

        std::optional<QSignalSpy> spy;
        if (watcher)
            spy.emplace(&*watcher, &AddressBookWatcher::changed);
        write("work/c.vcf", card("UID:c\r\nFN:Carla Dias\r\nEMAIL:carla@example.org\r\n"));
        if (spy) {
            ASSERT_TRUE(spy->wait(5000));
        }
        const auto changed = reused.read([] { return false; });
        EXPECT_NE(changed, again) << "new bytes, a new book";
        EXPECT_EQ(everyone(reused), everyone(book()));
    }
}

// A card's problems are logged once per change of its file, not at every reading.
TEST_F(AddressBookReuseTest, ProblemsAreLoggedOncePerChangeOfTheFile) {
    write("bad.vcf", card("FN:Bad\r\nnot a property\r\n") + "BEGIN:VCARD\r\nFN:Unended\r\n");
    write("good.vcf", card("FN:Good\r\n"));
    const AddressBook reused = book();
    TestSupport::LogCapture log;
    everyone(reused);
    const QStringList first = warnings(log);
    EXPECT_EQ(first.size(), 2) << first.join('\n').toStdString();
    everyone(reused);
    everyone(reused);
    EXPECT_EQ(warnings(log), first) << "nothing more while the file stays as it was";

    write("bad.vcf", card("FN:Bad\r\nstill not a property\r\n"));
    everyone(reused);
    EXPECT_EQ(warnings(log).size(), first.size() + 1) << "its new problem is said";
}

// A card of thousands of values keeps the first hundred of each kind, and says so once per change
// of its file.
TEST_F(AddressBookReuseTest, ACardOfTooManyValuesKeepsTheFirstAndSaysSoOnce) {
    QByteArray lines = "UID:many\r\nFN:Many Mails\r\nTEL:+1 555 0100\r\n";
    for (int i = 0; i < 1000; ++i)
        lines += "EMAIL:person" + QByteArray::number(i) + "@example.com\r\n";
    write("many.vcf", card(lines));
    const AddressBook reused = book();
    TestSupport::LogCapture log;
    const auto contacts = everyone(reused);
    ASSERT_EQ(contacts.size(), 1u);
    const auto& fields = contacts[0].fields();
    ASSERT_EQ(fields.size(), 1u + kFieldsKeptPerKind);
    EXPECT_EQ(fields[1].value, "person0@example.com");
    EXPECT_EQ(fields.back().value, "person99@example.com");
    const QStringList said = warnings(log);
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].contains("kept 100 of 1000 e-mail addresses")) << said[0].toStdString();
    everyone(reused);
    EXPECT_EQ(warnings(log), said) << "nothing more while the file stays as it was";
}

// File times after 2262 (a clock set wrong, a sync tool's placeholder) no longer fit in 64-bit
// nanoseconds: they are kept as seconds and nanoseconds, and a card so dated is read like any other.
TEST_F(AddressBookReuseTest, FilesDatedAfter2262AreReadAndToldApart) {
    constexpr std::int64_t kYear2300 = 10'413'792'000;
    struct stat info {};
    info.st_mtim = {kYear2300, 5};
    info.st_ctim = {kYear2300, 5};
    struct stat later = info;
    later.st_mtim.tv_sec += 1;
    EXPECT_FALSE(CardFileIdentity::of(info) == CardFileIdentity::of(later));
    EXPECT_EQ(CardFileIdentity::of(later).modified.seconds, kYear2300 + 1);

    const AddressBook reused = book();
    for (const char* name : {"Ana", "Bea"}) {
        write("a.vcf", card(QByteArray("UID:a\r\nFN:") + name + "\r\n"));
        const timespec times[2] = {{kYear2300, 0}, {kYear2300, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, encoded("a.vcf").constData(), times, 0), 0);
        const auto contacts = everyone(reused);
        ASSERT_EQ(contacts.size(), 1u);
        EXPECT_EQ(contacts[0].displayName(), name);
    }
}

// Of two cards with one UID in two files, the message names both.
TEST_F(AddressBookReuseTest, ASecondCardWithOneUidNamesBothFiles) {
    write("a/first.vcf", card("UID:kim\r\nFN:Kim\r\n"));
    write("b/second.vcf", card("UID:kim\r\nFN:Kim again\r\n"));
    TestSupport::LogCapture log;
    const auto contacts = everyone(book());
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].displayName(), "Kim");
    QStringList said;
    for (const auto& message : log.of(kCategory, QtDebugMsg))
        if (message.text.contains("second card"))
            said << message.text;
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains("b/second.vcf") && said[0].contains("a/first.vcf")) << said[0].toStdString();
}

// A 200 MB file is read as any other, once, and nothing of its bytes is kept; one past the limit
// is skipped, and said so once.
TEST_F(AddressBookReuseTest, LargeFilesAreReadOnceAndTooLargeOnesSkippedOnce) {
    write("small.vcf", card("UID:s\r\nFN:Small\r\n"));
    for (const auto& [name, size] :
         {std::pair("big.vcf", off_t{200} << 20), std::pair("huge.vcf", off_t{300} << 20)}) {
        const int descriptor = ::open(encoded(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::ftruncate(descriptor, size), 0); // sparse: no disk taken
        ::close(descriptor);
    }
    const AddressBook reused = book();
    TestSupport::LogCapture log;
    EXPECT_THAT(names(everyone(reused)), ::testing::ElementsAre("Small (s)"));
    const QStringList first = warnings(log);
    ASSERT_EQ(first.size(), 2) << first.join('\n').toStdString();
    EXPECT_TRUE(first.filter("big.vcf").size() == 1 && first.filter("no card").size() == 1);
    EXPECT_TRUE(first.filter("huge.vcf").size() == 1 && first.filter("too large").size() == 1);
    EXPECT_THAT(names(everyone(reused)), ::testing::ElementsAre("Small (s)"));
    EXPECT_EQ(warnings(log), first) << "neither is read again while it stays as it was";
}

// On a file system that keeps whole seconds (ext2 with small inodes), a card rewritten within
// the second keeps size, inode and times: only reading it again tells. Needs root for the mount.
TEST_F(AddressBookReuseTest, ACoarseClockDoesNotHideARewriteWithinTheSecond) {
    const QString mkfs = QStandardPaths::findExecutable("mkfs.ext2", {"/usr/sbin", "/sbin"});
    if (::geteuid() != 0 || mkfs.isEmpty())
        GTEST_SKIP() << "needs root and mkfs.ext2 to mount a file system with a one-second clock";
    const QString image = home_.filePath("coarse.img");
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(8 << 20));
    }
    ASSERT_EQ(QProcess::execute(mkfs, {"-q", "-F", "-I", "128", image}), 0);
    const QString mounted = home_.filePath("coarse");
    ASSERT_TRUE(QDir().mkpath(mounted));
    if (QProcess::execute("mount", {"-o", "loop", image, mounted}) != 0)
        GTEST_SKIP() << "no loop mount here";
    const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mounted}); });
    folder_ = mounted;
    settings().setFolder(folder_);

    const AddressBook reused = book();
    for (int round = 0; round < 3; ++round) {
        write("a.vcf", card("UID:a\r\nFN:Name " + QByteArray::number(round) + "\r\n"));
        struct stat before {};
        ASSERT_EQ(::stat(encoded("a.vcf").constData(), &before), 0);
        everyone(reused);
        write("a.vcf", card("UID:a\r\nFN:Name " + QByteArray::number(round + 5) + "\r\n"));
        struct stat after {};
        ASSERT_EQ(::stat(encoded("a.vcf").constData(), &after), 0);
        const auto now = everyone(reused);
        EXPECT_EQ(now, everyone(book()));
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].displayName(), "Name " + std::to_string(round + 5));
        if (before.st_ctim.tv_sec == after.st_ctim.tv_sec) {
            EXPECT_TRUE(CardFileIdentity::of(before) == CardFileIdentity::of(after)) << "the case it guards";
        }
    }
}
