/*
 * Runs one side of a two-process preference sync test, steered by lines on stdin and answering in
 * lines on stdout. A Machine wires a PreferenceSync between the standard UserDefaults and a
 * SyncFolderStore over the shared folder. On "go" it makes a seeded random run of sets and
 * removes, reporting each as "wrote", then "done". On "sync" it asks the store to synchronize,
 * waits until the store stays settled, and prints the local and folder records of every key as one
 * "state" JSON line. run parses the arguments, builds the Machine, feeds it each complete stdin
 * line, and announces "ready" before the event loop starts.
 */
#include "tests/MurvelPreferences/SyncMachine.hpp"

#include "MurvelPreferences/PreferenceSync.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <random>
#include <unistd.h>

using MurvelPreferences::PreferenceSync;

namespace SyncMachine {

namespace {

// Short enough for a test round, long enough that a rescan during a write burst waits for it.
constexpr std::chrono::milliseconds debounce{50};

// Flushing after each line lets the test reading the pipe see it at once, not only when stdout's
// buffer fills.
void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// An absent record becomes an empty QString; present bytes become base64 so they fit inside one
// text line.
QString base64(const std::optional<QByteArray>& bytes) {
    return bytes ? QString::fromLatin1(bytes->toBase64()) : QString();
}

class Machine {
public:
    Machine(const QString& folder, const QString& name, unsigned seed, int writes)
        : name_(name), random_(seed), writesLeft_(writes),
          defaults_(std::make_shared<Platform::UserDefaults>(Platform::UserDefaults::standardPath())) {
        // Each name gets a fixed writer id from writerOf, stored before PreferenceSync is built
        // over these defaults.
        defaults_->setString(PreferenceSync::writerKey, writerOf(name));
        Platform::SyncFolderStore::Options options;
        options.debounce = debounce;
        options.rescanInterval = std::chrono::milliseconds(0);
        store_ = std::make_shared<Platform::SyncFolderStore>(folder, options);
        const QStringList keys = allKeys();
        // Tracks all nine keys, the other machine's own ones included, so records the other side
        // writes are followed here too.
        sync_ = std::make_unique<PreferenceSync>(defaults_, QSet<QString>(keys.begin(), keys.end()), store_);
    }

    // "go" starts the chain of writes; "sync" waits debounce * 4, 200 ms, before polling for a
    // settled store; any other line is ignored.
    void command(const QByteArray& line) {
        if (line == "go") {
            scheduleNextWrite();
        } else if (line == "sync") {
            store_->synchronize();
            // Long enough for a record seen changing to settle, be taken and merged; then until the
            // folder has every write that started.
            QTimer::singleShot(debounce * 4, [this] { sayStateOnceSettled(0); });
        } else if (line == "quit") {
            QCoreApplication::quit();
        }
    }

private:
    void scheduleNextWrite() {
        // With writes = 3 the calls at 3, 2 and 1 each write and the fourth says "done"; a count
        // of zero or less says "done" at once.
        if (writesLeft_-- <= 0) {
            say("done");
            return;
        }
        // Each write waits 0 to 20 ms, drawn from the seeded generator, so one seed repeats the
        // same run.
        QTimer::singleShot(std::uniform_int_distribution<int>(0, 20)(random_), [this] {
            // Only this machine's own keys and the shared ones: the other machine's own keys are
            // written by it alone.
            QStringList keys = ownKeys(name_) + sharedKeys();
            // Picks one of the six keys; one draw in eight then removes it, and the rest set a
            // value of the name plus five digits.
            const QString key = keys[std::uniform_int_distribution<qsizetype>(0, keys.size() - 1)(random_)];
            // Values of one length, so that records of a key mostly keep their size.
            if (std::uniform_int_distribution<int>(0, 7)(random_) == 0)
                sync_->remove(key);
            else
                sync_->set(QString("%1-%2")
                               .arg(name_)
                               .arg(std::uniform_int_distribution<int>(10000, 99999)(random_))
                               .toStdString(),
                           key);
            // Reports the key with its local record as stored right after the write.
            say("wrote " + key.toUtf8() + ' ' +
                base64(defaults_->data(PreferenceSync::recordPrefix + key)).toLatin1());
            // Scheduled from inside the callback, so writes run one after another and never
            // overlap.
            scheduleNextWrite();
        });
    }

