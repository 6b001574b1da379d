/*
 * Locates this launcher's executable through /proc/self/exe and replaces the process with another
 * program by execv, so the process id, arguments and environment carry over to it; a successful
 * exec never returns.
 */
#include "Platform/Launcher/ProgramHandoff.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Platform {

std::string ProgramHandoff::ownPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    return std::string(path, std::size_t(length));
}

std::string ProgramHandoff::besideOwn(const std::string& relative) {
    const std::string own = ownPath();
    const std::size_t slash = own.rfind('/');
    if (slash == std::string::npos)
        return {};
    return own.substr(0, slash + 1) + relative;
}

std::string ProgramHandoff::replaceWith(const std::string& program, char** argv, const char* launcherVariable) {
    const std::string own = ownPath();
    if (!own.empty())
        ::setenv(launcherVariable, own.c_str(), 1);
    ::execv(program.c_str(), argv);
    // Reached only when execv failed: errno is kept before unsetenv can change it, and the
    // variable set above is removed again.
    const int error = errno;
    ::unsetenv(launcherVariable);
    return program + " cannot be started: " + std::strerror(error);
}

} // namespace Platform
