// An opening made at once after a change, while the folder's watcher runs on a thread of its own
// as in the app, must show exactly what a fresh reading of the folder shows: every contact, and the
// contacts worker's answers to eight queries. Random changes of every kind, one opening after each;
// a short run by default, DIALCOVE_LONG_EQUIVALENCE=1 for 500 steps over 2,000 cards, and
// DIALCOVE_EQUIVALENCE_SEED for other changes than the fixed ones.
#include "Dialcove/Adapters/ContactsWorker.hpp"
#include "Platform/Contacts/AddressBookSnapshot.hpp"
#include "tests/Platform/Contacts/AddressBookFixture.hpp"
#include "tests/Platform/Contacts/WatcherOnItsThread.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/LogCapture.hpp"

#include <QDirIterator>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace Dialcove;
using namespace std::chrono_literals;
using DialcoveCore::Contact;
using DialcoveCore::ContactID;
using DialcoveCore::SessionID;

namespace {

// A bound for answers that a loaded machine may take long over; the test waits for the answer.
constexpr auto kAnswerBound = 120s;

template <typename T> T answerOf(QFuture<T> future) {
    EXPECT_TRUE(TestSupport::waitUntil([&] { return future.isFinished(); }, kAnswerBound));
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

std::vector<Contact> contactsOf(const DialcoveCore::ContactBook& book) {
    std::vector<Contact> contacts;
    contacts.reserve(book.size());
    for (std::size_t i = 0; i < book.size(); ++i)
        contacts.push_back(book.contact(i));
    return contacts;
}

enum class Kind {
    add,
    edit, // the same size, and the same modification time to the nanosecond
    remove,
    rename,
    move, // to another sub-folder
    replaceFolder,
    linkTarget, // a symbolic link's target, outside the folder, edited as `edit` does
    secondName, // a file with two names edited through the one outside the folder
    truncate,   // shortened by path, never opened
};
constexpr Kind kKinds[] = {Kind::add,           Kind::edit,       Kind::remove,     Kind::rename,  Kind::move,
                           Kind::replaceFolder, Kind::linkTarget, Kind::secondName, Kind::truncate};

const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::add:
        return "add";
    case Kind::edit:
        return "edit with the same size and time";
    case Kind::remove:
        return "delete";
    case Kind::rename:
        return "rename";
    case Kind::move:
        return "move between sub-folders";
    case Kind::replaceFolder:
        return "replace the folder";
    case Kind::linkTarget:
        return "edit a symbolic link's target";
    case Kind::secondName:
        return "edit through a second name";
    case Kind::truncate:
        return "truncate";
    }
    return "";
}

// Nothing in the folder changes: no watcher sees it.
bool isSilent(Kind kind) {
    return kind == Kind::linkTarget || kind == Kind::secondName;
}

} // namespace

class BookEquivalenceTest : public AddressBookFixture {
protected:
    static constexpr int kLinked = 8; // cards of each linked kind
    const QStringList folders{"", "s1", "s2", "s3"};

