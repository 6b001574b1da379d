#pragma once

#include <string>

namespace Platform {

// Whether a copy holds the single-instance lock at `lockPath` now, asked without taking it for
// longer than the question: the kernel's advisory lock, as SingleInstanceLock takes it.
struct InstanceLockProbe {
    enum class State {
        // Nobody holds it: the program may start.
        free,
        // A running copy holds it.
        held,
        // The lock file cannot be opened or locked (`problem` says why).
        unavailable,
    };

    State state = State::unavailable;
    std::string problem;

    static InstanceLockProbe of(const std::string& lockPath);
};

} // namespace Platform
