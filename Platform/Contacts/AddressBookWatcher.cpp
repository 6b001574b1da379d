#include "Platform/Contacts/AddressBookWatcher.hpp"

#include "Platform/Contacts/AddressBookLogging.hpp"
#include "Platform/Contacts/CardFile.hpp"

#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

// A card file written (closed or not: a file shortened by path is never closed), made, removed,
// moved in or out, or changed in its attributes (made readable, say); for the folders, also their
// own removal or move. A file written in many steps gives many events: the debounce makes them one.
constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                        IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                        IN_EXCL_UNLINK;
// How long a reading waits for the watcher's thread to read the events queued before it; past
// that it reads the whole folder rather than trust the journal.
constexpr std::chrono::seconds kCatchUpLimit{2};

// In the parent, only the folder itself coming and going matters.
constexpr std::uint32_t kParentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
// Above a missing parent, only the next folder of the path being made, or the watched folder going.
constexpr std::uint32_t kAncestorEvents =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// How often watching starts again when the path's folders are made while it is set up.
constexpr int kWatchAttempts = 16;

// The folder the path names now, if any: a folder moved away keeps its watches, and another may
// take its path.
std::optional<AddressBookJournal::FolderIdentity> folderIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return AddressBookJournal::FolderIdentity(info.st_dev, info.st_ino);
}

// The sub-folders of `path` that are read: not hidden, symbolic links followed.
std::vector<std::string> collectionsOf(const std::string& path) {
    std::vector<std::string> names;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return names;
    listFolder(descriptor, [&](std::string_view name, bool, bool folder, bool) {
        if (folder)
            names.emplace_back(name);
    });
    ::close(descriptor);
    return names;
}

} // namespace

// The events as the book's readings see them, from any thread: whether the watcher is reading
// them now, and how many rounds of reading ended.
struct AddressBookWatcher::Queue {
    std::mutex mutex;
    std::condition_variable roundEnded;
    AddressBookWatcher* watcher = nullptr; // none once it is gone
    int inotify = -1;
    bool reading = false;
    std::uint64_t rounds = 0;

    // Events wait in the kernel's queue. Only while the watcher lives.
    bool queued() const {
        int bytes = 0;
        return ::ioctl(inotify, FIONREAD, &bytes) != 0 || bytes > 0;
    }

    bool catchUp() {
        std::unique_lock lock(mutex);
        if (!watcher)
            return false;
        if (watcher->thread() == QThread::currentThread()) {
            // Its own thread cannot wait for itself: it reads them now.
            AddressBookWatcher* const self = watcher;
            lock.unlock();
            self->readEvents();
            return true;
        }
        if (!reading && !queued())
            return true;
        // A round that begins after this point reads everything queued now.
        const std::uint64_t through = rounds + (reading ? 2 : 1);
        const bool caughtUp = roundEnded.wait_for(
            lock, kCatchUpLimit, [&] { return !watcher || rounds >= through || (!reading && !queued()); });
        return caughtUp && watcher != nullptr;
    }
};

AddressBookWatcher::AddressBookWatcher(AddressBookSettings settings, std::chrono::milliseconds debounce,
                                       QObject* parent)
    : QObject(parent), settings_(std::move(settings)), folder_(settings_.folder()) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(debounce);
    connect(&debounce_, &QTimer::timeout, this, &AddressBookWatcher::deliverChange);
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
        qCWarning(lcAddressBook) << "cannot watch the contacts folder:" << std::strerror(errno);
        return;
    }
    queue_ = std::make_shared<Queue>();
    queue_->watcher = this;
    queue_->inotify = inotify_;
    notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &AddressBookWatcher::readEvents);
    watchFolder(true);
}

AddressBookWatcher::AddressBookWatcher(const AddressBook& book, std::chrono::milliseconds debounce,
                                       QObject* parent)
    : AddressBookWatcher(book.settings(), debounce, parent) {
    journal_ = book.journal();
    if (queue_)
        journal_->setCatchUp([queue = queue_] { return queue->catchUp(); });
    // Watching began before the journal was known: tell it now.
    if (complete_ && watchedIdentity_)
        journal_->watching(root_, *watchedIdentity_);
}

