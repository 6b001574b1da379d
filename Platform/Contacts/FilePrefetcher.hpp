#pragma once

#include "Platform/Contacts/CardFile.hpp"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Platform {

// One file as read ahead of the parser: where its bytes are in its batch, and the file they were
// read from.
struct PrefetchedFile {
    enum class State { read, unreadable, leftToParser };
    State state = State::leftToParser;
    std::size_t offset = 0; // into the batch's bytes
    std::size_t size = 0;
    CardFileIdentity identity; // of what was opened, when it could be
};

// Opens and reads the small files of a folder on a thread of its own, ahead of the thread that
// parses them: in a synced collection of one file per card, opening, reading and closing the
// files takes about as long as parsing them, and this way it overlaps with the parsing. The files
// come out in their order, a batch at a time, and only a few batches wait, so few bytes are in
// flight. A file of a megabyte or more is left to the parser, whose reader maps it. When no thread
// can be started, each batch is read when it is asked for. What is no regular file (a FIFO or a
// folder in a card's place) is left to the parser, whose reader says so.
class FilePrefetcher {
public:
    struct Batch {
        std::size_t first = 0; // the index of its first file
        std::vector<PrefetchedFile> files;
        // The bytes of every file read, one after another: one allocation a batch, not one a
        // file, and none of it cleared before the files are read into it.
        std::unique_ptr<char[]> bytes;
        std::size_t used = 0;
        std::size_t room = 0;

        std::string_view bytesOf(const PrefetchedFile& file) const {
            return std::string_view(bytes.get() + file.offset, file.size);
        }
    };

    // `files` (paths below the folder) and the open `folder` must outlive the prefetcher.
    FilePrefetcher(const std::vector<std::string>& files, int folder);
    // Stops reading ahead and waits for the thread.
    ~FilePrefetcher();

    FilePrefetcher(const FilePrefetcher&) = delete;
    FilePrefetcher& operator=(const FilePrefetcher&) = delete;

    // The next files in order; none once every file was handed out. Rethrows what stopped the thread.
    Batch next();
    // A batch handed out and done with: its room is read into again, so a reading touches the
    // same few pages over and over instead of new ones for every batch.
    void recycle(Batch batch);

private:
    // Large enough that the threads seldom wait for each other: each wait and wake is a switch.
    static constexpr std::size_t kBatchFiles = 256;
    static constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
    // Room a batch's bytes start with: a batch of one-card files, without growing.
    static constexpr std::size_t kBatchStartBytes = std::size_t{256} << 10;
    static constexpr std::size_t kBatchesAhead = 4;

    void run();
    // The files from `from` on, up to a batch's worth; moves `from` past them.
    Batch readBatch(std::size_t& from);
    // Reads the file onto the end of the batch's bytes.
    PrefetchedFile prefetch(const std::string& file, Batch& batch) const;

    const std::vector<std::string>& files_;
    const int folder_;
    std::size_t handedOut_ = 0; // read on demand when there is no thread
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    std::vector<Batch> spare_; // recycled, their bytes' room kept
    bool stopping_ = false;
    bool finished_ = false;
    std::exception_ptr failure_;
    std::thread thread_; // started in the constructor body, once everything above is in place
};

} // namespace Platform
