#include "Platform/Settings/SyncFolderWorker.hpp"

#include "Platform/Settings/SettingsLogging.hpp"
#include "Platform/Settings/SyncFolderFileNames.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <sys/stat.h>

namespace Platform {

namespace {

constexpr qint64 maximumIdentityBytes = 1024;

// Milliseconds since the epoch, held within some thirty million years of it: a file's time may be
// anything its file system can keep.
qint64 millisecondsOf(qint64 seconds, qint64 nanoseconds) {
    constexpr qint64 limit = 1'000'000'000'000'000;
    return std::clamp(seconds, -limit, limit) * 1000 + nanoseconds / 1'000'000;
}

std::optional<QByteArray> readAtMost(const QString& path, qint64 limit) {
    // Opening a pipe or a device in a file's place could wait for a writer for ever.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A buffer of the file's size, not of the limit: every record is read at every rescan.
    QByteArray bytes = file.read(std::min(limit, file.size()) + 1);
    if (bytes.size() > limit || file.error() != QFile::NoError)
        return std::nullopt;
    return bytes;
}

// What went wrong, or nothing when the bytes are in place.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes through a link to its target, which a synced link may put anywhere: the
    // record replaces the link instead.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        QFile link(path);
        if (!link.remove())
            return link.errorString();
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return file.errorString();
}

} // namespace

SyncFolderWorker::SyncFolderWorker(std::optional<QString> folder, SyncFolderStore::Options options)
    : folder_(std::move(folder)), options_(std::move(options)) {}

SyncFolderWorker::~SyncFolderWorker() = default;

bool SyncFolderWorker::exceedsQuota(const Entries& entries, const QString& key, const QByteArray& value,
                                    const SyncFolderStore::Quota& quota) {
    qint64 totalBytes = 0;
    for (const auto& [storedKey, bytes] : entries)
        if (storedKey != key)
            totalBytes += storedKey.toUtf8().size() + bytes.size();
    totalBytes += key.toUtf8().size() + value.size();
    const auto keyCount = qsizetype(entries.size()) + (entries.count(key) ? 0 : 1);
    return totalBytes > quota.totalBytes || keyCount > quota.keyCount;
}

void SyncFolderWorker::start() {
    watcher_ = new QFileSystemWatcher(this);
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setTimerType(Qt::PreciseTimer);
    debounce_->setInterval(options_.debounce);
    connect(debounce_, &QTimer::timeout, this, [this] { rescan(true, false, false); });
    const auto changed = [this] {
        if (!debounce_->isActive())
            debounce_->start();
    };
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    if (options_.rescanInterval.count() > 0) {
        periodic_ = new QTimer(this);
        periodic_->setInterval(options_.rescanInterval);
        connect(periodic_, &QTimer::timeout, this, [this] { rescan(true, true, false); });
        periodic_->start();
    }
    // The first look tells what is there; nothing of it is news yet.
    rescan(false, false, true);
}

void SyncFolderWorker::stop() {
    delete debounce_;
    debounce_ = nullptr;
    delete periodic_;
    periodic_ = nullptr;
    delete watcher_;
    watcher_ = nullptr;
}

void SyncFolderWorker::setFolder(const std::optional<QString>& folder, quint64 generation) {
    folderGeneration_ = generation;
    if (folder != folder_) {
        folder_ = folder;
        unwatchAll();
        pending_.clear();
    }
    rescan(true, true, true);
}