AddressBookWatcher::~AddressBookWatcher() {
    if (journal_) {
        journal_->setCatchUp({});
        journal_->stopped();
    }
    if (queue_) {
        {
            const std::lock_guard lock(queue_->mutex);
            queue_->watcher = nullptr;
        }
        queue_->roundEnded.notify_all();
    }
    delete notifier_;
    if (inotify_ >= 0)
        ::close(inotify_);
}

void AddressBookWatcher::retarget() {
    const QString folder = settings_.folder();
    if (folder == folder_)
        return;
    folder_ = folder;
    watchFolder(true);
    scheduleChange();
}

void AddressBookWatcher::scheduleChange() {
    debounce_.start();
}

void AddressBookWatcher::deliverChange() {
    // A folder put in the folder's place, or watches that failed, are taken up before anyone
    // reads the book again.
    watchFolder(false);
    emit changed();
}

bool AddressBookWatcher::addWatch(const std::string& path, std::uint32_t mask, Watched watched) {
    const int descriptor = ::inotify_add_watch(inotify_, path.c_str(), mask);
    if (descriptor < 0) {
        if ((errno == ENOSPC || errno == ENOMEM) && !reportedWatchLimit_) {
            // Past the inotify limit the folder is read whole at every opening.
            reportedWatchLimit_ = true;
            qCWarning(lcAddressBook) << "could not watch" << displayPath(path) << std::strerror(errno);
        }
        return false;
    }
    watches_[descriptor] = std::move(watched);
    return true;
}

void AddressBookWatcher::forgetWatch(int descriptor) {
    ::inotify_rm_watch(inotify_, descriptor);
    watches_.erase(descriptor);
}

void AddressBookWatcher::unwatchAll() {
    while (!watches_.empty())
        forgetWatch(watches_.begin()->first);
}

void AddressBookWatcher::watchFolder(bool force) {
    if (inotify_ < 0)
        return;
    root_ = QFile::encodeName(folder_).toStdString();
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
    if (!force && folderIdentity(root_) == watchedIdentity_ && complete_)
        return;
    const std::size_t slash = root_.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : root_.substr(0, slash);
    folderName_ = slash == std::string::npos ? root_ : root_.substr(slash + 1);
    std::optional<AddressBookJournal::FolderIdentity> identity;
    bool complete = false;
    for (int attempt = 0; attempt < kWatchAttempts; ++attempt) {
        // The watches of a folder follow it when it moves: start again from the one there now.
        unwatchAll();
        // Its parent sees the folder itself moved away or replaced, or created while it is missing;
        // while the parent is missing, the nearest folder above it sees the path made. Looked at
        // once watched, so that a folder made in between is seen one way or the other.
        complete = addWatch(parent, kParentEvents, {Watched::Kind::parent, {}});
        identity = folderIdentity(root_);
        if (complete || folderIdentity(parent) || !watchAncestorOf(parent))
            break;
    }
    watchedIdentity_ = identity;
    if (identity) {
        // The folder before its sub-folders are listed: one made meanwhile is still reported.
        complete = addWatch(root_, kFolderEvents, {Watched::Kind::folder, {}}) && complete;
        for (const std::string& name : collectionsOf(root_))
            complete =
                addWatch(root_ + "/" + name, kFolderEvents, {Watched::Kind::collection, name}) && complete;
    }
    complete_ = identity.has_value() && complete;
    if (journal_) {
        if (complete_)
            journal_->watching(root_, *identity);
        else
            journal_->stopped();
    }
}

