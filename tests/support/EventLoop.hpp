#pragma once

#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace TestSupport {

// Runs the event loop until `condition` holds or `timeout` passes; returns whether it held. The
// default is only a guard against what never comes: a sanitized build on a machine four times as
// busy as it has cores takes seconds for what takes milliseconds on an idle one.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Delivers what is already queued and what that queues in turn, a bounded number of turns deep.
inline void drainEvents(int turns = 10) {
    for (int turn = 0; turn < turns; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace TestSupport