void SyncFolderWorker::setData(quint64 sequence, const QString& key, const QByteArray& value) {
    handled_ = sequence;
    if (!folder_) {
        answer(true);
        return;
    }
    aboutToTouchFolder();
    if (!folderUsable()) {
        keepUnwritten(key, true, QStringLiteral("folder unavailable"));
        answer(true);
        return;
    }
    // The store judged the quota by what it knew; this view may hold more.
    if (exceedsQuota(entries_, key, value, options_.quota)) {
        qCWarning(lcSyncFolder) << "sync folder quota exceeded, write refused";
        answer(true, {}, {key});
        return;
    }
    const QString path = pathOf(syncFileName(key));
    if (const std::optional<QString> error = writeAtomically(path, value)) {
        keepUnwritten(key, false, *error);
        answer(true);
        return;
    }
    unwritten_.remove(key);
    // The folder takes writes again: the outage is over, and the next one is worth a warning.
    warned_.clear();
    pending_.remove(key);
    // What the folder holds is judged by its bytes at the next rescan: another machine's file may
    // already have replaced ours.
    entries_[key] = value;
    watch({path}, false);
    answer(true);
}

void SyncFolderWorker::remove(quint64 sequence, const QString& key) {
    handled_ = sequence;
    if (!folder_ || !entries_.count(key)) {
        answer(true);
        return;
    }
    aboutToTouchFolder();
    if (!folderUsable()) {
        answer(true);
        return;
    }
    const QString path = pathOf(syncFileName(key));
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        qCWarning(lcSyncFolder) << "sync folder remove failed:" << path;
        answer(true);
        return;
    }
    entries_.erase(key);
    pending_.remove(key);
    unwritten_.remove(key);
    warned_.remove(key);
    answer(true);
}

void SyncFolderWorker::synchronize() {
    rescan(true, true, true);
}

void SyncFolderWorker::aboutToTouchFolder() const {
    if (options_.beforeFolderAccess)
        options_.beforeFolderAccess();
}

void SyncFolderWorker::keepUnwritten(const QString& key, bool folderWasAway, const QString& why) {
    // What the folder holds stays as it is: the retry merges against it rather than replacing it.
    unwritten_.insert(key, Unwritten{identity_, folderWasAway});
    if (!warned_.contains(key)) {
        warned_.insert(key);
        qCWarning(lcSyncFolder).noquote()
            << "sync folder write failed, kept for a retry:" << key << "-" << why;
    }
}

QStringList SyncFolderWorker::takeRetries(bool retryFailedWrites) {
    QStringList retries;
    for (auto it = unwritten_.begin(); it != unwritten_.end();) {
        if (it->identity == identity_) {
            if (it->folderWasAway || retryFailedWrites) {
                retries << it.key();
                it = unwritten_.erase(it);
                continue;
            }
        } else if (identity_) {
            // Another account: its settings replace ours, so our value is not carried into it.
            qCInfo(lcSyncFolder).noquote()
                << "sync folder has another identity, unwritten value dropped:" << it.key();
            warned_.remove(it.key());
            it = unwritten_.erase(it);
            continue;
        }
        // No identity yet: the folder is still arriving; wait for it.
        ++it;
    }
    return retries;
}

bool SyncFolderWorker::folderUsable() const {
    if (!folder_)
        return false;
    // A folder we cannot list would look empty and invite a second identity.
    const QFileInfo info(*folder_);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QString SyncFolderWorker::pathOf(const QString& fileName) const {
    return *folder_ + '/' + fileName;
}

QDateTime SyncFolderWorker::now() const {
    return options_.clock ? options_.clock() : QDateTime::currentDateTimeUtc();
}

std::optional<SyncFolderWorker::Signature> SyncFolderWorker::signatureOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Signature{qint64(status.st_size),     qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec),
                     qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec), quint64(status.st_ino)};
}

