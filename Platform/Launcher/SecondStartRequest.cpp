/*
 * Writes the request line by hand: fixed keys, the deadline as a bare number, then each token only
 * when it passes the printable-ASCII and length check, so escaping the quote and backslash is all
 * the JSON needs.
 */
#include "Platform/Launcher/SecondStartRequest.hpp"

#include <ctime>

namespace Platform {

namespace {

// A JSON string of printable ASCII: only the quote and the backslash need escaping.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

void appendMember(std::string& out, std::string_view key, std::string_view value) {
    out += ',';
    appendString(out, key);
    out += ':';
    appendString(out, value);
}

} // namespace

std::string SecondStartRequest::encode(std::int64_t until) const {
    std::string line = "{";
    appendString(line, requestKey);
    line += ':';
    appendString(line, toggle);
    line += ',';
    appendString(line, untilKey);
    line += ':' + std::to_string(until);
    if (const std::string token = acceptedToken(activationToken); !token.empty())
        appendMember(line, activationTokenKey, token);
    if (const std::string id = acceptedToken(startupId); !id.empty())
        appendMember(line, startupIdKey, id);
    return line + "}\n";
}

std::string SecondStartRequest::acceptedToken(std::string_view token) {
    // Over 512 bytes, or holding a space, control or non-ASCII byte, the token is dropped whole,
    // not trimmed, and the request goes without it.
    if (token.size() > maximumTokenLength)
        return {};
    for (const char c : token)
        if (c < 0x21 || c > 0x7e)
            return {};
    return std::string(token);
}

std::int64_t SecondStartRequest::monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Nanoseconds are truncated to whole milliseconds: 12 s and 345678901 ns give 12345 ms.
    return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace Platform
