#include "Platform/Instance/InstanceChannel.hpp"
#include "tests/support/EventLoop.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Platform::InstanceChannel;
using namespace std::chrono_literals;

// The running copy's side in this process, the second start's on a thread (it blocks).
class ChannelTest : public testing::Test {
protected:
    QString path() const { return folder.path() + "/dialcove-:7.socket"; }

    // Sends from a thread while this thread runs the event loop; the sender's result.
    InstanceChannel::Sent sendFromAnotherProcessLike(const InstanceChannel::Request& request,
                                                     std::chrono::milliseconds bound = 3000ms) {
        auto sent = std::async(std::launch::async,
                               [this, request, bound] { return InstanceChannel::send(path(), request, bound); });
        TestSupport::waitUntil([&] { return sent.wait_for(0ms) == std::future_status::ready; }, 10s);
        return sent.get();
    }

    sockaddr_un address() const {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray file = QFile::encodeName(path());
        std::memcpy(address.sun_path, file.constData(), std::size_t(file.size()));
        return address;
    }

    // Writes `bytes` over a raw connection, as a client that is not a second start would.
    void sendRaw(const QByteArray& bytes) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un to = address();
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        TestSupport::waitUntil([] { return false; }, 300ms);
        ::close(fd);
    }

    QTemporaryDir folder;
    std::vector<InstanceChannel::Request> heard;
};

TEST_F(ChannelTest, ARequestReachesTheHandlerWithItsTokensAndIsAnswered) {
    InstanceChannel channel(path());
    ASSERT_TRUE(channel.listen());
    channel.setHandler([this](const InstanceChannel::Request& r) { heard.push_back(r); });

    const InstanceChannel::Sent sent = sendFromAnotherProcessLike({"wayland-token-1", "launcher_TIME42"});
    EXPECT_TRUE(sent.delivered) << sent.problem.toStdString();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].activationToken, "wayland-token-1");
    EXPECT_EQ(heard[0].startupId, "launcher_TIME42");

    // Again, with none: each request is heard once.
    EXPECT_TRUE(sendFromAnotherProcessLike({}).delivered);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].activationToken.isEmpty());
}

// A copy that is still starting: the socket is not there yet, then requests wait for the handler.
TEST_F(ChannelTest, ARequestToACopyThatIsStillStartingWaitsForIt) {
    auto sent = std::async(std::launch::async, [this] { return InstanceChannel::send(path(), {"t", {}}, 5s); });
    TestSupport::waitUntil([] { return false; }, 300ms);
    InstanceChannel channel(path());
    ASSERT_TRUE(channel.listen());
    TestSupport::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(heard.empty());
    channel.setHandler([this](const InstanceChannel::Request& r) { heard.push_back(r); });
    TestSupport::waitUntil([&] { return sent.wait_for(0ms) == std::future_status::ready; }, 10s);
    EXPECT_TRUE(sent.get().delivered);
    EXPECT_EQ(heard.size(), 1u);
}

// Nobody there, or a socket left by a copy that ended: not delivered, within the bound. The next copy
// listens where the old socket was.
TEST_F(ChannelTest, NobodyListeningFailsWithinTheBoundAndALeftSocketMakesWayForTheNextCopy) {
    for (const bool leftBehind : {false, true}) {
        SCOPED_TRACE(leftBehind ? "a socket left behind" : "no socket");
        if (leftBehind) {
            // Bound, never listened on: as a copy that ended leaves it.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un at = address();
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
            ::close(fd);
        }
        QElapsedTimer clock;
        clock.start();
        const InstanceChannel::Sent sent = InstanceChannel::send(path(), {}, 400ms);
        EXPECT_FALSE(sent.delivered);
        EXPECT_FALSE(sent.problem.isEmpty());
        EXPECT_GE(clock.elapsed(), 350);
        EXPECT_LT(clock.elapsed(), 2000);
    }
    InstanceChannel channel(path());
    ASSERT_TRUE(channel.listen());
    channel.setHandler([this](const InstanceChannel::Request& r) { heard.push_back(r); });
    EXPECT_TRUE(sendFromAnotherProcessLike({}).delivered);
    EXPECT_EQ(heard.size(), 1u);
}

