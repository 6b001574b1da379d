#pragma once

#include "Platform/Settings/SyncFolderAnswer.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class QFileSystemWatcher;
class QTimer;

namespace Platform {

// The sync folder's file work behind SyncFolderStore, on a thread of its own, so that a folder on a
// mount that stops answering holds up that thread and nothing else. Every function here runs on that
// thread. Its view of the folder (the records it read or wrote there, the identity) goes back to the
// store as a SyncFolderAnswer after each request and after each look of its own (the watcher's, the periodic
// rescan's).
class SyncFolderWorker : public QObject {
    Q_OBJECT

public:
    using Entries = std::map<QString, QByteArray>;

    SyncFolderWorker(std::optional<QString> folder, SyncFolderStore::Options options);
    ~SyncFolderWorker() override;

    // Whether storing `value` under `key` over `entries` goes beyond the quota.
    static bool exceedsQuota(const Entries& entries, const QString& key, const QByteArray& value,
                             const SyncFolderStore::Quota& quota);

    // The first look at the folder, and the watcher and timers, made on the worker's thread.
    void start();
    // Stops the timers and the watcher; the last call before the thread ends.
    void stop();

    void setFolder(const std::optional<QString>& folder, quint64 generation);
    void setData(quint64 sequence, const QString& key, const QByteArray& value);
    void remove(quint64 sequence, const QString& key);
    void synchronize();

signals:
    void answered(const Platform::SyncFolderAnswer& answer);

private:
    struct Signature {
        qint64 size = -1;
        // Seconds and nanoseconds apart: nanoseconds since the epoch overflow 64 bits in 2262.
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;
        qint64 changedSeconds = 0; // status change
        qint64 changedNanoseconds = 0;
        quint64 inode = 0;
        friend bool operator==(const Signature&, const Signature&) = default;
    };
    // A record seen changed, until it has held still for a debounce.
    struct Pending {
        Signature signature;
        std::optional<QByteArray> bytes; // none when it changed as it was read
        QDateTime firstSeen;
    };
    struct Unwritten {
        std::optional<QByteArray> identity; // the account the value was meant for
        // Else the folder was there and the write itself failed (a full disk, say): retrying that
        // on every watcher event would churn the folder with temporary files, so it waits for the
        // periodic rescan or `synchronize()`.
        bool folderWasAway = false;
    };
    struct Record {
        QString key;
        QString path;
        Signature signature;
    };

    static std::optional<Signature> signatureOf(const QString& path);

    void aboutToTouchFolder() const;
    bool folderUsable() const;
    QString pathOf(const QString& fileName) const;
    QDateTime now() const;
    void rescan(bool report, bool retryFailedWrites, bool requested);
    std::vector<Record> withinQuota(std::vector<Record> records);
    void keepUnwritten(const QString& key, bool folderWasAway, const QString& why);
    QStringList takeRetries(bool retryFailedWrites);
    void scanRecord(const Record& record);
    std::optional<QByteArray> readIdentity(bool fileExists, bool folderHoldsRecords);
    // Watches `paths` (only these when `onlyThese`, else besides those watched).
    void watch(const QStringList& paths, bool onlyThese);
    void unwatchAll();
    void answer(bool requested, QStringList changed = {}, QStringList refused = {});

    std::optional<QString> folder_;
    SyncFolderStore::Options options_;
    Entries entries_;
    QHash<QString, Pending> pending_;
    QHash<QString, Unwritten> unwritten_;
    QSet<QString> warned_; // keys whose failure has been logged since the last write that worked
    bool overQuotaTold_ = false;
    std::optional<QByteArray> identity_;
    quint64 folderGeneration_ = 0;
    quint64 handled_ = 0;
    QFileSystemWatcher* watcher_ = nullptr;
    QHash<QString, quint64> watchedInodes_;
    QTimer* debounce_ = nullptr;
    QTimer* periodic_ = nullptr;
};

} // namespace Platform
