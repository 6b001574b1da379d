#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// A copy that runs without a display in a runtime folder of the test's own: it holds the lock and
// listens where a second start knocks, answering whoever knocks as a running copy does.
class RunningCopy {
public:
    RunningCopy() {
        const QByteArray folder = QFile::encodeName(runtime_.path());
        lock_ = ::open(folder + "/dialcove-nodisplay.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB makes the call fail at once rather than wait, so locked_ records whether this
        // copy really holds the lock.
        locked_ = lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = folder + "/dialcove-nodisplay.socket";
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(listener_, 8) == 0;
        // Connections are served one at a time on this thread until stopping_ is seen or accept
        // fails.
        answering_ = std::thread([this] {
            for (;;) {
                const int connection = ::accept(listener_, nullptr, nullptr);
                if (connection < 0)
                    return;
                // Only the destructor's wake connection arrives after stopping_ is set; it is
                // closed without being counted.
                if (stopping_) {
                    ::close(connection);
                    return;
                }
                // Counted before reading, so a connection that sends nothing still counts as a
                // knock.
                ++knocks_;
                char buffer[4096];
                std::string request;
                ssize_t n = 0;
                // Reads until a newline or end of input; the request's content is not checked.
                while (request.find('\n') == std::string::npos &&
                       (n = ::read(connection, buffer, sizeof buffer)) > 0)
                    request.append(buffer, std::size_t(n));
                (void)!::write(connection, "ok\n", 3);
                ::close(connection);
            }
        });
    }

    ~RunningCopy() {
        // This must come before the wake connection. Otherwise the thread would count the wake as
        // a knock and block in read, and the wake is closed only after join.
        stopping_ = true;
        // The thread waits in accept: one more connection lets it see the end.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(runtime_.path()) + "/dialcove-nodisplay.socket";
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        const int wake = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(wake, reinterpret_cast<sockaddr*>(&address), sizeof address);
        answering_.join();
        ::close(wake);
        ::close(listener_);
        ::close(lock_);
    }

    bool isReady() const { return locked_ && listening_; }
    QString folder() const { return runtime_.path(); }
    int knocks() const { return knocks_; }

private:
    QTemporaryDir runtime_;
    int lock_ = -1;
    int listener_ = -1;
    bool locked_ = false;
    bool listening_ = false;
    std::atomic<bool> stopping_ = false;
    // Atomic because the answering thread increments it while the test reads it.
    std::atomic<int> knocks_ = 0;
    std::thread answering_;
};

struct Finished {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// With no display variables, the program finds no display. The runtime folder is pointed at the
// copy's, so it finds that lock and socket. On a timeout or crash the result keeps its default
// status of -1.
Finished runProgram(const QStringList& arguments, const QString& runtimeFolder) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DIALCOVE_BINARY), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Without a display, beside a running copy: help, the version and a refused argument are answered
// by the start itself and never reach the copy; an accepted start does.
TEST(ProgramCommandLine, EachCommandLineIsAnsweredWithItsStatusAndOutput) {
    const QByteArray refusal = " (dialcove --help lists the options)\n";
    const struct Case {
        QStringList arguments;
        int status;
        QByteArray outBegins;
        QByteArray err;
        // How many connections this run adds to the copy's count: 1 for an accepted start, 0
        // otherwise.
        int knocks;
    } cases[] = {
        {{"--help"}, 0, "Usage: dialcove [--autostart]\n", "", 0},
        {{"--autostart", "--help"}, 0, "Usage: dialcove [--autostart]\n", "", 0},
        {{"--version"}, 0, "Dialcove " DIALCOVE_VERSION "\n", "", 0},
        {{"--bogus"}, 2, "", "dialcove: unknown option '--bogus'" + refusal, 0},
        {{"--help", "--bogus"}, 2, "", "dialcove: unknown option '--bogus'" + refusal, 0},
        {{"contacts.vcf"}, 2, "", "dialcove: unexpected argument 'contacts.vcf'" + refusal, 0},
        {{"--autostart"}, 0, "Dialcove is already running\n", "", 1},
        {{}, 0, "Dialcove is already running\n", "", 1},
    };
    RunningCopy copy;
    // Without the held lock and a listener, a start would not find a running copy at all.
    ASSERT_TRUE(copy.isReady());
    // A running total, since the copy's count is never reset between cases.
    int knocks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Finished run = runProgram(c.arguments, copy.folder());
        EXPECT_EQ(run.status, c.status) << run.err.constData();
        EXPECT_TRUE(run.out.startsWith(c.outBegins)) << run.out.constData();
        // startsWith with an empty prefix always holds, so empty output is checked exactly here.
        if (c.outBegins.isEmpty()) {
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(run.err, c.err);
        knocks += c.knocks;
        EXPECT_EQ(copy.knocks(), knocks) << "the running copy was reached only by a start";
    }
}

} // namespace
