/*
 * Checks SwayCommands against FakeSway, a local socket server that records the bytes it receives
 * and writes back framed replies. The first test checks a move command's exact bytes. It then
 * checks that a reply arriving in two pieces is reassembled, that the command's own reply is
 * dropped, and that the tree reply is searched for the asked window's rect. The second test covers
 * a window missing from the tree, sway disconnecting with a question pending, and connectTo
 * returning null for a missing socket or an over-long path.
 */
#include "Platform/Desktop/SwayCommands.hpp"
#include "tests/support/EventLoop.hpp"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using TestSupport::waitUntil;

// A stand-in for sway's socket: takes one client, keeps what it sends, answers as told.
struct FakeSway {
    // Listens in a fresh temporary folder. Each new connection replaces client, and everything it
    // reads is appended to received.
    FakeSway() {
        path = folder.filePath(QStringLiteral("sway-ipc.sock"));
        EXPECT_TRUE(server.listen(path));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            client = server.nextPendingConnection();
            QObject::connect(client, &QLocalSocket::readyRead, [this] { received += client->readAll(); });
        });
    }

    // One message of sway's framing: "i3-ipc", the payload's length, its type, the payload.
    static QByteArray message(quint32 type, const QByteArray& payload) {
        QByteArray bytes("i3-ipc");
        const quint32 length = quint32(payload.size());
        // Length and type are appended as raw host-order integers, which is the native byte order
        // that sway's framing expects.
        bytes.append(reinterpret_cast<const char*>(&length), 4);
        bytes.append(reinterpret_cast<const char*>(&type), 4);
        return bytes + payload;
    }

    // Needs a connected client, so the tests wait for one before answering.
    void answer(const QByteArray& bytes) {
        client->write(bytes);
        client->flush();
    }

    QTemporaryDir folder;
    QString path;
    QLocalServer server;
    // A QPointer, so it reads null if the socket object is deleted.
    QPointer<QLocalSocket> client;
    QByteArray received;
};

TEST(SwayCommands, SendsCommandsInSwaysFramingAndDropsTheirAnswers) {
    FakeSway sway;
    auto commands = Platform::SwayCommands::connectTo(sway.path);
    ASSERT_NE(commands, nullptr);
    // The move goes out as a type 0 message whose payload carries the window id and position as
    // text.
    ASSERT_TRUE(commands->moveWindow(4194310, 456, 8));
    const QByteArray expected =
        FakeSway::message(0, QByteArrayLiteral("[id=4194310] move absolute position 456 8"));
    ASSERT_TRUE(waitUntil([&] { return sway.received.size() >= expected.size(); }));
    EXPECT_EQ(sway.received, expected);

    // The command's answer, split across writes, then a tree: the tree goes to whoever asked.
    std::optional<std::optional<QRect>> shown;
    commands->askWhereWindowIs(4194310, [&](std::optional<QRect> rect) { shown = rect; });
    const QByteArray tree = R"({"id":1,"nodes":[{"id":2,"nodes":[{"id":3,"nodes":[],"floating_nodes":[
        {"id":7,"window":99,"rect":{"x":1,"y":2,"width":3,"height":4}},
        {"id":8,"window":4194310,"rect":{"x":456,"y":8,"width":368,"height":571}}]}]}]})";
    // Replies are typed 0 for the command and 4 for the tree. The first 9 bytes stop three bytes
    // into the first header's length field, so nothing can be parsed from them yet.
    const QByteArray answers = FakeSway::message(0, R"([{"success":true}])") + FakeSway::message(4, tree);
    sway.answer(answers.left(9));
    // More bytes than the move means the tree request went out, so the split reply arrives while a
    // question is pending.
    ASSERT_TRUE(waitUntil([&] { return sway.received.size() > expected.size(); }));
    EXPECT_FALSE(shown.has_value());
    sway.answer(answers.mid(9));
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }));
    // The floating node whose window is 4194310 supplies the rect, and window 99's node is
    // skipped.
    EXPECT_EQ(*shown, QRect(456, 8, 368, 571));
}

TEST(SwayCommands, ANameSwayDoesNotKnowOrASwayThatWentAnswersNone) {
    FakeSway sway;
    auto commands = Platform::SwayCommands::connectTo(sway.path);
    ASSERT_NE(commands, nullptr);
    std::optional<std::optional<QRect>> unknown;
    commands->askWhereWindowIs(5, [&](std::optional<QRect> rect) { unknown = rect; });
    // Waits for the tree request before answering, since answer needs a connected client.
    ASSERT_TRUE(waitUntil([&] { return sway.client && !sway.received.isEmpty(); }));
    sway.answer(FakeSway::message(4, R"({"id":1,"nodes":[],"floating_nodes":[]})"));
    ASSERT_TRUE(waitUntil([&] { return unknown.has_value(); }));
    EXPECT_FALSE(unknown->has_value());

    // sway goes while a question is out: the question is answered, later commands fail.
    std::optional<std::optional<QRect>> pending;
    commands->askWhereWindowIs(5, [&](std::optional<QRect> rect) { pending = rect; });
    // Cutting the connection must answer the pending question with none.
    sway.client->disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return pending.has_value(); }));
    EXPECT_FALSE(pending->has_value());
    EXPECT_FALSE(commands->moveWindow(5, 0, 0));

    // No socket there, or a path too long for one: no commands at all.
    EXPECT_EQ(Platform::SwayCommands::connectTo(sway.folder.filePath(QStringLiteral("gone.sock"))), nullptr);
    // Two hundred characters are longer than a Unix socket path can be.
    EXPECT_EQ(Platform::SwayCommands::connectTo(QString(200, u'x')), nullptr);
}

} // namespace