void SyncFolderWorker::rescan(bool shouldReport, bool retryFailedWrites, bool requested) {
    const Entries before = entries_;
    const std::optional<QByteArray> identityBefore = identity_;
    QStringList retries;

    if (folder_)
        aboutToTouchFolder();
    if (!folderUsable()) {
        entries_.clear();
        pending_.clear();
        identity_.reset();
    } else {
        const QStringList names =
            QDir(*folder_).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        bool hasIdentityFile = false;
        bool holdsRecords = false;
        std::vector<Record> records;
        QSet<QString> present;
        for (const QString& name : names) {
            if (name == syncIdentityFileName) {
                hasIdentityFile = true;
            } else if (const std::optional<QString> key = syncKey(name)) {
                holdsRecords = true;
                const QString path = pathOf(name);
                if (const std::optional<Signature> signature = signatureOf(path)) {
                    records.push_back({*key, path, *signature});
                } else {
                    // Something we cannot take (not a regular file) changes nothing: what was read
                    // before stays until the file is one we can read.
                    present.insert(*key);
                    pending_.remove(*key);
                }
            }
        }
        QStringList ours;
        for (const Record& record : withinQuota(std::move(records))) {
            present.insert(record.key);
            ours << record.path;
            scanRecord(record);
        }
        std::erase_if(entries_, [&](const auto& item) { return !present.contains(item.first); });
        for (auto it = pending_.begin(); it != pending_.end();)
            it = present.contains(it.key()) ? std::next(it) : pending_.erase(it);
        identity_ = readIdentity(hasIdentityFile, holdsRecords);
        if (hasIdentityFile || identity_)
            ours << pathOf(syncIdentityFileName);
        ours << *folder_;
        watch(ours, true);
        if (shouldReport)
            retries = takeRetries(retryFailedWrites);
    }

    if (!pending_.isEmpty() && debounce_ && !debounce_->isActive())
        debounce_->start();
    if (!shouldReport) {
        answer(requested);
        return;
    }

    QStringList changed;
    for (const auto& [key, bytes] : before) {
        const auto now = entries_.find(key);
        if (now == entries_.end() || now->second != bytes)
            changed << key;
    }
    for (const auto& [key, bytes] : entries_)
        if (!before.count(key))
            changed << key;
    // Even when the folder's bytes look untouched, a value it could not take must be merged again.
    for (const QString& key : std::as_const(retries))
        if (!changed.contains(key))
            changed << key;
    changed.sort();
    if (identity_ != identityBefore)
        qCDebug(lcSyncFolder) << "sync folder identity" << (identity_ ? "found" : "gone");
    answer(requested, changed);
}

std::vector<SyncFolderWorker::Record> SyncFolderWorker::withinQuota(std::vector<Record> records) {
    // The smallest first, so that a few large files cannot crowd out every record; then by name, so
    // that every machine keeps the same ones.
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return std::tie(a.signature.size, a.key) < std::tie(b.signature.size, b.key);
    });
    qint64 totalBytes = 0;
    qsizetype kept = 0;
    for (const Record& record : records) {
        const qint64 bytes = record.key.toUtf8().size() + record.signature.size;
        if (kept + 1 > options_.quota.keyCount || totalBytes + bytes > options_.quota.totalBytes)
            break;
        totalBytes += bytes;
        ++kept;
    }
    const qsizetype ignored = qsizetype(records.size()) - kept;
    if (ignored > 0 && !overQuotaTold_)
        qCWarning(lcSyncFolder).noquote()
            << "sync folder holds more than its quota, records ignored:" << ignored << "of"
            << records.size();
    overQuotaTold_ = ignored > 0;
    records.resize(size_t(kept));
    return records;
}

void SyncFolderWorker::scanRecord(const Record& record) {
    const QString& key = record.key;
    const Signature& signature = record.signature;
    // Read every time: the quota keeps all records together small.
    const std::optional<QByteArray> bytes = readAtMost(record.path, options_.quota.totalBytes);
    const std::optional<Signature> after = signatureOf(record.path);
    const QDateTime current = now();
    if (!bytes || !after || *after != signature) {
        if (after)
            pending_.insert(key, Pending{*after, std::nullopt, current});
        return;
    }
    if (const auto known = entries_.find(key); known != entries_.end() && known->second == *bytes) {
        pending_.remove(key);
        return;
    }

    // A file untouched for a whole debounce has held still across it; otherwise it must look the
    // same, bytes and all, a debounce after it was first seen like this. A time of a whole second
    // may be all the file system keeps (FAT keeps even seconds), so such a file may have been
    // touched until two seconds after it.
    const auto debounce = qint64(options_.debounce.count());
    const qint64 wholeSecondsSlack = signature.modifiedNanoseconds == 0 ? 2000 : 0;
    const qint64 touched =
        millisecondsOf(signature.modifiedSeconds, signature.modifiedNanoseconds) + wholeSecondsSlack;
    if (current.toMSecsSinceEpoch() - touched < debounce) {
        const auto seen = pending_.find(key);
        if (seen == pending_.end() || seen->signature != signature || seen->bytes != *bytes ||
            seen->firstSeen > current) {
            pending_.insert(key, Pending{signature, *bytes, current});
            return;
        }
        if (seen->firstSeen.msecsTo(current) < debounce)
            return;
    }
    pending_.remove(key);
    entries_[key] = *bytes;
}

