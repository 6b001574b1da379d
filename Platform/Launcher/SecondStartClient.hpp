#pragma once

#include "Platform/Launcher/SecondStartRequest.hpp"

#include <chrono>
#include <string>

namespace Platform {

// The second start's side of the channel to the running copy, in plain POSIX so that a launcher
// reaches the copy before any GUI library loads: connects to the copy's socket, sends the request
// and waits for the answer, all within one bound, and never blocks past it.
class SecondStartClient {
public:
    // How long a second start waits for the running copy to take its request.
    static constexpr std::chrono::milliseconds defaultBound{3000};

    struct Sent {
        bool delivered = false;
        // Why it was not, as a short phrase ("no answer in time").
        std::string problem;
    };

    // A copy that is still starting has not made its socket yet, so a missing or refusing socket
    // is tried again within `bound`. A path too long for a socket address, a socket of another
    // user's, or a listener of another user's fails at once.
    static Sent send(const std::string& socketPath, const SecondStartRequest& request,
                     std::chrono::milliseconds bound);
};

} // namespace Platform
