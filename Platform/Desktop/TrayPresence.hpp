#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace Platform {

// Whether the desktop has a tray for the program's icon, now and as trays come and go: a
// StatusNotifierItem host registered with the session bus's StatusNotifierWatcher, or an XEmbed
// system tray on the display. The bus tells of its host; the display is asked again every few
// seconds (one round trip), since nothing announces a tray that goes. Main thread only.
class TrayPresence final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)

public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";
    static constexpr std::chrono::milliseconds defaultInterval{3000};

    // `displayTray` says whether the display has an XEmbed tray now; `bus` is where the
    // StatusNotifierWatcher lives (the session bus in the app).
    TrayPresence(std::function<bool()> displayTray, QDBusConnection bus,
                 std::chrono::milliseconds interval = defaultInterval, QObject* parent = nullptr);

    bool isAvailable() const { return available_; }
    // Whether isAvailable() has heard the bus: false until the watcher's first answer (or its
    // absence) is in, when the display alone may not tell of a tray the bus has.
    bool isSettled() const { return settled_; }

signals:
    void availableChanged(bool available);
    // Once, when the first answer of the bus is in (after availableChanged, if it changed).
    void settled();

private slots:
    void hostChanged();

private:
    void askTheBus();
    void update();

    std::function<bool()> displayTray_;
    QDBusConnection bus_;
    QTimer poll_;
    bool hostRegistered_ = false;
    bool available_ = false;
    bool settled_ = false;
};

} // namespace Platform