std::optional<QByteArray> SyncFolderWorker::readIdentity(bool fileExists, bool folderHoldsRecords) {
    const QString path = pathOf(syncIdentityFileName);
    if (fileExists) {
        const std::optional<QByteArray> text = readAtMost(path, maximumIdentityBytes);
        const QUuid uuid = text ? QUuid::fromString(QString::fromUtf8(text->trimmed())) : QUuid();
        if (uuid.isNull()) {
            qCDebug(lcSyncFolder) << "sync folder identity unreadable";
            return std::nullopt;
        }
        return uuid.toString(QUuid::WithoutBraces).toUpper().toUtf8();
    }
    if (folderHoldsRecords)
        return std::nullopt; // the identity is still on its way
    // Never over an existing file: a listing that missed it (a flaky mount) must not replace the
    // identity every machine knows. The file is small enough to land in one write.
    const QByteArray token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCWarning(lcSyncFolder) << "sync folder identity could not be created:" << path;
        return std::nullopt;
    }
    if (file.write(token + '\n') != token.size() + 1 || !file.flush()) {
        qCWarning(lcSyncFolder) << "sync folder identity could not be written:" << path;
        file.remove();
        return std::nullopt;
    }
    qCInfo(lcSyncFolder) << "sync folder identity created";
    return token;
}

void SyncFolderWorker::watch(const QStringList& paths, bool onlyThese) {
    if (!watcher_)
        return;
    const QStringList files = watcher_->files();
    const QStringList directories = watcher_->directories();
    QSet<QString> watchedPaths(files.begin(), files.end());
    watchedPaths.unite(QSet<QString>(directories.begin(), directories.end()));
    if (onlyThese) {
        // Records beyond the quota, or gone, are watched no more.
        const QSet<QString> wanted(paths.begin(), paths.end());
        QStringList drop;
        for (const QString& path : std::as_const(watchedPaths))
            if (!wanted.contains(path))
                drop << path;
        if (!drop.isEmpty()) {
            watcher_->removePaths(drop);
            for (const QString& path : std::as_const(drop)) {
                watchedInodes_.remove(path);
                watchedPaths.remove(path);
            }
        }
    }
    QStringList add;
    for (const QString& path : paths) {
        const std::optional<Signature> signature = signatureOf(path);
        const quint64 inode = signature ? signature->inode : 0;
        const bool watched = watchedPaths.contains(path);
        // A file replaced by renaming over it is a new inode, which the old watch does not see.
        if (watched && watchedInodes_.value(path) == inode)
            continue;
        if (watched)
            watcher_->removePath(path);
        watchedInodes_.insert(path, inode);
        add << path;
    }
    if (!add.isEmpty())
        watcher_->addPaths(add);
}

void SyncFolderWorker::unwatchAll() {
    watchedInodes_.clear();
    if (!watcher_)
        return;
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
}

void SyncFolderWorker::answer(bool requested, QStringList changed, QStringList refused) {
    emit answered(SyncFolderAnswer{entries_, identity_, folderGeneration_, handled_, requested, std::move(changed),
                         std::move(refused)});
}

} // namespace Platform