    // The store's worker has answered everything, a few event-loop turns in a row: what a report
    // started (a merge, its writes) has started too.
    void sayStateOnceSettled(int quietTurns) {
        // Three quiet polls in a row end the wait; at 5 ms apart, that is at least 15 ms after the
        // store first reports settled.
        if (quietTurns == 3) {
            sayState();
            return;
        }
        QTimer::singleShot(std::chrono::milliseconds(5), [this, quietTurns] {
            // Any poll that finds the store busy sets the count back to 0.
            sayStateOnceSettled(store_->isSettled() ? quietTurns + 1 : 0);
        });
    }

    void sayState() {
        QJsonObject local;
        QJsonObject folder;
        for (const QString& key : allKeys()) {
            local.insert(key, base64(defaults_->data(PreferenceSync::recordPrefix + key)));
            folder.insert(key, base64(store_->data(PreferenceSync::recordPrefix + key)));
        }
        // Compact JSON keeps the whole state on the single line that say writes.
        say("state " +
            QJsonDocument(QJsonObject{{"local", local}, {"folder", folder}}).toJson(QJsonDocument::Compact));
    }

    QString name_;
    std::mt19937 random_;
    int writesLeft_;
    std::shared_ptr<Platform::UserDefaults> defaults_;
    std::shared_ptr<Platform::SyncFolderStore> store_;
    // Declared last, so it is destroyed first, before the store and defaults it was given.
    std::unique_ptr<PreferenceSync> sync_;
};

} // namespace

QStringList ownKeys(const QString& name) {
    return {name + "-own-1", name + "-own-2", name + "-own-3"};
}

QStringList sharedKeys() {
    return {"shared-1", "shared-2", "shared-3"};
}

// Always the keys of "A" and "B", whatever name this machine runs under.
QStringList allKeys() {
    return ownKeys("A") + ownKeys("B") + sharedKeys();
}

// Any name other than "A" gets the second id.
QString writerOf(const QString& name) {
    return name == "A" ? "AAAAAAAA-0000-4000-8000-00000000000A" : "BBBBBBBB-0000-4000-8000-00000000000B";
}

int run(const QStringList& arguments) {
    // <program> --sync-machine <folder> <name> <seed> <writes>
    if (arguments.size() != 6) {
        // A wrong argument count exits with status 2 before any Machine is built.
        std::fprintf(stderr, "usage: %s <folder> <name> <seed> <writes>\n", qPrintable(flag));
        return 2;
    }
    // Seed and write count go through toUInt and toInt, which give 0 for text that does not parse;
    // 0 writes means "done" right after "go".
    Machine machine(arguments[2], arguments[3], arguments[4].toUInt(), arguments[5].toInt());

    QByteArray input;
    // Reads stdin whenever the event loop sees data, up to 256 bytes at a time, and keeps a
    // partial line in input until its newline arrives.
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero is end of input and a negative count a read error; either way the machine quits.
        if (got <= 0) {
            QCoreApplication::quit(); // the test went away
            return;
        }
        input.append(buffer, got);
        // Consumes every complete line in the buffer; whatever follows the last newline waits for
        // the next read.
        for (qsizetype end = input.indexOf('\n'); end >= 0; end = input.indexOf('\n')) {
            const QByteArray line = input.left(end).trimmed();
            input.remove(0, end + 1);
            machine.command(line);
        }
    });
    // Printed before exec, so the test knows commands will be read from now on.
    say("ready");
    return QCoreApplication::exec();
}

} // namespace SyncMachine
