#include "Platform/Launcher/InstanceAddress.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The temporary folder as Qt names it: $TMPDIR when set, without a trailing slash, else /tmp.
std::string temporaryFolder() {
    std::string folder = environment("TMPDIR");
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder.empty() ? std::string("/tmp") : folder;
}

} // namespace

std::string InstanceAddress::fileSafe(const std::string& display) {
    std::string safe;
    for (const char c : display) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                          c == '.' || c == '-' || c == '_';
        safe += kept ? c : '_';
    }
    return safe;
}

InstanceAddress InstanceAddress::of(const std::string& name, const std::string& display) {
    InstanceAddress address;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    struct stat status {};
    const bool hasRuntime = !runtime.empty() && ::stat(runtime.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    if (hasRuntime && status.st_uid == ::getuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
        address.folder = runtime;
    } else {
        // The user id keeps users apart in a shared folder: the temporary one, or a runtime
        // folder that others may write to. Only a folder of the user's own there is trusted.
        address.folder = (hasRuntime ? runtime : temporaryFolder()) + '/' + name + '-' + std::to_string(::getuid());
        if (::lstat(address.folder.c_str(), &status) != 0)
            address.problem = errno == ENOENT ? address.folder + " is not there"
                                              : address.folder + " cannot be read: " + std::strerror(errno);
        else if (!S_ISDIR(status.st_mode))
            address.problem = address.folder + " is not a folder";
        else if (status.st_uid != ::getuid())
            address.problem = address.folder + " belongs to another user";
        else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            address.problem = address.folder + " can be written by other users";
    }
    const std::string base = name + '-' + (display.empty() ? std::string("nodisplay") : fileSafe(display));
    address.lockPath = address.folder + '/' + base + ".lock";
    address.socketPath = address.folder + '/' + base + ".socket";
    return address;
}

InstanceAddress InstanceAddress::made(const std::string& name, const std::string& display) {
    InstanceAddress address = of(name, display);
    if (address.isTrusted())
        return address;
    // Only a missing folder is made; mkdir never follows a link or touches what is there.
    if (::mkdir(address.folder.c_str(), 0700) != 0 && errno != EEXIST) {
        address.problem = address.folder + " cannot be made: " + std::strerror(errno);
        return address;
    }
    return of(name, display);
}

} // namespace Platform
