/*
 * Fakes the StatusNotifierWatcher service on a given D-Bus connection by registering a virtual
 * object at /StatusNotifierWatcher and claiming the watcher's service name. Calls reach
 * handleMessage, which answers property reads from a map rebuilt on each message, so
 * RegisteredStatusNotifierItems always matches `items` at that moment. The introspection XML
 * describes these properties and methods to callers that introspect the object.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

namespace TestSupport {

// A StatusNotifierItem host's watcher on a test's bus: it says a host is there, so that Qt shows
// the icon as a StatusNotifierItem, and records each item that registers.
class FakeStatusNotifierWatcher final : public QDBusVirtualObject {
public:
    explicit FakeStatusNotifierWatcher(QDBusConnection bus) : bus_(std::move(bus)) {
        // Both registrations must succeed for isRegistered to be true; the && means the service
        // name is not claimed when the object path could not be registered.
        registered_ = bus_.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), this) &&
                      bus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

    bool isRegistered() const { return registered_; }
    QStringList items;

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name='org.kde.StatusNotifierWatcher'>"
            "<property name='ProtocolVersion' type='i' access='read'/>"
            "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
            "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
            "<method name='RegisterStatusNotifierItem'><arg type='s' name='service' direction='in'/></method>"
            "<method name='RegisterStatusNotifierHost'><arg type='s' name='service' direction='in'/></method>"
            "<signal name='StatusNotifierItemRegistered'><arg type='s' name='service'/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // ProtocolVersion is 0 and a host is always reported as registered.
        const QVariantMap properties{{QStringLiteral("ProtocolVersion"), 0},
                                     {QStringLiteral("RegisteredStatusNotifierItems"), items},
                                     {QStringLiteral("IsStatusNotifierHostRegistered"), true}};
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            if (member == QLatin1String("GetAll"))
                return connection.send(message.createReply(properties));
            // Any Properties member other than GetAll is answered as Get: argument 0 is the
            // interface name, argument 1 the property, e.g. ("org.kde.StatusNotifierWatcher",
            // "IsStatusNotifierHostRegistered") yields a variant holding true.
            const QString name = message.arguments().value(1).toString();
            return connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        }
        if (member == QLatin1String("RegisterStatusNotifierItem")) {
            // Each registration is appended, duplicates included.
            items << message.arguments().value(0).toString();
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("RegisterStatusNotifierHost"))
            return connection.send(message.createReply());
        // Returning false leaves the message unhandled by this object.
        return false;
    }

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

} // namespace TestSupport
