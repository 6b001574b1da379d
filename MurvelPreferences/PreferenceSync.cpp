/*
 * Keeps a fixed set of keys as versioned records in a local store and a cloud store, merging the
 * two copies and building each write as the next revision. Both constructors set up the stores,
 * the writer ID and the account, then call start. start drops another account's local records,
 * installs the cloud's change handler and merges every key before asking the cloud to synchronize.
 * A merge first checks the account and the cloud's issue, then writes the conflict rule's winner
 * to whichever side differs and runs observers for keys whose local copy changed. Observer
 * handlers and issueChanged slots may destroy the object, so every path that calls them checks a
 * QPointer before going on.
 */
#include "MurvelPreferences/PreferenceSync.hpp"

#include "MurvelPreferences/DefaultsPreferenceStorage.hpp"
#include "MurvelPreferences/MurvelPreferencesLogging.hpp"
#include "MurvelPreferences/UbiquitousPreferenceStorage.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <limits>

using MurvelPreferencesCore::PreferenceRecord;

namespace MurvelPreferences {

namespace {

// Stored bytes above this size are classed as unreadable before any decoding, so an oversized copy
// blocks its key instead of being parsed or overwritten.
constexpr qsizetype maximumStoredRecordBytes = 65536;

// This is a debug-build assertion only, and it passes when no application object exists yet.
void expectMainThread() {
    Q_ASSERT_X(!QCoreApplication::instance() ||
                   QThread::currentThread() == QCoreApplication::instance()->thread(),
               "PreferenceSync", "used off the main thread");
}

// Gives an uppercase UUID without braces, as UTF-8. It serves both as a writer ID and as an
// account marker.
QByteArray freshIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
}

// The record both stores should hold: the conflict rule's winner, or the one record there is.
std::optional<PreferenceRecord> winnerOf(const std::optional<PreferenceRecord>& local,
                                         const std::optional<PreferenceRecord>& cloud) {
    // With both records present, resolved picks the winner. With one record, that record is
    // returned. With neither, the result is empty and callers skip the key.
    if (local && cloud)
        return local->resolved(*cloud);
    return local ? local : cloud;
}

// This text is for log lines only. Values outside the switch read as "unknown".
const char* describe(const std::optional<PreferenceCloudIssue>& issue) {
    if (!issue)
        return "none";
    switch (*issue) {
    case PreferenceCloudIssue::quotaExceeded:
        return "quota exceeded";
    case PreferenceCloudIssue::accountChanged:
        return "account changed";
    case PreferenceCloudIssue::accountUnavailable:
        return "account unavailable";
    }
    return "unknown";
}

} // namespace

// Takes the stores and the account as given. accountNotYetNews_ stays empty here, so an
// unavailable account is always logged at info level.
PreferenceSync::PreferenceSync(std::shared_ptr<PreferenceStorage> local,
                               std::shared_ptr<PreferenceCloudStorage> cloud, QSet<QString> keys,
                               QString writerID, PreferenceAccountIdentity account,
                               AccountProvider accountProvider, QObject* parent)
    : QObject(parent), local_(std::move(local)), cloud_(std::move(cloud)), keys_(std::move(keys)),
      writerID_(std::move(writerID)), account_(std::move(account)),
      accountProvider_(std::move(accountProvider)) {
    expectMainThread();
    start();
}

PreferenceSync::PreferenceSync(std::shared_ptr<Platform::UserDefaults> defaults, QSet<QString> keys,
                               std::shared_ptr<Platform::SyncFolderStore> folder, QObject* parent)
    : QObject(parent), keys_(std::move(keys)) {
    expectMainThread();
    // A null folder falls back to the process's standard sync folder.
    if (!folder)
        folder = Platform::SyncFolderStore::standard();

    // A writer that could never sign a valid record would silently drop every write: make a new one.
    writerID_ = defaults->string(writerKey).value_or(QString());
    // The limit is checked on the UTF-8 byte length. An empty stored ID (0 bytes) or one over
    // maximumWriterBytes is replaced with a fresh UUID.
    const qsizetype writerBytes = writerID_.toUtf8().size();
    if (writerBytes == 0 || writerBytes > qsizetype(PreferenceRecord::maximumWriterBytes))
        writerID_ = QString::fromUtf8(freshIdentifier());
    // The ID is written back, so the same writer signs records on later launches.
    defaults->setString(writerKey, writerID_);

    local_ = std::make_shared<DefaultsPreferenceStorage>(defaults);
    cloud_ = std::make_shared<UbiquitousPreferenceStorage>(folder);
    // The lambda holds the folder's shared_ptr, which keeps the folder alive for as long as this
    // sync exists.
    accountNotYetNews_ = [folder] { return !folder->folder() || !folder->hasLookedAtFolder(); };
    // account_ must be set before start, because adoptAccount compares the stored local marker
    // with it.
    account_ = accountIdentity(folder->identityToken(), *defaults);
    accountProvider_ = [defaults, folder] { return accountIdentity(folder->identityToken(), *defaults); };
    start();

    // A changed identity queues a merge with an empty key set, which merges every key. The queued
    // call has this object as its context, so Qt drops it if the sync is destroyed first.
    connect(folder.get(), &Platform::SyncFolderStore::identityChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { handleExternalChange({}); }, Qt::QueuedConnection);
    });
}