    int below(qsizetype n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random_); }

    // `name` in the sub-folder `sub` ("" for the folder itself), relative to `base`.
    static QString join(const QString& base, const QString& sub, const QString& name = {}) {
        QString path = base;
        for (const QString& part : {sub, name})
            if (!part.isEmpty())
                path += (path.isEmpty() ? "" : "/") + part;
        return path;
    }

    // Six letters: a name the queries can find, the same length for every card.
    std::string token() {
        std::string out(6, 'a');
        for (char& c : out)
            c = static_cast<char>('a' + below(26));
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
        return out;
    }

    static QByteArray cardOf(int n, const std::string& name) {
        const QByteArray number = QByteArray::number(n);
        const QByteArray digits = QByteArray::number(1000 + n % 9000);
        const QByteArray given = QByteArray::fromStdString(name);
        return card("UID:u" + number + "\r\nFN:" + given + " Person" + number + "\r\nN:Person" + number +
                    ";" + given + ";;;\r\nTEL:+1 555 " + digits + "\r\nEMAIL:" + given.toLower() +
                    "@example.com\r\n");
    }

    QString outside(const QString& name) const { return folder_ + "-outside/" + name; }

    void writeBook(int cards) {
        for (int n = 0; n < cards; ++n)
            write(join({}, folders[n % folders.size()], QString("c%1.vcf").arg(n)), cardOf(n, token()));
        next_ = cards;
        ASSERT_TRUE(QDir().mkpath(folder_ + "-outside"));
        for (int i = 0; i < kLinked; ++i) {
            writeFile(outside(QString("l%1.vcf").arg(i)), cardOf(next_ + i, token()));
            writeFile(outside(QString("h%1.vcf").arg(i)), cardOf(next_ + kLinked + i, token()));
        }
        linkedBase_ = next_;
        next_ += 2 * kLinked;
        linkInto(folder_);
    }

    // The symbolic links and second names, in `folder`.
    void linkInto(const QString& folder) const {
        for (int i = 0; i < kLinked; ++i) {
            const QString l = QString("l%1.vcf").arg(i);
            const QString h = QString("h%1.vcf").arg(i);
            ASSERT_EQ(::symlink(QFile::encodeName(outside(l)).constData(),
                                QFile::encodeName(join(folder, {}, l)).constData()),
                      0);
            ASSERT_EQ(::link(QFile::encodeName(outside(h)).constData(),
                             QFile::encodeName(join(folder, {}, h)).constData()),
                      0);
        }
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Rewrites a file in place, keeping its modification time.
    static void rewriteKeepingTime(const QString& path, const QByteArray& bytes) {
        const QByteArray name = QFile::encodeName(path);
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        writeFile(path, bytes);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    }

    // The ordinary card files, relative to the folder (the linked ones stay as they are).
    QStringList cardFiles() const {
        QStringList files;
        for (const QString& sub : folders) {
            const QDir dir(join(folder_, sub));
            for (const QString& name : dir.entryList({"c*.vcf"}, QDir::Files | QDir::System))
                files << join({}, sub, name);
        }
        return files;
    }

    static int numberOf(const QString& relative) {
        const QString name = QFileInfo(relative).completeBaseName();
        return name.mid(1).toInt();
    }

    // Makes one change of `kind`; false when there was nothing to make it on.
    bool change(Kind kind) {
        const QStringList files = cardFiles();
        const QString picked = files.isEmpty() ? QString() : files[below(files.size())];
        const QString path = join(folder_, {}, picked);
        switch (kind) {
        case Kind::add: {
            const int n = next_++;
            write(join({}, folders[below(folders.size())], QString("c%1.vcf").arg(n)), cardOf(n, token()));
            return true;
        }
        case Kind::edit:
            if (picked.isEmpty())
                return false;
            rewriteKeepingTime(path, cardOf(numberOf(picked), token()));
            return true;
        case Kind::remove:
            return !picked.isEmpty() && QFile::remove(path);
        case Kind::rename:
            return !picked.isEmpty() && QFile::rename(path, QFileInfo(path).absoluteDir().filePath(
                                                                QString("c%1.vcf").arg(next_++)));
        case Kind::move: {
            if (picked.isEmpty())
                return false;
            const QString from = QFileInfo(picked).path() == "." ? QString() : QFileInfo(picked).path();
            QString to = folders[below(folders.size())];
            if (to == from)
                to = folders[(folders.indexOf(to) + 1) % folders.size()];
            return QFile::rename(path, join(folder_, to, QFileInfo(picked).fileName()));
        }
        case Kind::replaceFolder: {
            // A sync tool's swap: a new folder with one card changed takes the old one's place.
            const QString fresh = folder_ + ".new";
            for (const QString& sub : folders)
                if (!QDir().mkpath(join(fresh, sub)))
                    return false;
            for (const QString& relative : files) {
                QFile from(join(folder_, {}, relative));
                if (!from.open(QIODevice::ReadOnly))
                    return false;
                writeFile(join(fresh, {}, relative), from.readAll());
            }
            linkInto(fresh);
            if (!picked.isEmpty())
                writeFile(join(fresh, {}, picked), cardOf(numberOf(picked), token()));
            const QString old = folder_ + ".old";
            return QDir().rename(folder_, old) && QDir().rename(fresh, folder_) &&
                   QDir(old).removeRecursively();
        }
        case Kind::linkTarget: {
            const int i = below(kLinked);
            rewriteKeepingTime(outside(QString("l%1.vcf").arg(i)), cardOf(linkedBase_ + i, token()));
            return true;
        }
        case Kind::secondName: {
            const int i = below(kLinked);
            rewriteKeepingTime(outside(QString("h%1.vcf").arg(i)),
                               cardOf(linkedBase_ + kLinked + i, token()));
            return true;
        }
        case Kind::truncate: {
            if (picked.isEmpty())
                return false;
            const qint64 size = QFileInfo(path).size();
            return size > 0 && ::truncate(QFile::encodeName(path).constData(), below(size)) == 0;
        }
        }
        return false;
    }

    // Eight queries over what the fresh reading holds, and recent contacts for the blank one.
    std::vector<QString> queriesFor(const std::vector<Contact>& contacts) {
        std::vector<QString> queries{""};
        const auto some = [&]() -> const Contact* {
            return contacts.empty() ? nullptr : &contacts[below(static_cast<qsizetype>(contacts.size()))];
        };
        for (int i = 0; i < 3; ++i)
            if (const Contact* c = some())
                queries.push_back(QString::fromStdString(c->givenName()).left(1 + below(6)));
        if (const Contact* c = some())
            queries.push_back(QString::fromStdString(c->formattedName()));
        queries.push_back(QString("555 %1").arg(1 + below(9)));
        queries.push_back(QString("person%1").arg(below(next_)));
        while (queries.size() < 8)
            queries.push_back(QString::fromStdString(token()).left(2));
        return queries;
    }

    std::vector<ContactID> recentsFrom(const std::vector<Contact>& contacts) {
        std::vector<ContactID> ids;
        for (int i = 0; i < 5 && !contacts.empty(); ++i)
            ids.push_back(contacts[below(static_cast<qsizetype>(contacts.size()))].id());
        ids.push_back(ContactID("u-gone"));
        return ids;
    }

    std::mt19937 random_{20261213};
    int next_ = 0;
    int linkedBase_ = 0;
};

