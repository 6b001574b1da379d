/*
 * Gives the address book its low-level file access: deciding by name which files are cards,
 * listing a folder held open as a descriptor, opening a file below it without blocking, reading it
 * whole, and turning a stat result into an identity that is compared to tell versions of a file
 * apart. Listing works on a duplicate of the folder's descriptor, and entries whose type the
 * directory does not report are looked up against the original.
 */
#include "Platform/Contacts/CardFile.hpp"

#include "Platform/VCard/VCard.hpp"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

CardFileIdentity CardFileIdentity::of(const struct stat& info) {
    const auto time = [](const timespec& time) {
        return FileTime{static_cast<std::int64_t>(time.tv_sec), static_cast<std::int64_t>(time.tv_nsec)};
    };
    // The values go in declaration order: device, inode, size, modified, changed, links.
    return {static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            time(info.st_mtim),
            time(info.st_ctim),
            static_cast<std::uint64_t>(info.st_nlink)};
}

bool isHiddenName(std::string_view name) {
    return name.empty() || name.front() == '.';
}

bool isCardFileName(std::string_view name) {
    if (isHiddenName(name))
        return false;
    const auto endsWith = [&](std::string_view suffix) {
        // Strictly longer than the suffix: "Anna.VCF" keeps its last four bytes ".VCF", which
        // match ".vcf".
        return name.size() > suffix.size() &&
               equalsIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
    };
    return endsWith(".vcf") || endsWith(".vcard");
}

bool listFolder(
    int descriptor,
    const std::function<void(std::string_view name, bool regular, bool folder, bool link)>& onEntry) {
    // fdopendir takes over the descriptor it gets and closedir closes it, so it gets a copy and
    // the caller's stays open.
    const int copy = ::dup(descriptor);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        // The copy is still ours when fdopendir failed.
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (isHiddenName(name))
            continue;
        bool regular = entry->d_type == DT_REG;
        bool folder = entry->d_type == DT_DIR;
        bool link = entry->d_type == DT_LNK;
        // Some file systems report no type here; the entry itself, not its target, is looked at.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            regular = S_ISREG(info.st_mode);
            folder = S_ISDIR(info.st_mode);
            link = S_ISLNK(info.st_mode);
        }
        // The link is followed so that regular and folder describe its target; a dangling link
        // fails here and is skipped.
        if (link) {
            struct stat info {};
            if (::fstatat(descriptor, entry->d_name, &info, 0) != 0)
                continue;
            regular = S_ISREG(info.st_mode);
            folder = S_ISDIR(info.st_mode);
        }
        onEntry(name, regular, folder, link);
    }
    ::closedir(dir);
    return true;
}

QString displayPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

int openCardFile(int folder, const std::string& relative) {
    return ::openat(folder, relative.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

std::optional<std::size_t> readInto(int descriptor, char* target, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        // EINTR is retried. A return of zero ends the file early: asked for 1000 bytes of a file
        // cut to 600, it returns 600.
        const ssize_t count = ::read(descriptor, target + filled, size - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    return filled;
}

} // namespace Platform
