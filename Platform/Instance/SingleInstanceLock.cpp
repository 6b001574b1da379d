/*
 * Takes a per-user, per-display exclusive flock on a file whose folder and paths come from
 * InstanceAddress. The constructor only records those paths, or the problem when the address is
 * not trusted. tryLock opens the file and tries a non-blocking lock. The descriptor stays open for
 * the object's life, because closing it releases the lock.
 */
#include "Platform/Instance/SingleInstanceLock.hpp"

#include "Platform/Launcher/InstanceAddress.hpp"

#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "works.murvel.dialcove.instance")

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name, const QString& display) {
    const InstanceAddress address =
        InstanceAddress::made(QFile::encodeName(name).toStdString(), QFile::encodeName(display).toStdString());
    // The paths stay empty here, and tryLock reads an empty path_ as refused.
    if (!address.isTrusted()) {
        problem_ = QFile::decodeName(QByteArray::fromStdString(address.problem));
        return;
    }
    folder_ = QFile::decodeName(QByteArray::fromStdString(address.folder));
    path_ = QFile::decodeName(QByteArray::fromStdString(address.lockPath));
    socketPath_ = QFile::decodeName(QByteArray::fromStdString(address.socketPath));
}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

SingleInstanceLock::Outcome SingleInstanceLock::tryLock() {
    // A second call while the lock is held reports it as acquired again and opens nothing new.
    if (fd_ >= 0)
        return Outcome::acquired;
    if (path_.isEmpty()) {
        qCWarning(lcInstance) << "no folder for the instance lock:" << problem_;
        return Outcome::refused;
    }
    const QByteArray file = QFile::encodeName(path_);
    // O_NOFOLLOW refuses a symlink put in place of the file. O_CLOEXEC keeps children from
    // inheriting the descriptor and the lock with it. Mode 0600 applies only when the file is
    // created.
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        problem_ = QStringLiteral("%1 cannot be opened: %2").arg(path_, systemError(errno));
        qCWarning(lcInstance) << "cannot open the instance lock:" << problem_;
        return Outcome::refused;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        // Only EWOULDBLOCK means another process holds the lock; any other error is a refusal.
        if (error == EWOULDBLOCK)
            return Outcome::running;
        problem_ = QStringLiteral("%1 cannot be locked: %2").arg(path_, systemError(error));
        qCWarning(lcInstance) << "cannot take the instance lock:" << problem_;
        return Outcome::refused;
    }
    problem_.clear();
    fd_ = fd;
    return Outcome::acquired;
}

} // namespace Platform