PreferenceSync::~PreferenceSync() = default;

// adoptAccount runs first, so another account's records are gone before the initial merge.
// Synchronize is called only if no handler or slot destroyed the sync during that merge.
void PreferenceSync::start() {
    adoptAccount();
    cloud_->setOnExternalChange([self = QPointer<PreferenceSync>(this)](const QSet<QString>& storageKeys) {
        if (self)
            self->handleExternalChange(storageKeys);
    });
    // Each key gains the record prefix. For example, "theme" becomes "syncedPreference.v1.theme",
    // the key name used in both stores.
    QSet<QString> everyKey;
    for (const QString& key : std::as_const(keys_))
        everyKey.insert(recordPrefix + key);
    QPointer<PreferenceSync> self(this);
    handleExternalChange(everyKey);
    if (self)
        cloud_->synchronize();
}

// No token means no account. The same token as the archived one, with a non-empty stored marker,
// reuses that marker. A new token archives itself with a fresh marker, which then differs from
// account_ and triggers the account-change handling.
PreferenceAccountIdentity PreferenceSync::accountIdentity(const std::optional<QByteArray>& token,
                                                          Platform::UserDefaults& defaults) {
    if (!token)
        return PreferenceAccountIdentity::unavailable();
    // The folder's identity is already plain bytes, so it is its own archive.
    const std::optional<QByteArray> archived = defaults.data(archivedTokenKey);
    const std::optional<QByteArray> marker = defaults.data(accountMarkerKey);
    if (archived && marker && !marker->isEmpty() && *archived == *token)
        return PreferenceAccountIdentity::account(*marker);
    const QByteArray fresh = freshIdentifier();
    defaults.setData(archivedTokenKey, *token);
    defaults.setData(accountMarkerKey, fresh);
    return PreferenceAccountIdentity::account(fresh);
}

// Three outcomes are possible. No bytes gives {false, none}, an absent record. Oversized bytes,
// undecodable or invalid bytes, or a non-JSON payload give {true, none}, which is unreadable.
// Anything else gives a record, where a missing payload is a deletion.
PreferenceSync::Stored PreferenceSync::record(const PreferenceStorage& store,
                                              const QString& storageKey) const {
    const std::optional<QByteArray> bytes = store.data(storageKey);
    if (!bytes)
        return {};
    if (bytes->size() > maximumStoredRecordBytes)
        return {true, std::nullopt};
    std::optional<PreferenceRecord> decoded = PreferenceRecord::decoded(bytes->toStdString());
    if (!decoded || !decoded->isValid())
        return {true, std::nullopt};
    // Every value is written as JSON, so a payload that is not is damage, not a newer value: it must
    // not win a merge over a good copy.
    if (decoded->payload() && !nlohmann::json::accept(*decoded->payload()))
        return {true, std::nullopt};
    return {true, std::move(decoded)};
}

// Reads only the local copy. Unsynced keys, deletions and unreadable copies all yield nothing.
std::optional<QByteArray> PreferenceSync::localPayload(const QString& key) const {
    expectMainThread();
    if (!keys_.contains(key))
        return std::nullopt;
    const Stored stored = record(*local_, recordPrefix + key);
    if (!stored.record || !stored.record->payload())
        return std::nullopt;
    return QByteArray::fromStdString(*stored.record->payload());
}

// True only for a readable local record without a payload. Absent or unreadable copies report
// false.
bool PreferenceSync::isRemoved(const QString& key) const {
    expectMainThread();
    if (!keys_.contains(key))
        return false;
    const Stored stored = record(*local_, recordPrefix + key);
    return stored.record && !stored.record->payload();
}

void PreferenceSync::remove(const QString& key) {
    write(std::nullopt, key);
}

