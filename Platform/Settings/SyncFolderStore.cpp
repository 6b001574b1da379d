#include "Platform/Settings/SyncFolderStore.hpp"

#include "Platform/Settings/SettingsLogging.hpp"
#include "Platform/Settings/SyncFolderWorker.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace Platform {

namespace {

const QString folderSettingKey = QStringLiteral("syncFolder");

// How long going away waits for the worker: long enough for any look at a folder that answers on a
// busy machine, short enough for a quick exit when it does not.
constexpr std::chrono::seconds workerStopWait{2};

std::shared_ptr<SyncFolderStore>& standardInstance() {
    static std::shared_ptr<SyncFolderStore> instance;
    return instance;
}

} // namespace

SyncFolderStore::SyncFolderStore(std::optional<QString> folder, QObject* parent)
    : SyncFolderStore(std::move(folder), Options{}, parent) {}

SyncFolderStore::SyncFolderStore(std::optional<QString> folder, Options options, QObject* parent)
    : QObject(parent), folder_(folder), quota_(options.quota), thread_(std::make_unique<QThread>()) {
    qRegisterMetaType<SyncFolderAnswer>();
    thread_->setObjectName(QStringLiteral("sync folder"));
    worker_ = new SyncFolderWorker(std::move(folder), std::move(options));
    worker_->moveToThread(thread_.get());
    connect(worker_, &SyncFolderWorker::answered, this, &SyncFolderStore::take);
    thread_->start();
    ask([](SyncFolderWorker& worker) { worker.start(); });
}

SyncFolderStore::~SyncFolderStore() {
    disconnect(worker_, nullptr, this, nullptr);
    QMetaObject::invokeMethod(worker_, [worker = worker_] {
        worker->stop();
        QThread::currentThread()->quit();
    });
    if (thread_->wait(QDeadlineTimer(workerStopWait))) {
        delete worker_;
        return;
    }
    // The folder does not answer: the worker and its thread stay until the process ends, and what
    // they find reaches no one.
    qCWarning(lcSyncFolder) << "sync folder does not answer, its worker is left to the end of the process";
    (void)thread_.release();
}

std::shared_ptr<SyncFolderStore> SyncFolderStore::standard() {
    std::shared_ptr<SyncFolderStore>& instance = standardInstance();
    if (!instance) {
        instance = std::make_shared<SyncFolderStore>(configuredFolder());
        // Timers and watches must go before the application object does.
        qAddPostRoutine([] { standardInstance().reset(); });
    }
    return instance;
}

QString SyncFolderStore::settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/dialcove/platform.ini";
}

std::optional<QString> SyncFolderStore::configuredFolder() {
    const std::optional<QString> folder = UserDefaults(settingsPath()).string(folderSettingKey);
    if (!folder || folder->trimmed().isEmpty())
        return std::nullopt;
    return QDir::cleanPath(*folder);
}

void SyncFolderStore::setConfiguredFolder(const std::optional<QString>& folder) {
    UserDefaults settings(settingsPath());
    if (folder)
        settings.setString(folderSettingKey, *folder);
    else
        settings.remove(folderSettingKey);
    if (const std::shared_ptr<SyncFolderStore>& instance = standardInstance())
        instance->setFolder(configuredFolder());
}

void SyncFolderStore::setFolder(const std::optional<QString>& folder) {
    if (folder == folder_)
        return;
    folder_ = folder;
    // Nothing is known of the new folder until the worker has looked: in particular no account, so
    // that nothing meant for the old one is written into it. Whether the account changed is told
    // once it has.
    if (!identityBeforeMove_)
        identityBeforeMove_ = identity_;
    identity_.reset();
    lookedAtFolder_ = false;
    folderEntries_.clear();
    applyChanges();
    const quint64 generation = ++folderGeneration_;
    ask([folder, generation](SyncFolderWorker& worker) { worker.setFolder(folder, generation); });
}

std::optional<QByteArray> SyncFolderStore::data(const QString& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return std::nullopt;
    return found->second;
}

void SyncFolderStore::setData(const QString& key, const QByteArray& value) {
    if (key.isEmpty())
        return;
    if (!folder_) {
        qCDebug(lcSyncFolder) << "no sync folder, write dropped";
        return;
    }
    if (SyncFolderWorker::exceedsQuota(entries_, key, value, quota_)) {
        qCWarning(lcSyncFolder) << "sync folder quota exceeded, write refused";
        report({key}, ChangeReason::quotaViolation, false);
        return;
    }
    const quint64 sequence = ++nextSequence_;
    changes_.push_back({sequence, key, value});
    entries_[key] = value;
    ask([sequence, key, value](SyncFolderWorker& worker) { worker.setData(sequence, key, value); });
}

void SyncFolderStore::remove(const QString& key) {
    if (!folder_ || !entries_.count(key))
        return;
    const quint64 sequence = ++nextSequence_;
    changes_.push_back({sequence, key, std::nullopt});
    entries_.erase(key);
    ask([sequence, key](SyncFolderWorker& worker) { worker.remove(sequence, key); });
}

void SyncFolderStore::synchronize() {
    // A rescan that has not begun yet will see whatever this one would: asking again would only
    // queue work behind a folder that answers slowly.
    if (rescanWaiting_->exchange(true))
        return;
    ask([waiting = rescanWaiting_](SyncFolderWorker& worker) {
        waiting->store(false);
        worker.synchronize();
    });
}

template <typename Call> void SyncFolderStore::ask(Call call) {
    ++unanswered_;
    QMetaObject::invokeMethod(worker_, [worker = worker_, call = std::move(call)] { call(*worker); });
}

void SyncFolderStore::take(const SyncFolderAnswer& answer) {
    if (answer.requested)
        --unanswered_;
    while (!changes_.empty() && changes_.front().sequence <= answer.handled)
        changes_.pop_front();
    if (!answer.refused.isEmpty())
        report(answer.refused, ChangeReason::quotaViolation, false);
    // What the worker saw of a folder this store has since left is no news.
    if (answer.folderGeneration == folderGeneration_) {
        folderEntries_ = answer.entries;
        applyChanges();
        // A chosen folder looked at for the first time and found without an identity is news too:
        // until then its missing account said nothing.
        const bool identityChanged = answer.identity != identityBeforeMove_.value_or(identity_) ||
                                     (!lookedAtFolder_ && folder_ && !answer.identity);
        identity_ = answer.identity;
        identityBeforeMove_.reset();
        lookedAtFolder_ = true;
        if (identityChanged) {
            emit changedExternally(answer.changed, ChangeReason::accountChange);
            emit this->identityChanged();
        } else if (!answer.changed.isEmpty()) {
            emit changedExternally(answer.changed, ChangeReason::serverChange);
        }
    } else {
        applyChanges();
    }
    if (answer.requested && unanswered_ == 0)
        emit settled();
}

void SyncFolderStore::applyChanges() {
    entries_ = folderEntries_;
    for (const Change& change : changes_) {
        if (change.bytes)
            entries_[change.key] = *change.bytes;
        else
            entries_.erase(change.key);
    }
}

void SyncFolderStore::report(QStringList keys, ChangeReason reason, bool identityChanged) {
    QMetaObject::invokeMethod(
        this,
        [this, keys = std::move(keys), reason, identityChanged] {
            emit changedExternally(keys, reason);
            if (identityChanged)
                emit this->identityChanged();
        },
        Qt::QueuedConnection);
}

} // namespace Platform
