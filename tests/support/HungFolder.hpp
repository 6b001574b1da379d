#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace TestSupport {

// Stands in for a mount that stops answering, through the sync folder store's access hook: while
// hung, every look the store's worker takes at the folder waits until the test lets it go. A look
// taken on the test's own thread never waits, as the test would hang instead of failing: it is
// counted, for the test to fail on.
class HungFolder {
public:
    HungFolder() = default;
    HungFolder(const HungFolder&) = delete;
    HungFolder& operator=(const HungFolder&) = delete;
    ~HungFolder() { release(); }

    std::function<void()> hook() {
        return [this] { look(); };
    }

    void hang() {
        const std::lock_guard lock(mutex_);
        hung_ = true;
    }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            hung_ = false;
        }
        released_.notify_all();
    }

    // Looks waiting now, and looks taken on the test's thread so far.
    int waiting() const {
        const std::lock_guard lock(mutex_);
        return waiting_;
    }
    int looksOnTestThread() const {
        const std::lock_guard lock(mutex_);
        return looksOnTestThread_;
    }

private:
    void look() {
        std::unique_lock lock(mutex_);
        if (std::this_thread::get_id() == testThread_) {
            ++looksOnTestThread_;
            return;
        }
        ++waiting_;
        released_.wait(lock, [this] { return !hung_; });
        --waiting_;
    }

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool hung_ = false;
    int waiting_ = 0;
    int looksOnTestThread_ = 0;
    const std::thread::id testThread_ = std::this_thread::get_id();
};

} // namespace TestSupport