// What is not a second start's request is dropped unheard, and the channel still serves the next.
TEST_F(ChannelTest, AnythingButAFreshRequestIsDroppedAndTheChannelGoesOn) {
    InstanceChannel channel(path());
    ASSERT_TRUE(channel.listen());
    channel.setHandler([this](const InstanceChannel::Request& r) { heard.push_back(r); });
    const std::vector<QByteArray> dropped{
        "hello\n",
        "{\"request\":\"quit\",\"until\":1e15}\n",
        // The sender gave up long ago.
        "{\"request\":\"toggle\",\"until\":0}\n",
        "[1,2]\n",
        QByteArray(InstanceChannel::maximumRequestBytes + 10, 'x'),
    };
    for (const QByteArray& bytes : dropped) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        sendRaw(bytes);
        EXPECT_TRUE(heard.empty());
    }
    EXPECT_TRUE(sendFromAnotherProcessLike({}).delivered);
    EXPECT_EQ(heard.size(), 1u);
}

// The sockets this process has open, the channel's among them.
int openSockets() {
    int count = 0;
    for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = "/proc/self/fd/" + fd.toLatin1();
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            ++count;
    }
    return count;
}

// A second start that gives up while the running copy is still starting: its connection is gone
// by the time the handler is set, and its request is dropped with it (never answered through the
// freed connection). The next request is heard.
TEST_F(ChannelTest, ARequestWhoseSenderLeftBeforeTheHandlerIsDropped) {
    InstanceChannel channel(path());
    ASSERT_TRUE(channel.listen());
    const int idle = openSockets();

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un to = address();
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    const QByteArray request = "{\"request\":\"toggle\",\"until\":1e15}\n";
    ASSERT_EQ(::write(fd, request.constData(), std::size_t(request.size())), request.size());
    // The channel has taken the connection (its end is open beside the sender's).
    ASSERT_TRUE(QTest::qWaitFor([&] { return openSockets() == idle + 2; }, 60000));
    ::close(fd);
    // The channel has read the request, seen the sender go and let its end go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return openSockets() == idle; }, 60000));

    channel.setHandler([this](const InstanceChannel::Request& r) { heard.push_back(r); });
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(sendFromAnotherProcessLike({"next", {}}).delivered);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].activationToken, "next");
}

// A listener whose queue of connections is full turns a connection away at once (EAGAIN) and takes
// it once it accepts again: the sender tries again within its bound, and fails only at the bound.
TEST_F(ChannelTest, AListenerWithAFullQueueIsTriedAgainWithinTheBound) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un at = address();
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    // Connections that fill its queue.
    std::vector<int> queued;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            ::close(fd);
            break;
        }
        queued.push_back(fd);
        ASSERT_LT(queued.size(), 64u);
    }

    // Full all along: the sender waits out its bound.
    QElapsedTimer clock;
    clock.start();
    const InstanceChannel::Sent full = InstanceChannel::send(path(), {}, 400ms);
    EXPECT_FALSE(full.delivered);
    EXPECT_GE(clock.elapsed(), 390) << full.problem.toStdString();

    // Full when it starts, then served.
    auto sent = std::async(std::launch::async, [this] { return InstanceChannel::send(path(), {"t", {}}, 30s); });
    QTest::qWait(200);
    for (const int fd : queued) {
        ::close(fd);
        ::close(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    }
    const int served = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(served, 0);
    QByteArray line;
    char c = 0;
    while (!line.endsWith('\n') && ::read(served, &c, 1) == 1)
        line += c;
    EXPECT_TRUE(line.contains("\"activationToken\":\"t\"")) << line.toStdString();
    ASSERT_EQ(::write(served, "ok\n", 3), 3);
    const InstanceChannel::Sent answered = sent.get();
    EXPECT_TRUE(answered.delivered) << answered.problem.toStdString();
    ::close(served);
    ::close(listener);
}

TEST(InstanceChannelToken, OnlyAShortPrintableTokenTravels) {
    const std::vector<std::pair<QByteArray, QByteArray>> cases{
        {"launcher-1_TIME42", "launcher-1_TIME42"},
        {"", ""},
        {"with space", ""},
        {"line\nbreak", ""},
        {"caf\xc3\xa9", ""},
        {QByteArray(InstanceChannel::maximumTokenLength, 'a'), QByteArray(InstanceChannel::maximumTokenLength, 'a')},
        {QByteArray(InstanceChannel::maximumTokenLength + 1, 'a'), ""},
    };
    for (const auto& [token, travels] : cases)
        EXPECT_EQ(InstanceChannel::acceptedToken(token), travels) << token.toStdString();
}

} // namespace
