#pragma once

#include "Platform/Contacts/AddressBookWatcher.hpp"

#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>

// A watcher on a thread of its own, as the app runs it, so that a reading on the test's thread
// races the watcher's reading of its events. Its notifications are counted on the test's thread.
class WatcherOnItsThread {
public:
    WatcherOnItsThread(const Platform::AddressBook& book, std::chrono::milliseconds debounce) {
        thread_.start();
        home_ = new QObject;
        home_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            home_,
            [&] {
                auto* watcher = new Platform::AddressBookWatcher(book, debounce, home_);
                QObject::connect(watcher, &Platform::AddressBookWatcher::changed, &counter_,
                                 [this] { ++changes_; });
            },
            Qt::BlockingQueuedConnection);
    }
    ~WatcherOnItsThread() {
        QMetaObject::invokeMethod(
            home_, [this] { delete home_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    WatcherOnItsThread(const WatcherOnItsThread&) = delete;
    WatcherOnItsThread& operator=(const WatcherOnItsThread&) = delete;

    // Runs `work` on the watcher's thread, after what is queued there.
    void post(std::function<void()> work) { QMetaObject::invokeMethod(home_, std::move(work)); }

    // Notifications delivered to the test's thread so far.
    int changes() const { return changes_; }

private:
    QThread thread_;
    QObject* home_ = nullptr; // lives on thread_, the watcher's parent
    QObject counter_;         // on the test's thread
    std::atomic<int> changes_{0};
};
