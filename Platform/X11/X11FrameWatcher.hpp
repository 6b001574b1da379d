#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWindow;

namespace Platform {

// Tells when the window manager has framed one window and shows it: the window is mapped inside a
// frame of the manager's, and each time the manager states that frame again (_NET_FRAME_EXTENTS)
// while it shows the window. What the window sees in between may be a passing state, as a window
// closed and shown again at once is framed anew while the manager still takes the old frame down.
// The signal comes one turn later, once Qt has taken in the same events, so that the window's frame
// margins already tell the frame; and only if the window is still framed and mapped then. Under any
// other Qt platform the watcher is inactive and stays silent.
class X11FrameWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11FrameWatcher(QWindow& window, QObject* parent = nullptr);
    ~X11FrameWatcher() override;

    // The window is on an X display: its frame is told by this watcher alone.
    bool isActive() const { return active_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void frameShown();

private:
    void announce();

    QPointer<QWindow> window_;
    bool active_ = false;
    quint32 root_ = 0;
    quint32 extentsAtom_ = 0;
    bool mapped_ = false;
    bool framed_ = false;
    bool pending_ = false;
};

} // namespace Platform
