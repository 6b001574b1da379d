/*
 * Carries a second start's request to the running copy over a local socket. listen makes the
 * server, and accept checks each connection's peer uid and arms a timeout for it. readFrom reads
 * one line, decodes it as a JSON toggle request and queues it. deliver then hands each queued
 * request to the handler and writes the answer back. A "dialcove.read" property on a socket marks
 * that its single line has been taken; the timeout and later readyRead calls both check it. send
 * and acceptedToken wrap SecondStartClient and SecondStartRequest for Qt types.
 */
#include "Platform/Instance/InstanceChannel.hpp"

#include "Platform/Launcher/SecondStartClient.hpp"
#include "Platform/Launcher/SecondStartRequest.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcChannel, "works.murvel.dialcove.instance")

// The request and the answer as the launcher's side of the channel speaks them.
constexpr const char* answer = SecondStartRequest::answer.data();

QLatin1String keyOf(std::string_view key) {
    return QLatin1String(key.data(), qsizetype(key.size()));
}

// Accepts only a JSON object whose request key holds the toggle word and whose deadline has not
// passed. Each token goes through acceptedToken, so an unacceptable token becomes empty rather
// than rejecting the whole request.
std::optional<InstanceChannel::Request> decode(const QByteArray& line) {
    using Wire = SecondStartRequest;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.value(keyOf(Wire::requestKey)).toString() != keyOf(Wire::toggle))
        return std::nullopt;
    // A missing or non-numeric deadline reads as 0, so it counts as passed whenever the monotonic
    // clock is above 0.
    if (object.value(keyOf(Wire::untilKey)).toDouble() < double(Wire::monotonicNow())) {
        qCInfo(lcChannel) << "a second start's request came after it gave up";
        return std::nullopt;
    }
    const auto token = [&object](std::string_view key) {
        return InstanceChannel::acceptedToken(object.value(keyOf(key)).toString().toUtf8());
    };
    return InstanceChannel::Request{token(Wire::activationTokenKey), token(Wire::startupIdKey)};
}

// The peer runs as this user: the folder is private already, this holds if it ever is not.
bool sameUser(const QLocalSocket& socket) {
    // SO_PEERCRED gives the uid of the connecting process. If getsockopt fails, the peer is
    // treated as another user.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

} // namespace

InstanceChannel::InstanceChannel(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

InstanceChannel::~InstanceChannel() {
    if (server_)
        server_->close();
}

bool InstanceChannel::listen() {
    if (isListening())
        return true;
    server_ = std::make_unique<QLocalServer>();
    // UserAccessOption limits the socket file to this user. removeServer clears a socket file left
    // by a copy that ended, which would otherwise make listen fail.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) {
        qCWarning(lcChannel) << "cannot listen for a second start at" << path_ << server_->errorString();
        // Dropping the failed server keeps isListening false and lets a later listen try again.
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceChannel::accept);
    return true;
}

bool InstanceChannel::isListening() const {
    return server_ && server_->isListening();
}

void InstanceChannel::setHandler(std::function<void(const Request&)> handler) {
    handler_ = std::move(handler);
    deliver();
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Every accepted socket schedules its own deletion once it disconnects, including after
        // the answer is sent.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            qCWarning(lcChannel) << "a second start of another user was turned away";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A connection that does not finish its request in time is dropped.
        QTimer::singleShot(requestBound, socket, [socket] {
            // The timer is parented to the socket, so it goes with it. Once the line has been
            // read, the connection stays open until deliver answers it, however long that takes.
            if (socket->property("dialcove.read").toBool())
                return;
            qCInfo(lcChannel) << "a second start's request did not come in time";
            socket->abort();
            socket->deleteLater();
        });
        // readyRead is connected before the direct call. Bytes that arrived before the connection
        // was made are read right away.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket* socket) {
    if (socket->property("dialcove.read").toBool())
        return;
    if (!socket->canReadLine()) {
        // Without a newline after maximumRequestBytes bytes, the line cannot finish within the
        // limit, so the connection is dropped instead of buffering more.
        if (socket->bytesAvailable() >= maximumRequestBytes) {
            qCInfo(lcChannel) << "a second start's request was too long";
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    // Marked before decoding, so an undecodable request also stops the timeout and any further
    // reads.
    socket->setProperty("dialcove.read", true);
    const std::optional<Request> request = decode(socket->readLine(maximumRequestBytes).trimmed());
    if (!request) {
        qCInfo(lcChannel) << "a second start's request was not understood";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The QPointer turns null if the socket is deleted while the request waits, and deliver checks
    // for that.
    waiting_.emplace_back(*request, socket);
    deliver();
}

void InstanceChannel::deliver() {
    if (!handler_)
        return;
    while (!waiting_.empty()) {
        auto [request, socket] = waiting_.front();
        // The entry is erased before the handler runs, so a nested deliver, for example through
        // setHandler called from the handler, cannot hand it on twice.
        waiting_.erase(waiting_.begin());
        if (!socket || socket->state() != QLocalSocket::ConnectedState) {
            qCInfo(lcChannel) << "a second start gave up before its request was handled";
            continue;
        }
        // A copy: the handler may replace itself.
        const auto handler = handler_;
        handler(request);
        // The socket is checked again because the QPointer may have turned null while the handler
        // ran.
        if (socket) {
            socket->write(answer);
            socket->flush();
            // Disconnecting fires disconnected, which deletes the socket later.
            socket->disconnectFromServer();
        }
    }
}

InstanceChannel::Sent InstanceChannel::send(const QString& path, const Request& request,
                                            std::chrono::milliseconds bound) {
    const SecondStartClient::Sent sent =
        SecondStartClient::send(QFile::encodeName(path).toStdString(),
                                {request.activationToken.toStdString(), request.startupId.toStdString()}, bound);
    // Converts the launcher client's plain C++ result back to Qt types. The path is encoded the
    // way file names are.
    return {sent.delivered, QString::fromStdString(sent.problem)};
}

// Delegates to SecondStartRequest's rule, so both sides of the channel filter tokens the same way.
QByteArray InstanceChannel::acceptedToken(const QByteArray& token) {
    return QByteArray::fromStdString(SecondStartRequest::acceptedToken(std::string_view(token.constData(), std::size_t(token.size()))));
}

} // namespace Platform
