/*
 * Keeps one "a tray is there" flag from two sources. One is the StatusNotifierWatcher's
 * IsStatusNotifierHostRegistered property, read again whenever the watcher service changes owner
 * or announces a host coming or going. The other is the display check, asked at construction and
 * on every timer tick. Each bus answer and each tick goes through update(), which signals only
 * when the combined flag flips. settled() comes once, after the first bus answer; without a
 * connected bus the object counts as settled from the start.
 */
#include "Platform/Desktop/TrayPresence.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcTray, "works.murvel.dialcove.tray")

constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";

} // namespace

TrayPresence::TrayPresence(std::function<bool()> displayTray, QDBusConnection bus,
                           std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), displayTray_(std::move(displayTray)), bus_(std::move(bus)) {
    if (bus_.isConnected()) {
        auto* services = new QDBusServiceWatcher(QLatin1String(watcherService), bus_,
                                                 QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(services, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayPresence::hostChanged);
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus_.connect(QLatin1String(watcherService), QLatin1String(watcherPath),
                         QLatin1String(watcherInterface), QLatin1String(signal), this, SLOT(hostChanged()));
        askTheBus();
    } else {
        // With no bus there is nothing to wait for, so settled() is never emitted.
        settled_ = true;
    }
    poll_.setInterval(interval);
    connect(&poll_, &QTimer::timeout, this, &TrayPresence::update);
    poll_.start();
    // Set without emitting availableChanged; the starting value is read with isAvailable().
    available_ = displayTray_ && displayTray_();
}

void TrayPresence::hostChanged() {
    askTheBus();
}

void TrayPresence::askTheBus() {
    QDBusMessage get = QDBusMessage::createMethodCall(QLatin1String(watcherService), QLatin1String(watcherPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QLatin1String(watcherInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
    // A reply that takes longer than two seconds arrives as an error, which counts as no host.
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(get, 2000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // Deleted later, since it is still emitting the signal that runs this lambda.
        finished->deleteLater();
        // No watcher on the bus is no host.
        hostRegistered_ = !reply.isError() && reply.value().variant().toBool();
        // update() runs first, so anyone answering settled() already sees the new value.
        update();
        if (!settled_) {
            settled_ = true;
            emit settled();
        }
    });
}

void TrayPresence::update() {
    // Either source is enough: a host on the bus, or an XEmbed tray on the display.
    const bool available = hostRegistered_ || (displayTray_ && displayTray_());
    if (available == available_)
        return;
    available_ = available;
    qCInfo(lcTray) << (available ? "a tray is there" : "no tray");
    emit availableChanged(available);
}

} // namespace Platform
