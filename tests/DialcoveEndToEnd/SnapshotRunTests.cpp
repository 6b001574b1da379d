#include "DesktopWindows.hpp"
#include "tests/Platform/X11/X11TestClient.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket where a message bus would listen, which only counts who came: any connection made to it
// waits in its backlog.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray file = QFile::encodeName(path);
        std::memcpy(address.sun_path, file.constData(), std::size_t(file.size()));
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd_, 16) == 0;
    }
    ~ListeningSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool isListening() const { return listening_; }
    QString address() const { return "unix:path=" + path_; }

    // So far; a connection is closed once counted, so a client waiting for the bus's answer is
    // let go.
    int connectionsMade() {
        for (int fd; (fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++connections_)
            ::close(fd);
        return connections_;
    }

private:
    QString path_;
    int fd_ = -1;
    bool listening_ = false;
    int connections_ = 0;
};

// A snapshot run asks no message bus anything: one at the session's or the system's address never
// hears from it, and with no address given nothing starts a bus for it (D-Bus's autolaunch would
// write ~/.dbus/).
TEST(SnapshotRun, ConnectsToNoBusAndStartsNone) {
    X11TestClient client;
    for (const bool addressesGiven : {true, false}) {
        SCOPED_TRACE(addressesGiven ? "bus addresses given" : "no bus address");
        TestSupport::XdgSandbox xdg;
        ASSERT_TRUE(QDir().mkpath(xdg.path("home")));
        ListeningSocket session(xdg.path("session-bus"));
        ListeningSocket system(xdg.path("system-bus"));
        ASSERT_TRUE(session.isListening() && system.isListening());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", xdg.path("home"));
        environment.remove("QT_QPA_PLATFORM");
        // The accessibility bridge would reach for the session bus whatever the desktop.
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        if (addressesGiven) {
            environment.insert("DBUS_SESSION_BUS_ADDRESS", session.address());
            environment.insert("DBUS_SYSTEM_BUS_ADDRESS", system.address());
        } else {
            environment.remove("DBUS_SESSION_BUS_ADDRESS");
            environment.remove("DBUS_SYSTEM_BUS_ADDRESS");
        }
        QProcess snapshot;
        snapshot.setProcessEnvironment(environment);
        snapshot.start(DIALCOVE_BINARY, {"--snapshot-menu"});
        // Its window on the screen: it has started all it starts. A bus it reached would leave it
        // waiting for an answer, so a connection ends the wait too.
        const auto windowShown = [&] {
            for (const DesktopWindow& window : viewableWindows(client.connection(), client.root()))
                if (window.belongsTo("dialcove"))
                    return true;
            return false;
        };
        (void)QTest::qWaitFor(
            [&] {
                return windowShown() || snapshot.state() == QProcess::NotRunning ||
                       session.connectionsMade() + system.connectionsMade() > 0;
            },
            90000);
        EXPECT_EQ(session.connectionsMade(), 0);
        EXPECT_EQ(system.connectionsMade(), 0);
        ASSERT_TRUE(windowShown() && snapshot.state() == QProcess::Running)
            << snapshot.readAllStandardError().constData();
        snapshot.terminate();
        ASSERT_TRUE(snapshot.waitForFinished(60000));
        EXPECT_EQ(snapshot.exitCode(), 0) << snapshot.readAllStandardError().constData();

        EXPECT_EQ(session.connectionsMade(), 0);
        EXPECT_EQ(system.connectionsMade(), 0);
        EXPECT_FALSE(QFileInfo::exists(xdg.path("home/.dbus")));
    }
}

} // namespace
