// A second start in a Wayland session, headless sway with XWayland: from the exec of the second
// process to sway mapping the running copy's panel, as sway itself reports it on its IPC socket
// (a subscription to its window events made before the start, so no polling of the window tree
// adds its own time). Started outside sway, the bench runs itself inside scripts/with-sway (as
// the unprivileged user "nobody" when run as root), and skips, saying why, where sway cannot start.
// The running copy was started as at login, with no tray; 50 one-file cards.
//   BM_SecondStartToPanelUnderSway/0: the launcher users start (bin/dialcove), spawned directly.
//   BM_SecondStartToPanelUnderSway/1: the application itself (libexec/dialcove/dialcove) in its
//     place, which loads Qt first.
//   BM_SecondStartToPanelUnderSway/2: the launcher as a key binding runs it: sway's own exec (a
//     shell that runs it), asked for on the IPC socket.
// Counters (medians of the repetitions): x_mapped_ms, to the panel's X window mapped on XWayland
// (the program's part: what follows is XWayland's and sway's); focused_ms, to sway giving the panel
// the focus; second_process_cpu_ms and second_process_ms, the second process's own CPU time and
// its time from exec to exit (not known for /2, which sway starts).
#include "BenchHome.hpp"
#include "ProgramEnvironment.hpp"
#include "RunningCopy.hpp"
#include "SessionBench.hpp"
#include "TimedRounds.hpp"
#include "XWaylandPanelWatch.hpp"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRepetitions = 20;
constexpr qint64 kBoundMs = 10000;

// One connection to sway's IPC socket: messages out, whole messages (answers and events) in.
class SwayIpc {
public:
    struct Message {
        std::uint32_t type = 0;
        QByteArray payload;
    };
    static constexpr std::uint32_t runCommand = 0;
    static constexpr std::uint32_t subscribe = 2;
    static constexpr std::uint32_t windowEvent = 0x80000003;

    explicit SwayIpc(const QByteArray& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path))
            return;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~SwayIpc() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool send(std::uint32_t type, const QByteArray& payload) {
        QByteArray message("i3-ipc");
        const auto length = std::uint32_t(payload.size());
        message.append(reinterpret_cast<const char*>(&length), sizeof(length));
        message.append(reinterpret_cast<const char*>(&type), sizeof(type));
        message.append(payload);
        return ::send(fd_, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL) == message.size();
    }

    // The next whole message, waiting up to `timeoutMs` (0: only what has come).
    std::optional<Message> next(int timeoutMs) {
        for (;;) {
            if (std::optional<Message> message = take())
                return message;
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, timeoutMs) <= 0)
                return std::nullopt;
            std::array<char, 65536> chunk{};
            const ssize_t got = ::recv(fd_, chunk.data(), chunk.size(), 0);
            if (got <= 0)
                return std::nullopt;
            buffer_.append(chunk.data(), got);
        }
    }

private:
    std::optional<Message> take() {
        constexpr qsizetype header = 14;
        if (buffer_.size() < header)
            return std::nullopt;
        std::uint32_t length = 0;
        Message message;
        std::memcpy(&length, buffer_.constData() + 6, sizeof(length));
        std::memcpy(&message.type, buffer_.constData() + 10, sizeof(message.type));
        if (buffer_.size() < header + qsizetype(length))
            return std::nullopt;
        message.payload = buffer_.mid(header, length);
        buffer_.remove(0, header + length);
        return message;
    }

    int fd_ = -1;
    QByteArray buffer_;
};

// A window event of sway's: what changed and the process whose window it is about.
struct WindowEvent {
    QString change;
    qint64 pid = 0;
};

