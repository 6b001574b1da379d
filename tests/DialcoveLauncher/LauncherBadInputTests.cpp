#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

// What sits at the socket's place.
enum class Listener {
    // Nothing: no file.
    none,
    // A socket file nobody listens on any more, left by a copy that ended.
    stale,
    // A listener that accepts and never answers.
    silent,
    // A listener that reads the request and answers `answer`.
    answering,
};

// A runtime folder as a running copy leaves it: the lock, held or not, and something at the
// socket's place. The launcher runs alone in a scratch bin/ folder, with no application beside
// it, so that a start it hands on says so ("cannot be started") instead of starting anything.
class RuntimeFolder {
public:
    RuntimeFolder(bool lockHeld, Listener listener, std::string answer = "ok\n", int depth = 0)
        : answer_(std::move(answer)) {
        folder_ = scratch_.path() + "/run";
        // Long enough for the socket's path to pass what a socket address holds.
        for (int i = 0; i < depth; ++i)
            folder_ += "/a-folder-name-of-fifty-characters-for-a-long-path";
        QDir().mkpath(folder_);
        ::chmod(QFile::encodeName(scratch_.path() + "/run").constData(), 0700);
        QDir().mkpath(scratch_.path() + "/bin");
        launcher_ = scratch_.path() + "/bin/dialcove";
        QFile::copy(QStringLiteral(DIALCOVE_BINARY), launcher_);
        const QByteArray folder = QFile::encodeName(folder_);
        lock_ = ::open(folder + "/dialcove-nodisplay.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockHeld)
            ::flock(lock_, LOCK_EX | LOCK_NB);
        socketPath_ = folder + "/dialcove-nodisplay.socket";
        if (listener == Listener::none)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // A path too long for the address is bound through the folder instead.
        const QByteArray bound = socketPath_.size() < qsizetype(sizeof address.sun_path)
                                     ? socketPath_
                                     : QByteArray("dialcove-nodisplay.socket");
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        if (bound != socketPath_)
            (void)!::chdir(folder.constData());
        std::memcpy(address.sun_path, bound.constData(), std::size_t(bound.size()));
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        if (bound != socketPath_)
            (void)!::chdir(here.constData());
        if (listener == Listener::stale) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        serving_ = std::thread([this, listener] {
            for (;;) {
                const int connection = ::accept(listener_, nullptr, nullptr);
                if (connection < 0 || stopping_) {
                    if (connection >= 0)
                        ::close(connection);
                    return;
                }
                if (listener == Listener::silent) {
                    held_.push_back(connection);
                    continue;
                }
                std::string request;
                char buffer[4096];
                ssize_t n = 0;
                while (request.find('\n') == std::string::npos && (n = ::read(connection, buffer, sizeof buffer)) > 0)
                    request.append(buffer, std::size_t(n));
                {
                    const std::lock_guard guard(mutex_);
                    request_ = request;
                }
                (void)!::write(connection, answer_.data(), answer_.size());
                ::close(connection);
            }
        });
    }

    ~RuntimeFolder() {
        if (serving_.joinable()) {
            stopping_ = true;
            ::shutdown(listener_, SHUT_RDWR);
            serving_.join();
        }
        for (const int connection : held_)
            ::close(connection);
        if (listener_ >= 0)
            ::close(listener_);
        ::close(lock_);
    }

    // The socket belongs to `uid` from now on.
    bool giveSocketTo(uid_t uid) const { return ::lchown(socketPath_.constData(), uid, uid) == 0; }
    void openToOthers() const { ::chmod(QFile::encodeName(folder_).constData(), 0777); }

    const QString& folder() const { return folder_; }
    const QString& launcher() const { return launcher_; }
    std::string request() {
        const std::lock_guard guard(mutex_);
        return request_;
    }

private:
    QTemporaryDir scratch_;
    QString folder_;
    QString launcher_;
    QByteArray socketPath_;
    std::string answer_;
    int lock_ = -1;
    int listener_ = -1;
    std::thread serving_;
    std::atomic<bool> stopping_ = false;
    std::vector<int> held_;
    std::mutex mutex_;
    std::string request_;
};

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Outcome launch(const RuntimeFolder& runtime) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("XDG_RUNTIME_DIR", runtime.folder());
    environment.insert("XDG_ACTIVATION_TOKEN", "token-1");
    environment.insert("DESKTOP_STARTUP_ID", "launcher-1_TIME1");
    process.setProcessEnvironment(environment);
    process.start(runtime.launcher(), {});
    // The launcher's own bound is three seconds; this only keeps a broken one from hanging the test.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Whatever it meets at the running copy's place, the launcher ends with one clear line and a
// status: it hands the start on only where no copy holds the lock (or the folder is not one to
// trust, where the application itself decides), and it never starts a copy beside one that holds it.
TEST(Launcher, EachStateOfTheRuntimeFolderEndsWithOneLineAndAStatus) {
    const QByteArray notAnswering = "Dialcove is already running but does not answer (";
    const QByteArray handedOn = "Dialcove cannot start: ";
    const struct Case {
        const char* name;
        bool lockHeld;
        Listener listener;
        std::string answer;
        int depth;
        bool othersMayWrite;
        int status;
        QByteArray out;
        QByteArray errBegins;
        QByteArray errEnds;
    } cases[] = {
        {"no copy", false, Listener::none, "", 0, false, 1, "", handedOn, "cannot be started: No such file or directory\n"},
        {"no copy, a stale socket", false, Listener::stale, "", 0, false, 1, "", handedOn,
         "cannot be started: No such file or directory\n"},
        {"a copy that answers", true, Listener::answering, "ok\n", 0, false, 0, "Dialcove is already running\n", "", ""},
        {"a copy that turns the request down", true, Listener::answering, "no\n", 0, false, 1, "", notAnswering,
         "the request was turned down)\n"},
        {"a copy that accepts and never answers", true, Listener::silent, "", 0, false, 1, "", notAnswering,
         "no answer in time)\n"},
        {"a lock held beside a stale socket", true, Listener::stale, "", 0, false, 1, "", notAnswering,
         "cannot connect: Connection refused)\n"},
        {"a lock held and no socket", true, Listener::none, "", 0, false, 1, "", notAnswering,
         "cannot connect: No such file or directory)\n"},
        {"a socket path too long for an address", true, Listener::answering, "ok\n", 2, false, 1, "", notAnswering,
         "the socket's path is too long)\n"},
        {"a folder others may write to", true, Listener::answering, "ok\n", 0, true, 1, "", handedOn,
         "cannot be started: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeFolder runtime(c.lockHeld, c.listener, c.answer, c.depth);
        if (c.othersMayWrite)
            runtime.openToOthers();
        const Outcome outcome = launch(runtime);
        EXPECT_EQ(outcome.status, c.status) << outcome.err.constData();
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_TRUE(outcome.err.startsWith(c.errBegins)) << outcome.err.constData();
        EXPECT_TRUE(outcome.err.endsWith(c.errEnds)) << outcome.err.constData();
        EXPECT_EQ(outcome.err.count('\n'), c.errBegins.isEmpty() ? 0 : 1) << outcome.err.constData();
        if (c.status == 0) {
            // The desktop's ids travel with the request.
            EXPECT_NE(runtime.request().find(R"("activationToken":"token-1")"), std::string::npos) << runtime.request();
            EXPECT_NE(runtime.request().find(R"("startupId":"launcher-1_TIME1")"), std::string::npos)
                << runtime.request();
        }
    }
}

// A socket of another user's never stands for the running copy, nor a listener of another user's
// behind a socket file of this user's.
TEST(Launcher, ASocketOrAListenerOfAnotherUsersIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a socket to another user";
    constexpr uid_t nobody = 65534;
    {
        RuntimeFolder runtime(true, Listener::answering);
        ASSERT_TRUE(runtime.giveSocketTo(nobody));
        const Outcome outcome = launch(runtime);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "Dialcove is already running but does not answer (the socket belongs to another user)\n");
        EXPECT_EQ(runtime.request(), "") << "nothing was sent";
    }
    {
        // Another user listens in a folder of its own; the socket file is then moved to where the
        // running copy's belongs, and made this user's.
        RuntimeFolder runtime(true, Listener::none);
        QTemporaryDir theirs;
        ::chmod(QFile::encodeName(theirs.path()).constData(), 0777);
        const QByteArray theirSocket = QFile::encodeName(theirs.path()) + "/socket";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t listener = ::fork();
        if (listener == 0) {
            // Only calls that are safe after a fork.
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(1);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, theirSocket.constData(), std::size_t(theirSocket.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "x", 1);
            for (;;) {
                const int connection = ::accept(fd, nullptr, nullptr);
                if (connection >= 0)
                    (void)!::write(connection, "ok\n", 3);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's listener did not start";
        ::close(ready[0]);
        const QByteArray ours = QFile::encodeName(runtime.folder()) + "/dialcove-nodisplay.socket";
        ASSERT_EQ(::rename(theirSocket.constData(), ours.constData()), 0);
        ASSERT_EQ(::lchown(ours.constData(), ::getuid(), ::getgid()), 0);
        const Outcome outcome = launch(runtime);
        ::kill(listener, SIGKILL);
        ::waitpid(listener, nullptr, 0);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "Dialcove is already running but does not answer (the socket is another user's)\n");
    }
}

} // namespace
