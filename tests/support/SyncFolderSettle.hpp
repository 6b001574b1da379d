#pragma once

#include "Platform/Settings/SyncFolderStore.hpp"
#include "tests/support/EventLoop.hpp"

#include <chrono>

namespace TestSupport {

// Runs the event loop until the store's worker has answered everything asked of it and what those
// answers started (a merge's writes, say) has been answered too. The bound only ends a test that
// fails; a passing one never waits for it.
inline bool settle(Platform::SyncFolderStore& store) {
    for (int round = 0; round < 20; ++round) {
        if (!waitUntil([&] { return store.isSettled(); }, std::chrono::seconds(60)))
            return false;
        drainEvents();
        if (store.isSettled())
            return true;
    }
    return false;
}

} // namespace TestSupport