std::optional<WindowEvent> windowEventOf(const SwayIpc::Message& message) {
    if (message.type != SwayIpc::windowEvent)
        return std::nullopt;
    const QJsonObject event = QJsonDocument::fromJson(message.payload).object();
    return WindowEvent{event.value("change").toString(),
                       event.value("container").toObject().value("pid").toInteger(0)};
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The session, its running copy and the connections that watch it, made once for every benchmark.
struct SwayDesktop {
    SwayDesktop() : commands(qgetenv("SWAYSOCK")), events(qgetenv("SWAYSOCK")) {
        if (!commands.connected() || !events.connected()) {
            problem = "sway's IPC socket does not answer";
            return;
        }
        // XWayland's display is sway's to give: what a program it starts finds in DISPLAY.
        const QString displayFile = scratch.filePath("display");
        commands.send(SwayIpc::runCommand, "exec printf %s \"$DISPLAY\" >" + QFile::encodeName(displayFile));
        QElapsedTimer clock;
        clock.start();
        while ((display = readFile(displayFile)).isEmpty() && clock.elapsed() < kBoundMs)
            QThread::msleep(10);
        if (display.isEmpty()) {
            problem = "sway gave no X display";
            return;
        }
        watch.emplace(display);
        if (!watch->problem().empty()) {
            problem = watch->problem();
            return;
        }

        QProcessEnvironment environment = home.environment();
        environment.insert("DISPLAY", QString::fromLocal8Bit(display));
        for (const QString& entry : environment.toStringList())
            this->environment.push_back(entry.toStdString());
        problem = startRunningCopy(first, DIALCOVE_BINARY, environment, display);
        const QByteArray subscribed = "[\"window\"]";
        if (problem.empty() && !events.send(SwayIpc::subscribe, subscribed))
            problem = "sway refused the subscription";
        // Its answer, and anything before it.
        while (events.next(200))
            ;
    }
    ~SwayDesktop() {
        first.terminate();
        first.waitForFinished();
    }

    // The running copy's window event in `message`, if it is one; keeps whether its panel is shown.
    std::optional<WindowEvent> ours(const SwayIpc::Message& message) {
        std::optional<WindowEvent> event = windowEventOf(message);
        if (!event || event->pid != first.processId())
            return std::nullopt;
        if (event->change == "new")
            panelShown = true;
        if (event->change == "close")
            panelShown = false;
        return event;
    }

    // Takes in what came since the last look.
    void settle() {
        while (const std::optional<SwayIpc::Message> message = events.next(0))
            ours(*message);
        watch->take();
        while (commands.next(0))
            ;
    }

    QTemporaryDir scratch;
    SwayIpc commands;
    SwayIpc events;
    QByteArray display;
    // Made once XWayland's display is known.
    std::optional<XWaylandPanelWatch> watch;
    BenchHome home{50};
    QProcess first;
    std::vector<std::string> environment;
    std::string problem;
    bool panelShown = false;
};

SwayDesktop& desktop() {
    static SwayDesktop instance;
    return instance;
}

// What one round saw, in milliseconds from its start; none where it did not come within the bound.
struct Round {
    std::optional<double> xMapped;
    std::optional<double> swayMapped;
    std::optional<double> focused;
};

// Waits for the panel to be mapped on X, then by sway, then focused by it, and for the second
// process to end.
Round watchPanelOpen(SwayDesktop& d, const QElapsedTimer& clock, SessionBench::SecondProcess& process) {
    Round round;
    const auto ms = [&] { return double(clock.nsecsElapsed()) / 1e6; };
    while (!(round.xMapped && round.swayMapped && round.focused && process.exited) &&
           clock.elapsed() < kBoundMs) {
        std::array<pollfd, 3> waiting{pollfd{d.events.fd(), POLLIN, 0}, pollfd{d.watch->fd(), POLLIN, 0},
                                      pollfd{process.endedFd(), POLLIN, 0}};
        ::poll(waiting.data(), waiting.size(), 20);
        process.look(ms());
        if (d.watch->take().mapped && !round.xMapped)
            round.xMapped = ms();
        while (const std::optional<SwayIpc::Message> message = d.events.next(0)) {
            const std::optional<WindowEvent> event = d.ours(*message);
            if (!event)
                continue;
            if (event->change == "new" && !round.swayMapped)
                round.swayMapped = ms();
            if (event->change == "focus" && !round.focused)
                round.focused = ms();
        }
    }
    return round;
}

// Closes the panel by another second start and waits for sway to say it closed. A start that
// comes before the program has seen its panel take the focus gives the panel the keyboard instead
// of closing it: then the next one closes it.
bool closePanel(SwayDesktop& d) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const pid_t closer = SessionBench::spawn(DIALCOVE_BINARY, d.environment);
        QElapsedTimer clock;
        clock.start();
        bool closed = false;
        while (!closed && clock.elapsed() < 1000)
            if (const std::optional<SwayIpc::Message> message = d.events.next(100))
                if (const std::optional<WindowEvent> event = d.ours(*message);
                    event && event->change == "close")
                    closed = true;
        int status = 0;
        waitpid(closer, &status, 0);
        if (closed)
            return true;
    }
    return false;
}

