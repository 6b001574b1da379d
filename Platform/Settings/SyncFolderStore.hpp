#pragma once

#include "Platform/Settings/SyncFolderAnswer.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace Platform {

class SyncFolderWorker;

// A key-value store kept in a folder that a file-sync tool carries between machines: one file per
// key, plus an identity file whose UUID names the "account" that the folder's data belongs to.
//
// Every look at the folder and every write to it runs on a worker thread of the store's own, so a
// folder on a mount that stops answering holds up nothing else: reads come from memory, and own
// writes update memory at once and reach the folder, written atomically, when it answers. Changes
// that arrive from elsewhere are found by rescanning the folder and comparing every record's bytes
// with what was read before, on file-watcher events (debounced), periodically (inotify is silent on
// many network and FUSE mounts) and on `synchronize()`. Sizes and times alone cannot tell: where
// times are whole seconds a rewrite within the second keeps them all, and a file another machine
// renamed over ours just after our write would pass for ours. A change is taken only once the file
// has held still across the debounce, so a half-synced file is never taken. What the worker finds
// reaches this object's thread as reports, after the memory they describe is in place.
//
// A value that could not be written (the folder away, the write failed) is kept as a key to retry:
// the next rescan that finds the folder back with the same identity reports the key as changed, so
// the caller merges it against whatever the folder holds by then instead of this store overwriting
// it; until then memory holds what the folder holds. Another identity forgets such keys, as its
// settings replace ours.
//
// The quota holds for what is read as much as for what is written: records beyond it (the smallest
// are taken first) are neither read nor watched, and said once in the log.
//
// No folder, a folder that is missing (not mounted), an unreadable identity file, or a folder not
// looked at yet mean no account. An identity file is made only in a folder that holds none of our
// records, so a folder that is still arriving never starts a second identity.
class SyncFolderStore : public QObject {
    Q_OBJECT

public:
    enum class ChangeReason { serverChange, quotaViolation, accountChange };

    struct Quota {
        qint64 totalBytes = 1048576; // keys' UTF-8 and values together
        int keyCount = 1024;
    };

    struct Options {
        Quota quota;
        std::chrono::milliseconds debounce{500};
        std::chrono::milliseconds rescanInterval{30000}; // zero: no periodic rescan
        std::function<QDateTime()> clock;                // the current time; the system's when empty
        // Runs on the worker thread before each look at the folder and each write to it: where a
        // test stands in for a mount that stops answering.
        std::function<void()> beforeFolderAccess;
    };

    // The store over `folder`, which the worker looks at first: until it has answered, the store
    // holds nothing and has no identity.
    explicit SyncFolderStore(std::optional<QString> folder, QObject* parent = nullptr);
    SyncFolderStore(std::optional<QString> folder, Options options, QObject* parent = nullptr);
    // Waits a moment for the worker to finish what it is doing; one that hangs on the folder is left
    // to the end of the process.
    ~SyncFolderStore() override;

    // The process's store over the folder chosen in the platform settings, made on first use and
    // released when the application object goes.
    static std::shared_ptr<SyncFolderStore> standard();
    // The chosen folder, kept in "platform.ini" in `$XDG_CONFIG_HOME/dialcove/`; none by default.
    static std::optional<QString> configuredFolder();
    // Keeps the choice and moves the process's store to that folder.
    static void setConfiguredFolder(const std::optional<QString>& folder);
    static QString settingsPath();

    std::optional<QString> folder() const { return folder_; }
    // Moves to another folder (or none): the identity is none until the worker has looked, and what
    // changes then is reported as an account change.
    void setFolder(const std::optional<QString>& folder);

    std::optional<QByteArray> data(const QString& key) const;
    // Stores the bytes unless the quota forbids it, in which case a quota report follows and
    // nothing changes. Without a folder nothing is stored. A write the folder cannot take (away,
    // failing) leaves memory as the folder holds it, and the key is reported as changed once the
    // folder can take it again.
    void setData(const QString& key, const QByteArray& value);
    void remove(const QString& key);
    // Rescans now.
    void synchronize();

    // The folder's identity (its UUID in upper-case text), or nothing when there is no account.
    std::optional<QByteArray> identityToken() const { return identity_; }

    // Whether the worker has looked at the current folder yet: until it has, having no identity
    // says nothing of the folder.
    bool hasLookedAtFolder() const { return lookedAtFolder_; }
    // Whether the worker has answered everything asked of it so far.
    bool isSettled() const { return unanswered_ == 0; }

signals:
    // Keys added, changed or removed by someone else, or refused by the quota.
    void changedExternally(const QStringList& keys, Platform::SyncFolderStore::ChangeReason reason);
    // The identity token changed: another folder, a folder gone or back, an identity arrived, or a
    // chosen folder was looked at for the first time and has none.
    void identityChanged();
    // The worker has answered everything asked of it so far.
    void settled();

private:
    using Entries = std::map<QString, QByteArray>;
    // A write (bytes) or a removal (none) the worker has not answered yet.
    struct Change {
        quint64 sequence = 0;
        QString key;
        std::optional<QByteArray> bytes;
    };

    template <typename Call> void ask(Call call);
    void take(const Platform::SyncFolderAnswer& answer);
    void applyChanges();
    void report(QStringList keys, ChangeReason reason, bool identityChanged);

    std::optional<QString> folder_;
    Quota quota_;
    Entries folderEntries_; // the folder's records as the worker last told them
    std::deque<Change> changes_;
    Entries entries_; // the folder's records with the changes not yet answered
    std::optional<QByteArray> identity_;
    // The identity before the folder changed, until the worker has looked at the new one.
    std::optional<std::optional<QByteArray>> identityBeforeMove_;
    quint64 nextSequence_ = 0;
    quint64 folderGeneration_ = 0; // how many times the folder changed
    bool lookedAtFolder_ = false;
    int unanswered_ = 0;
    // A rescan is asked for and the worker has not begun it yet.
    std::shared_ptr<std::atomic<bool>> rescanWaiting_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> thread_;
    SyncFolderWorker* worker_ = nullptr;
};

} // namespace Platform
