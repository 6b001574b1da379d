#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// The one request a second start sends the running copy, and its answer: a line of JSON,
//   {"request":"toggle","until":<ms>,"activationToken":"…","startupId":"…"}
// where `until` is the monotonic clock's milliseconds by which the sender has given up (a request
// read later is dropped) and the tokens are what the sender's desktop handed it for the focus,
// left out when empty. The running copy answers "ok\n" once it has handed the request on.
struct SecondStartRequest {
    static constexpr std::string_view requestKey = "request";
    static constexpr std::string_view toggle = "toggle";
    static constexpr std::string_view untilKey = "until";
    static constexpr std::string_view activationTokenKey = "activationToken";
    static constexpr std::string_view startupIdKey = "startupId";
    static constexpr std::string_view answer = "ok\n";
    // What a request may carry at most: a desktop's token is far shorter.
    static constexpr std::size_t maximumBytes = 4096;
    static constexpr std::size_t maximumTokenLength = 512;

    // XDG_ACTIVATION_TOKEN
    std::string activationToken;
    // DESKTOP_STARTUP_ID
    std::string startupId;

    // The request line, newline included, with each token as it may travel.
    std::string encode(std::int64_t until) const;

    // The token as it may travel: kept when it is printable ASCII (no space) and not too long, else
    // empty.
    static std::string acceptedToken(std::string_view token);
    // Milliseconds on the machine's monotonic clock, the same in every process.
    static std::int64_t monotonicNow();
};

} // namespace Platform
