/*
 * Tries the lock file's advisory lock without waiting and lets it go at once, so the answer is a
 * snapshot: free, held by a running copy, or unavailable with the reason.
 */
#include "Platform/Launcher/InstanceLockProbe.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

InstanceLockProbe InstanceLockProbe::of(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {State::unavailable, lockPath + " cannot be opened: " + std::strerror(errno)};
    const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
    // Saved first, because close may change errno.
    const int error = errno;
    // Closing the only descriptor lets the lock go again.
    ::close(fd);
    if (locked == 0)
        return {State::free, {}};
    if (error == EWOULDBLOCK)
        return {State::held, {}};
    return {State::unavailable, lockPath + " cannot be locked: " + std::strerror(error)};
}

} // namespace Platform