// Tokens are fresh UUIDs, so the same key may hold several observers.
QUuid PreferenceSync::addObserver(const QString& key, std::function<void()> handler) {
    expectMainThread();
    const QUuid token = QUuid::createUuid();
    observers_.emplace(token, std::make_pair(key, std::move(handler)));
    return token;
}

void PreferenceSync::removeObserver(const QUuid& token) {
    expectMainThread();
    observers_.erase(token);
}

// A matching stored marker leaves everything as it is. A different marker drops every local record
// first. No marker keeps the records for the merge. In both of the last two cases the current
// marker is stored.
void PreferenceSync::adoptAccount() {
    if (!account_.isAccount())
        return; // without an account there is nothing to reconcile: local-only settings stay
    const std::optional<QByteArray> stored = local_->data(accountKey);
    if (stored == account_.marker())
        return;
    // Records of another account are not this account's settings. With no marker at all they were
    // written without any account, and the merge settles them against the cloud instead.
    if (stored) {
        qCInfo(lcSync) << "local settings belong to another account, dropped";
        removeLocalRecords();
    }
    local_->set(account_.marker(), accountKey);
}

// Once accountChanged is set, this always returns false. It only clears accountUnavailable, and
// leaves any other issue for the caller to settle.
bool PreferenceSync::refreshAccount() {
    if (issue_ == PreferenceCloudIssue::accountChanged)
        return false;
    const PreferenceAccountIdentity current = accountProvider_ ? accountProvider_() : account_;
    // Only a switch to a real, different account is judged here. A local marker of yet another
    // account drops the local data and stops syncing for good.
    if (current.isAccount() && current != account_) {
        const std::optional<QByteArray> stored = local_->data(accountKey);
        if (stored && *stored != current.marker()) {
            qCInfo(lcSync) << "account changed, local settings dropped";
            removeLocalRecords();
            setIssue(PreferenceCloudIssue::accountChanged);
            return false;
        }
        if (!stored)
            local_->set(current.marker(), accountKey);
    }
    account_ = current;
    if (account_.kind() == PreferenceAccountIdentity::Kind::unavailable) {
        setIssue(PreferenceCloudIssue::accountUnavailable);
        return false;
    }
    if (issue_ == PreferenceCloudIssue::accountUnavailable)
        setIssue(std::nullopt);
    return true;
}

QSet<QString> PreferenceSync::handleExternalChange(const QSet<QString>& storageKeys) {
    expectMainThread();
    // The account is captured before refreshing, so a move from unavailable to available merges
    // every key, not just the reported ones.
    const PreferenceAccountIdentity before = account_;
    if (!refreshAccount())
        return {};

    // With a provider, the account check above has already judged an account change.
    const bool accountReportIsFinal =
        !accountProvider_ || account_.kind() == PreferenceAccountIdentity::Kind::isolated;
    const std::optional<PreferenceCloudIssue> cloudIssue = cloud_->issue();
    // Quota or account trouble stops the merge but keeps the local records.
    if (cloudIssue == PreferenceCloudIssue::quotaExceeded ||
        cloudIssue == PreferenceCloudIssue::accountUnavailable) {
        setIssue(cloudIssue);
        return {};
    }
    if (cloudIssue == PreferenceCloudIssue::accountChanged && accountReportIsFinal) {
        removeLocalRecords();
        setIssue(PreferenceCloudIssue::accountChanged);
        return {};
    }
    if (issue_ == PreferenceCloudIssue::accountChanged)
        return {};
    // Reaching here means the cloud reports nothing blocking, so any earlier issue such as a quota
    // report ends.
    setIssue(std::nullopt);

    const bool mergeEveryKey =
        storageKeys.isEmpty() || before.kind() == PreferenceAccountIdentity::Kind::unavailable;
    QSet<QString> notified;
    for (const QString& key : std::as_const(keys_)) {
        const QString storageKey = recordPrefix + key;
        if (!mergeEveryKey && !storageKeys.contains(storageKey))
            continue;
        // An unreadable copy on either side blocks the key rather than being overwritten.
        const Stored local = record(*local_, storageKey);
        if (local.unreadable())
            continue;
        const Stored cloud = record(*cloud_, storageKey);
        if (cloud.unreadable())
            continue;
        const std::optional<PreferenceRecord> winner = winnerOf(local.record, cloud.record);
        if (!winner)
            continue;
        const std::optional<std::string> encoded = winner->encoded();
        if (!encoded)
            continue;
        const QByteArray bytes = QByteArray::fromStdString(*encoded);
        // Each side is written only when it differs from the winner. Only a local change counts as
        // news for observers.
        if (!cloud.record || *cloud.record != *winner)
            cloud_->set(bytes, storageKey);
        if (!local.record || *local.record != *winner) {
            local_->set(bytes, storageKey);
            notified.insert(key);
            // A handler destroyed the sync: stop at once and return the keys handled so far.
            if (!notifyObservers(key))
                return notified;
        }
    }
    return notified;
}

