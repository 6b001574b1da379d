#pragma once

#include <QString>

namespace Platform {

// One running copy per user and display: an advisory lock on a file whose name carries the display,
// where InstanceAddress says (the launcher finds it by the same rule). The kernel drops the lock
// with the process, so a copy that was killed never blocks the next start. A shared folder the
// lock needs (no private runtime folder) is made private when missing and refused when it is a
// link, another user's, or open to others for writing: another user could hold the lock, or stand
// in for the running copy.
class SingleInstanceLock {
public:
    enum class Outcome {
        // This process holds the lock.
        acquired,
        // Another copy holds it.
        running,
        // The lock could not be taken at all (problem() says why): the program must not start,
        // or two copies could run.
        refused,
    };

    // `name` names the program ("dialcove"); `display` the display it runs on (":0"), empty for none.
    SingleInstanceLock(const QString& name, const QString& display);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock without waiting.
    Outcome tryLock();
    bool isLocked() const { return fd_ >= 0; }
    // Why the last tryLock() was refused, as one sentence; empty otherwise.
    const QString& problem() const { return problem_; }

    // The folder of the lock; empty when the folder was refused, as are the paths.
    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }
    // The socket beside the lock, where a second start reaches this copy.
    const QString& socketPath() const { return socketPath_; }

private:
    QString folder_;
    QString path_;
    QString socketPath_;
    QString problem_;
    int fd_ = -1;
};

} // namespace Platform