bool AddressBookWatcher::watchAncestorOf(const std::string& missing) {
    std::string child = missing;
    for (;;) {
        const std::size_t slash = child.rfind('/');
        if (slash == std::string::npos)
            return false;
        const std::string ancestor = slash == 0 ? "/" : child.substr(0, slash);
        if (folderIdentity(ancestor)) {
            if (!addWatch(ancestor, kAncestorEvents, {Watched::Kind::ancestor, child.substr(slash + 1)}))
                return false;
            // Made between the look and the watch: its own making was not seen.
            return folderIdentity(child).has_value();
        }
        child = ancestor;
    }
}

void AddressBookWatcher::collectionGone(const std::string& name) {
    for (auto it = watches_.begin(); it != watches_.end(); ++it)
        if (it->second.kind == Watched::Kind::collection && it->second.name == name) {
            forgetWatch(it->first);
            return;
        }
}

void AddressBookWatcher::readEvents() {
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->reading = true;
    }
    // Whatever way the round ends, a reading waiting for it learns so.
    const auto ended = qScopeGuard([queue = queue_.get()] {
        {
            const std::lock_guard lock(queue->mutex);
            queue->reading = false;
            ++queue->rounds;
        }
        queue->roundEnded.notify_all();
    });
    bool overflowed = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(inotify_, buffer, sizeof buffer);
        if (count <= 0)
            break;
        for (ssize_t offset = 0; offset < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            const auto lose = [&] {
                if (journal_)
                    journal_->lost();
                scheduleChange();
            };
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were dropped, a sub-folder's making among them maybe: once this round
                // has read what is left, every watch is made again from a new listing.
                overflowed = true;
                continue;
            }
            const auto found = watches_.find(event->wd);
            if (found == watches_.end())
                continue;
            if (event->mask & IN_IGNORED) {
                // The watch went with its folder (removed, or its file system unmounted).
                const Watched::Kind kind = found->second.kind;
                watches_.erase(found);
                if (kind == Watched::Kind::collection) {
                    lose();
                } else if (complete_) {
                    complete_ = false;
                    if (journal_)
                        journal_->stopped();
                    scheduleChange();
                }
                continue;
            }
            const Watched watched = found->second;
            switch (watched.kind) {
            case Watched::Kind::ancestor:
                // The next folder of the path was made, or the one watched went: watch what is
                // there now, and the folder itself once it is.
                if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) || name == watched.name) {
                    watchFolder(true);
                    if (watchedIdentity_)
                        lose();
                }
                break;
            case Watched::Kind::parent:
                // The folder came, went or was replaced; its neighbours do not matter.
                if (name == folderName_ && folderIdentity(root_) != watchedIdentity_) {
                    watchFolder(true);
                    lose();
                }
                break;
            case Watched::Kind::folder:
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                    watchFolder(false);
                    lose();
                } else if (name.empty()) {
                    // The folder's own attributes: whether it can be read may have changed.
                    scheduleChange();
                } else if (event->mask & IN_ISDIR) {
                    if (isHiddenName(name))
                        break;
                    if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                        if (!addWatch(root_ + "/" + name, kFolderEvents, {Watched::Kind::collection, name}) &&
                            complete_) {
                            complete_ = false;
                            if (journal_)
                                journal_->stopped();
                        }
                    } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                        collectionGone(name);
                    }
                    lose();
                } else if (isCardFileName(name)) {
                    if (journal_)
                        journal_->changed(name);
                    scheduleChange();
                }
                break;
            case Watched::Kind::collection:
                if (event->mask & IN_ISDIR)
                    break; // deeper folders are not read
                if (name.empty()) {
                    if (event->mask & IN_ATTRIB)
                        lose();
                } else if (isCardFileName(name)) {
                    if (journal_)
                        journal_->changed(watched.name + "/" + name);
                    scheduleChange();
                }
                break;
            }
        }
    }
    if (overflowed) {
        qCDebug(lcAddressBook) << "the watcher's queue overflowed: watching the folder anew";
        watchFolder(true);
        if (journal_)
            journal_->lost();
        scheduleChange();
    }
}

} // namespace Platform