TEST_F(BookEquivalenceTest, EveryOpeningRightAfterARandomChangeEqualsAFreshReading) {
    const bool longRun = qEnvironmentVariableIntValue("DIALCOVE_LONG_EQUIVALENCE") != 0;
    const int steps = longRun ? 500 : 27;
    const int cards = longRun ? 2000 : 100;
    if (const int seed = qEnvironmentVariableIntValue("DIALCOVE_EQUIVALENCE_SEED"))
        random_.seed(static_cast<unsigned>(seed));
    writeBook(cards);
    // Past the coarsest clock's reach, so that the readings trust the files they read and only
    // what changed since tells them otherwise.
    const std::time_t written = std::time(nullptr);
    while (std::time(nullptr) < written + 3)
        QThread::msleep(50);

    const Platform::AddressBook reused = book();
    std::shared_ptr<const DialcoveCore::ContactBook> handed; // the book the last load was handed
    ContactsWorker worker(ContactsWorker::BookReader([&](const std::function<bool()>& isCancelled) {
        auto read = std::shared_ptr<const DialcoveCore::ContactBook>(reused.read(isCancelled));
        handed = read;
        return read;
    }));
    WatcherOnItsThread watcher(reused, 20ms);
    answerOf(worker.warmUp());

    int differing = 0;
    int made = 0;
    std::map<Kind, int> byKind;
    // Every kind as often as the others, in a random order.
    std::vector<Kind> deck;
    for (int step = 0; step < steps; ++step) {
        if (deck.empty()) {
            deck.assign(std::begin(kKinds), std::end(kKinds));
            std::shuffle(deck.begin(), deck.end(), random_);
        }
        const Kind kind = deck.back();
        deck.pop_back();
        // A shortened card's problems, said again by every fresh reading: not the test's concern.
        const TestSupport::LogCapture quiet;
        // Mostly at once; now and then after the watcher's notice, as a later opening is.
        const bool atOnce = isSilent(kind) || below(3) != 0;
        const int notices = watcher.changes();
        if (!change(kind))
            continue;
        ++made;
        if (!atOnce) {
            EXPECT_TRUE(TestSupport::waitUntil([&] { return watcher.changes() > notices; }, kAnswerBound));
        }

        const SessionID session(std::to_string(step));
        answerOf(worker.load(session, {}));
        ASSERT_TRUE(handed);
        const std::vector<Contact> opened = contactsOf(*handed);

        const Platform::AddressBook freshBook = book();
        const std::optional<std::vector<Contact>> fresh = freshBook.readContacts([] { return false; });
        ASSERT_TRUE(fresh);
        ContactsWorker freshWorker(freshBook);
        answerOf(freshWorker.load(session, {}));

        bool same = opened == *fresh;
        const std::vector<QString> queries = queriesFor(*fresh);
        const std::vector<ContactID> recents = recentsFrom(*fresh);
        for (const QString& query : queries)
            same = answerOf(worker.search(session, query, recents, {})) ==
                       answerOf(freshWorker.search(session, query, recents, {})) &&
                   same;
        answerOf(worker.end(session));
        if (!same) {
            ++differing;
            ++byKind[kind];
            ADD_FAILURE() << "step " << step << " (" << nameOf(kind)
                          << (atOnce ? ", at once" : ", after the notice")
                          << "): the opening differs from a fresh reading (" << opened.size() << " against "
                          << fresh->size() << " contacts)";
        }
    }
    double load[3] = {};
    ::getloadavg(load, 3);
    std::cout << "equivalence: " << made << " changes over " << cards << " cards, " << differing
              << " differing openings; load average " << load[0] << ", " << load[1] << ", " << load[2]
              << "\n";
    EXPECT_EQ(differing, 0);
    EXPECT_GE(made, steps * 8 / 10) << "most steps found something to change";
}