void BM_SecondStartToPanelUnderSway(benchmark::State& state) {
    SwayDesktop& d = desktop();
    if (!d.problem.empty()) {
        state.SkipWithError(d.problem.c_str());
        return;
    }
    const int variant = int(state.range(0));
    // The binding's command: the launcher with the bench's home (sway gives it the display).
    QByteArray bound = "exec env";
    for (const std::string& entry : d.environment)
        if (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_", 0) == 0)
            bound += " '" + QByteArray::fromStdString(entry) + "'";
    bound += " " DIALCOVE_BINARY " >/dev/null 2>&1";
    std::vector<double> xMapped;
    std::vector<double> focused;
    SessionBench::Rounds rounds(state, "BM_SecondStartToPanelUnderSway");
    for (auto _ : state) {
        d.settle();
        // A round that went wrong may have left the panel on show.
        if (d.panelShown && !closePanel(d)) {
            rounds.fail("the panel did not close");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        pid_t pid = -1;
        if (variant == 2) {
            d.commands.send(SwayIpc::runCommand, bound);
        } else {
            pid = SessionBench::spawn(variant == 0 ? DIALCOVE_BINARY : DIALCOVE_APPLICATION, d.environment);
            if (pid < 0) {
                rounds.fail("the second start could not be spawned");
                break;
            }
        }
        SessionBench::SecondProcess process(pid);
        const Round round = watchPanelOpen(d, clock, process);
        if (!rounds.took(process, double(clock.nsecsElapsed()) / 1e6))
            break;
        if (!round.swayMapped) {
            // The panel may be on show to X and not to sway: the next start shows it, the one after
            // closes it.
            closePanel(d);
            rounds.fail(round.xMapped ? "the panel's X window was mapped, but sway did not show it"
                                      : "the panel was not mapped");
            break;
        }
        state.SetIterationTime(*round.swayMapped / 1e3);
        xMapped.push_back(round.xMapped.value_or(0));
        focused.push_back(round.focused.value_or(0));
        // Closed again by another second start, outside the timing.
        state.PauseTiming();
        const bool closed = closePanel(d);
        // A panel shown again within about 100 ms of closing is at times mapped by XWayland and
        // never shown by sway (4 rounds of 20 here, none of 40 with this pause): that is no second
        // start's cost, and a round that meets it says so.
        QThread::msleep(500);
        state.ResumeTiming();
        if (!closed) {
            rounds.fail("the panel did not close");
            break;
        }
    }
    // The same counters in every repetition, one that failed too: the aggregates expect them.
    state.counters["x_mapped_ms"] = SessionBench::median(xMapped);
    state.counters["focused_ms"] = SessionBench::median(focused);
    if (variant != 2)
        rounds.report();
}

BENCHMARK(BM_SecondStartToPanelUnderSway)->Arg(0)->Arg(1)->Arg(2)->Apply(timedRounds<kRepetitions>);

} // namespace

int main(int argc, char** argv) {
    return SessionBench::main(argc, argv, DIALCOVE_SOURCE_DIR "/scripts/with-sway", "DIALCOVE_BENCH_IN_SWAY",
                              "SWAYSOCK", "sway", "BM_SecondStartToPanelUnderSway");
}
