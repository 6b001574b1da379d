/*
 * Delivers one request from a second start to the running copy over a Unix stream socket, all
 * against one steady-clock deadline: connect, retried while the socket is missing, refusing or
 * full; send the encoded line; read up to a newline and match it against the expected answer. Each
 * wait is a poll or sleep bounded by the time left. The socket file's owner is checked before each
 * try and the listener's uid after connecting.
 */
#include "Platform/Launcher/SecondStartClient.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

// Time left as a poll timeout: 0 once the deadline has passed, so poll returns at once, and at
// most 60000 so it fits an int; 1800 ms left gives 1800.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<long long>(left, 0, 60000));
}

std::string errorText(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// Closes the descriptor when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// One connection attempt within `deadline`: the descriptor, or -1 with `problem` set and `again`
// when a later attempt may succeed.
int connectWithin(const sockaddr_un& address, Clock::time_point deadline, std::string& problem, bool& again) {
    again = false;
    // Non-blocking, so connect cannot stall past the deadline: an unfinished one reports
    // EINPROGRESS and is waited out by poll.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        problem = errorText("no socket", errno);
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    const int error = errno;
    if (error == EINPROGRESS) {
        pollfd entry{fd, POLLOUT, 0};
        int soError = 0;
        socklen_t length = sizeof soError;
        // Writable only says the connect finished, and SO_ERROR says whether it worked; on a
        // timeout soError stays 0, which picks the no-answer message below.
        if (::poll(&entry, 1, remainingMs(deadline)) == 1 &&
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0)
            return fd;
        problem = soError != 0 ? errorText("cannot connect", soError) : std::string("no answer in time");
        ::close(fd);
        return -1;
    }
    ::close(fd);
    // Not made yet, or left by a copy that ended: a copy that is starting makes it soon. EAGAIN:
    // the listener's queue is full (no connection was made), and it takes more as it accepts.
    again = error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
    problem = errorText("cannot connect", error);
    return -1;
}

} // namespace

SecondStartClient::Sent SecondStartClient::send(const std::string& socketPath, const SecondStartRequest& request,
                                                std::chrono::milliseconds bound) {
    const Clock::time_point deadline = Clock::now() + bound;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return {false, "the socket's path is too long"};
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

    Descriptor connection;
    std::string problem;
    for (;;) {
        // Only a socket of this user's may stand for the running copy.
        struct stat status {};
        if (::lstat(socketPath.c_str(), &status) == 0 && status.st_uid != ::getuid())
            return {false, "the socket belongs to another user"};
        bool again = false;
        connection.fd = connectWithin(address, deadline, problem, again);
        // Otherwise it sleeps 25 ms, or the time left when that is less but at least 1 ms, and
        // checks the owner again before the next try.
        if (connection.fd >= 0 || !again || Clock::now() >= deadline)
            break;
        ::usleep(useconds_t(std::min(25, std::max(1, remainingMs(deadline)))) * 1000);
    }
    if (connection.fd < 0)
        return {false, problem};
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    // SO_PEERCRED gives the listening process's uid, so a socket file of this user's served by
    // another user is still refused.
    if (getsockopt(connection.fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != ::getuid())
        return {false, "the socket is another user's"};

    // until is the deadline on the shared monotonic clock, so the copy can drop a request this
    // side has already given up on.
    const std::string message = request.encode(SecondStartRequest::monotonicNow() + remainingMs(deadline));
    std::size_t written = 0;
    while (written < message.size()) {
        const ssize_t n = ::send(connection.fd, message.data() + written, message.size() - written, MSG_NOSIGNAL);
        if (n > 0) {
            written += std::size_t(n);
            continue;
        }
        pollfd entry{connection.fd, POLLOUT, 0};
        // A short write or EAGAIN waits for room within the time left; another error, or no room
        // in time, ends the attempt.
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || ::poll(&entry, 1, remainingMs(deadline)) != 1)
            return {false, "the request could not be sent"};
    }

    std::string reply;
    while (reply.find('\n') == std::string::npos && reply.size() < 64) {
        pollfd entry{connection.fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready != 1)
            return {false, "no answer in time"};
        char buffer[64];
        const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, std::size_t(n));
    }
    if (reply != SecondStartRequest::answer)
        return {false, "the request was turned down"};
    return {true, {}};
}

} // namespace Platform