void PreferenceSync::write(const std::optional<QByteArray>& payload, const QString& key) {
    expectMainThread();
    // Unsynced keys and an empty writer ID are dropped silently.
    if (!keys_.contains(key) || writerID_.isEmpty())
        return;
    QPointer<PreferenceSync> self(this);
    QSet<QString> merged;
    // While the account is unavailable, a merge runs first, so a returning account's cloud copy
    // becomes the base of this write.
    if (account_.kind() == PreferenceAccountIdentity::Kind::unavailable) {
        merged = handleExternalChange({}); // a returning account merges before the write
        if (!self)
            return;
    }
    // Writes go on while the account is unavailable (kept locally). They stop after an account
    // change.
    if (!refreshAccount() && issue_ != PreferenceCloudIssue::accountUnavailable)
        return;

    const QString storageKey = recordPrefix + key;
    Stored cloud;
    // An unavailable account leaves the cloud unread, so the base is the local record alone.
    if (issue_ != PreferenceCloudIssue::accountUnavailable) {
        cloud = record(*cloud_, storageKey);
        if (cloud.unreadable())
            return;
    }
    const Stored local = record(*local_, storageKey);
    if (local.unreadable())
        return;

    const std::optional<PreferenceRecord> base = winnerOf(local.record, cloud.record);
    // With no base, the first revision is 1.
    const std::uint64_t baseRevision = base ? base->revision() : 0;
    // At the largest revision no next one can be counted, so the write is dropped.
    if (baseRevision == std::numeric_limits<std::uint64_t>::max())
        return;
    std::optional<std::string> bytes;
    if (payload)
        bytes = payload->toStdString();
    const PreferenceRecord next(baseRevision + 1, writerID_.toStdString(), std::move(bytes));
    // A record that fails validation, for example because of its payload or writer size, is
    // dropped without a report.
    if (!next.isValid())
        return;
    const std::optional<std::string> encoded = next.encoded();
    if (!encoded)
        return;
    const QByteArray stored = QByteArray::fromStdString(*encoded);
    local_->set(stored, storageKey);
    // Any issue, quota included, keeps the write local. A later merge can carry it to the cloud if
    // it still wins.
    if (!issue_)
        cloud_->set(stored, storageKey);
    // The merge just before told the key's observers of a value this write has now replaced.
    if (merged.contains(key))
        notifyObservers(key);
}

// Only prefixed record keys are removed. The account marker stays.
void PreferenceSync::removeLocalRecords() {
    for (const QString& key : std::as_const(keys_))
        local_->remove(recordPrefix + key);
}

// Setting the same issue again is a no-op and emits nothing.
void PreferenceSync::setIssue(std::optional<PreferenceCloudIssue> issue) {
    if (issue == issue_)
        return;
    // Without a chosen folder there is no account to reach, as on every fresh install, and a folder
    // not looked at yet has not said whether it has one: no news, and neither is their end.
    const bool quietly = issue == PreferenceCloudIssue::accountUnavailable
                             ? accountNotYetNews_ && accountNotYetNews_()
                             : !issue && issueToldQuietly_;
    if (quietly)
        qCDebug(lcSync) << "sync issue:" << describe(issue) << "(no sync folder is set or looked at yet)";
    else
        qCInfo(lcSync) << "sync issue:" << describe(issue);
    // The quiet flag is kept only while an issue is set.
    issueToldQuietly_ = quietly && issue.has_value();
    issue_ = issue;
    emit issueChanged();
}

// Handlers are copied out first, because a handler may add or remove observers and change the map
// mid-loop.
bool PreferenceSync::notifyObservers(const QString& key) {
    std::vector<std::function<void()>> handlers;
    for (const auto& [token, observer] : observers_)
        if (observer.first == key)
            handlers.push_back(observer.second);
    QPointer<PreferenceSync> self(this);
    for (const std::function<void()>& handler : handlers) {
        handler();
        if (!self)
            return false;
    }
    return true;
}

} // namespace MurvelPreferences
