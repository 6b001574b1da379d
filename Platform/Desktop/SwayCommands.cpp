/*
 * Talks to sway over the IPC socket that $SWAYSOCK names. send() frames each message as the magic,
 * a 32-bit length and a 32-bit type in host byte order, then the payload, and writes it whole.
 * Answers come back in request order, so each request queues one entry in awaited_ (an empty one
 * for a command), and drain() hands each complete answer to the entry at the front. close() shuts
 * the socket and answers every waiter with an empty reply, which askWhereWindowIs() turns into no
 * rectangle.
 */
#include "Platform/Desktop/SwayCommands.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSway, "works.murvel.dialcove.sway")

namespace Platform {

namespace {

constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t runCommand = 0;
constexpr std::uint32_t getTree = 4;
// Six magic bytes plus the two 4-byte fields: 14 bytes.
constexpr qsizetype headerSize = qsizetype(sizeof(magic)) + 8;

// The rectangle of the node showing X window `window`, searched depth first.
std::optional<QRect> rectOf(const QJsonObject& node, qint64 window) {
    // A node without an X window gives -1, which no quint32 id equals; tiled children are searched
    // before floating ones.
    if (node.value(QStringLiteral("window")).toInteger(-1) == window) {
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        return QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                     rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
    }
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            if (std::optional<QRect> found = rectOf(child.toObject(), window))
                return found;
    return std::nullopt;
}

} // namespace

std::unique_ptr<SwayCommands> SwayCommands::ofSession(QObject* parent) {
    const QString path = qEnvironmentVariable("SWAYSOCK");
    if (path.isEmpty())
        return nullptr;
    return connectTo(path, parent);
}

std::unique_ptr<SwayCommands> SwayCommands::connectTo(const QString& path, QObject* parent) {
    const QByteArray native = path.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave at least one byte of the zeroed sun_path as its terminator, so a path as
    // long as sun_path is refused.
    if (native.isEmpty() || std::size_t(native.size()) >= sizeof(address.sun_path))
        return nullptr;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // A local socket connects at once or not at all; the socket goes non-blocking after.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        qCDebug(lcSway) << "sway's socket does not answer:" << path << std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SwayCommands>(new SwayCommands(fd, parent));
}

SwayCommands::SwayCommands(int fd, QObject* parent) : QObject(parent), fd_(fd) {
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SwayCommands::drain);
}

SwayCommands::~SwayCommands() {
    close();
}

bool SwayCommands::run(const QByteArray& command) {
    if (!send(runCommand, command))
        return false;
    // The empty entry keeps the queue in step: the command's reply is consumed without a callback.
    awaited_.emplace_back();
    qCDebug(lcSway) << "sway:" << command;
    return true;
}

void SwayCommands::askWhereWindowIs(quint32 window, std::function<void(std::optional<QRect>)> answer) {
    // With the socket gone, the answer is given at once, before this returns.
    if (!send(getTree, {})) {
        answer(std::nullopt);
        return;
    }
    awaited_.emplace_back([window, answer = std::move(answer)](const QByteArray& tree) {
        answer(rectOf(QJsonDocument::fromJson(tree).object(), window));
    });
}

bool SwayCommands::send(std::uint32_t type, const QByteArray& payload) {
    if (fd_ < 0)
        return false;
    QByteArray message(magic, sizeof(magic));
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof(length));
    message.append(reinterpret_cast<const char*>(&type), sizeof(type));
    message.append(payload);
    qsizetype sent = 0;
    while (sent < message.size()) {
        // Blocking, but a few dozen bytes into a local socket whose answers are read as they come.
        const ssize_t written = ::send(fd_, message.constData() + sent, std::size_t(message.size() - sent),
                                       MSG_NOSIGNAL);
        // An interrupted write is retried; MSG_NOSIGNAL turns a vanished sway into an error rather
        // than SIGPIPE, and any failed or zero-byte write closes the socket.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            qCDebug(lcSway) << "sway's socket went:" << std::strerror(errno);
            close();
            return false;
        }
        sent += written;
    }
    return true;
}

bool SwayCommands::moveWindow(quint32 window, int x, int y) {
    // For window 4194307 at 100, 40 this sends "[id=4194307] move absolute position 100 40".
    return run(QStringLiteral("[id=%1] move absolute position %2 %3").arg(window).arg(x).arg(y).toUtf8());
}

void SwayCommands::drain() {
    std::array<char, 16384> buffer{};
    // MSG_DONTWAIT keeps the read from blocking; at most 16384 bytes are read per wake, and any
    // rest comes with the next one.
    const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    // Zero means sway closed the socket; any error other than would-block or an interruption
    // closes it too.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        close();
        return;
    }
    if (got < 0)
        return;
    received_.append(buffer.data(), qsizetype(got));
    // Each answer: the magic, its length, its type, then its JSON.
    while (received_.size() >= headerSize) {
        std::uint32_t length = 0;
        std::memcpy(&length, received_.constData() + sizeof(magic), sizeof(length));
        // A partial answer stays in received_ until the rest of it arrives.
        if (received_.size() < headerSize + qsizetype(length))
            return;
        const QByteArray answer = received_.mid(headerSize, qsizetype(length));
        received_.remove(0, headerSize + qsizetype(length));
        // An answer that no entry waits for is dropped.
        if (awaited_.empty())
            continue;
        const auto awaited = std::move(awaited_.front());
        awaited_.pop_front();
        if (awaited)
            awaited(answer);
    }
}

void SwayCommands::close() {
    if (fd_ < 0)
        return;
    // The notifier is disabled before the descriptor closes, so it never fires on a closed fd.
    if (notifier_ != nullptr)
        notifier_->setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    // Whoever waits hears that sway knows nothing more.
    auto awaited = std::move(awaited_);
    awaited_.clear();
    // An empty reply parses to no object, so rectOf() finds nothing and askWhereWindowIs() answers
    // with no rectangle.
    for (const auto& answer : awaited)
        if (answer)
            answer({});
}

} // namespace Platform
