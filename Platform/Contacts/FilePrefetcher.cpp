/*
 * Reads a list of files in order on a worker thread, a batch at a time, into one byte buffer a
 * batch, while the caller takes the batches with next(). The queue ready_ holds at most
 * kBatchesAhead batches; the worker waits when it is full, and the caller waits when it is empty.
 * Batches given back through recycle() sit in spare_, and readBatch() reuses their buffers. All of
 * this state is shared under mutex_, and changed_ wakes whichever side waits. When no thread can
 * start, next() reads each batch on the caller's thread.
 */
#include "Platform/Contacts/FilePrefetcher.hpp"

#include "Platform/Contacts/AddressBookLogging.hpp"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform {

FilePrefetcher::FilePrefetcher(const std::vector<std::string>& files, int folder)
    : files_(files), folder_(folder) {
    // If the thread cannot start, thread_ stays unjoinable, and next() takes that as the sign to
    // read on demand.
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        qCDebug(lcAddressBook) << "reading the contacts without a thread ahead";
    }
}

FilePrefetcher::~FilePrefetcher() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that the worker's wait predicate sees it once notified.
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

FilePrefetcher::Batch FilePrefetcher::next() {
    // Past the last file, readBatch returns a batch with no files, which is the end.
    if (!thread_.joinable())
        return readBatch(handedOut_);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
    // The queue is empty and the thread is done, either through every file or through a failure.
    if (ready_.empty()) {
        if (failure_)
            std::rethrow_exception(failure_);
        return {};
    }
    Batch batch = std::move(ready_.front());
    ready_.pop_front();
    // Unlocked before the notify, so that the worker wakes to a free mutex and finds room in the
    // queue.
    lock.unlock();
    changed_.notify_all();
    return batch;
}

void FilePrefetcher::run() {
    std::exception_ptr failure;
    try {
        std::size_t from = 0;
        while (from < files_.size()) {
            Batch batch = readBatch(from);
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return ready_.size() < kBatchesAhead || stopping_; });
            // Returns without setting finished_; only the destructor sets stopping_, and it just
            // joins.
            if (stopping_)
                return;
            ready_.push_back(std::move(batch));
            lock.unlock();
            changed_.notify_all();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    {
        // Set after the last push, so next() hands out every queued batch before it reports the
        // end or the failure.
        const std::lock_guard lock(mutex_);
        failure_ = failure;
        finished_ = true;
    }
    changed_.notify_all();
}

void FilePrefetcher::recycle(Batch batch) {
    // A batch with no buffer has nothing worth keeping.
    if (!batch.bytes)
        return;
    const std::lock_guard lock(mutex_);
    // As many as can be in use at once: those waiting, the one being read and the one parsed.
    if (spare_.size() < kBatchesAhead + 2)
        spare_.push_back(std::move(batch));
}

FilePrefetcher::Batch FilePrefetcher::readBatch(std::size_t& from) {
    Batch batch;
    {
        const std::lock_guard lock(mutex_);
        // A recycled batch keeps its buffer and room, and used starts at zero again.
        if (!spare_.empty()) {
            batch.bytes = std::move(spare_.back().bytes);
            batch.room = spare_.back().room;
            batch.files = std::move(spare_.back().files);
            batch.files.clear();
            spare_.pop_back();
        }
    }
    batch.first = from;
    batch.files.reserve(std::min(kBatchFiles, files_.size() - from));
    // The byte bound is checked before each file, so a batch can pass 1 MiB by less than one file:
    // at 900 KiB, a 500 KiB file ends it at 1400 KiB.
    while (from < files_.size() && batch.files.size() < kBatchFiles && batch.used < kBatchBytes)
        batch.files.push_back(prefetch(files_[from++], batch));
    return batch;
}

PrefetchedFile FilePrefetcher::prefetch(const std::string& file, Batch& batch) const {
    PrefetchedFile ahead;
    const int descriptor = openCardFile(folder_, file);
    if (descriptor < 0) {
        ahead.state = PrefetchedFile::State::unreadable;
        return ahead;
    }
    struct stat info {};
    // A failed fstat, a file that is not regular, or a file of kMappedFrom or more is left to the
    // parser without an identity.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) < kMappedFrom) {
        ahead.identity = CardFileIdentity::of(info);
        const auto size = static_cast<std::size_t>(info.st_size);
        if (batch.room - batch.used < size) {
            // Growth: with 256 KiB of room, 200 KiB used and a 100 KiB file, room becomes max(256,
            // 512, 300) = 512 KiB, and only the used bytes are copied.
            const std::size_t room = std::max({kBatchStartBytes, 2 * batch.room, batch.used + size});
            auto grown = std::make_unique_for_overwrite<char[]>(room);
            if (batch.used > 0)
                std::memcpy(grown.get(), batch.bytes.get(), batch.used);
            batch.bytes = std::move(grown);
            batch.room = room;
        }
        // The file is found by offset rather than by pointer because a later file may reallocate
        // the buffer.
        ahead.offset = batch.used;
        const auto filled = readInto(descriptor, batch.bytes.get() + ahead.offset, size);
        ahead.state = filled ? PrefetchedFile::State::read : PrefetchedFile::State::unreadable;
        ahead.size = filled.value_or(0);
        batch.used += ahead.size;
    }
    ::close(descriptor);
    return ahead;
}

} // namespace Platform
