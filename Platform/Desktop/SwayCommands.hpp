#pragma once

#include <QByteArray>
#include <cstdint>
#include <QObject>
#include <QRect>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace Platform {

// Commands to sway over its IPC socket ($SWAYSOCK), sent without waiting for the answers (read and
// dropped as they come). sway centres a floating X window again at every size the window asks
// for; a command is the one way to ask it for a place. Main thread only.
class SwayCommands final : public QObject {
    Q_OBJECT

public:
    // Connected to the session's sway; none where $SWAYSOCK names no socket that answers.
    static std::unique_ptr<SwayCommands> ofSession(QObject* parent = nullptr);
    // Connected to the socket at `path`; none when it cannot be reached.
    static std::unique_ptr<SwayCommands> connectTo(const QString& path, QObject* parent = nullptr);
    ~SwayCommands() override;

    // Sends `command` (sway's command syntax); false when it could not be sent (sway went).
    bool run(const QByteArray& command);
    // "[id=<window>] move absolute position <x> <y>": an X window's top-left to a point of the
    // layout, which is where XWayland's root window puts it.
    bool moveWindow(quint32 window, int x, int y);
    // Asks sway where it shows an X window now (its tree's rectangle, in the layout); `answer` gets
    // it, or none where sway does not know the window or went.
    void askWhereWindowIs(quint32 window, std::function<void(std::optional<QRect>)> answer);

private:
    SwayCommands(int fd, QObject* parent);
    bool send(std::uint32_t type, const QByteArray& payload);
    void drain();
    void close();

    int fd_;
    QSocketNotifier* notifier_ = nullptr;
    // What came in and is not a whole answer yet; one entry per answer awaited, in order (none:
    // an answer to drop).
    QByteArray received_;
    std::deque<std::function<void(const QByteArray&)>> awaited_;
};

} // namespace Platform
