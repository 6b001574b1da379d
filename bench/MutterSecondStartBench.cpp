// A second start under GNOME's compositor, headless mutter with XWayland: from the exec of the
// second process to the running copy's panel mapped, and then made the active window, as mutter's
// window manager says on XWayland (a second X client watching the root window, subscribed before
// the start: map events and _NET_ACTIVE_WINDOW, taken as they come). mutter redirects the panel's
// map to its window manager, so the map is seen only once mutter manages the window. Started outside
// mutter, the bench runs itself inside scripts/with-mutter (as the unprivileged user "nobody" when
// run as root, on a private session bus), and skips, saying why, where mutter cannot start. The
// running copy was started as at login, with no tray; 50 one-file cards.
//   BM_SecondStartToPanelUnderMutter/0: the launcher users start (bin/dialcove).
//   BM_SecondStartToPanelUnderMutter/1: the application itself (libexec/dialcove/dialcove) in its
//     place, which loads Qt first.
// Counters (medians of the repetitions): mapped_ms, to the panel mapped (the timed figure too);
// focused_ms, to mutter making it the active window; second_process_cpu_ms and second_process_ms,
// the second process's own CPU time (user and system, from wait4) and its time from exec to exit.
#include "BenchHome.hpp"
#include "RunningCopy.hpp"
#include "SessionBench.hpp"
#include "TimedRounds.hpp"
#include "XWaylandPanelWatch.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRepetitions = 20;
constexpr qint64 kBoundMs = 10000;

// The session's running copy and the watch on its windows, made once for every benchmark.
struct MutterDesktop {
    MutterDesktop() : display(qgetenv("DISPLAY")), watch(display) {
        if (!watch.problem().empty()) {
            problem = watch.problem();
            return;
        }
        const QProcessEnvironment environment = home.environment();
        for (const QString& entry : environment.toStringList())
            this->environment.push_back(entry.toStdString());
        problem = startRunningCopy(first, DIALCOVE_BINARY, environment, display);
        // Whatever its start showed to the watch.
        QThread::msleep(200);
        settle();
    }
    ~MutterDesktop() {
        first.terminate();
        first.waitForFinished();
    }

    // Takes in what came since the last look; keeps whether the panel is on show.
    XWaylandPanelWatch::Seen settle() {
        const XWaylandPanelWatch::Seen seen = watch.take();
        if (seen.mapped)
            panelShown = true;
        if (seen.unmapped)
            panelShown = false;
        return seen;
    }

    QByteArray display;
    XWaylandPanelWatch watch;
    BenchHome home{50};
    QProcess first;
    std::vector<std::string> environment;
    std::string problem;
    bool panelShown = false;
};

MutterDesktop& desktop() {
    static MutterDesktop instance;
    return instance;
}

// What one round saw, in milliseconds from its start; none where it did not come within the bound.
struct Round {
    std::optional<double> mapped;
    std::optional<double> focused;
};

// Waits for the panel to be mapped and made the active window, and for the second process to end.
Round watchPanelOpen(MutterDesktop& d, const QElapsedTimer& clock, SessionBench::SecondProcess& process) {
    Round round;
    const auto ms = [&] { return double(clock.nsecsElapsed()) / 1e6; };
    while (!(round.mapped && round.focused && process.exited) && clock.elapsed() < kBoundMs) {
        std::array<pollfd, 2> waiting{pollfd{d.watch.fd(), POLLIN, 0}, pollfd{process.endedFd(), POLLIN, 0}};
        ::poll(waiting.data(), waiting.size(), 20);
        process.look(ms());
        const XWaylandPanelWatch::Seen seen = d.settle();
        if (seen.mapped && !round.mapped)
            round.mapped = ms();
        if (seen.activated && !round.focused)
            round.focused = ms();
    }
    return round;
}

// Closes the panel by another second start and waits for it to be unmapped. A start that comes
// while the panel is on show without the keyboard gives it the keyboard instead of closing it:
// then the next one closes it.
bool closePanel(MutterDesktop& d) {
    for (int attempt = 0; attempt < 10 && d.panelShown; ++attempt) {
        const pid_t closer = SessionBench::spawn(DIALCOVE_BINARY, d.environment);
        QElapsedTimer clock;
        clock.start();
        while (d.panelShown && clock.elapsed() < 1000) {
            pollfd waiting{d.watch.fd(), POLLIN, 0};
            ::poll(&waiting, 1, 50);
            d.settle();
        }
        int status = 0;
        waitpid(closer, &status, 0);
    }
    return !d.panelShown;
}

void BM_SecondStartToPanelUnderMutter(benchmark::State& state) {
    MutterDesktop& d = desktop();
    if (!d.problem.empty()) {
        state.SkipWithError(d.problem.c_str());
        return;
    }
    const int variant = int(state.range(0));
    std::vector<double> mapped;
    std::vector<double> focused;
    SessionBench::Rounds rounds(state, "BM_SecondStartToPanelUnderMutter");
    for (auto _ : state) {
        d.settle();
        // A round that went wrong may have left the panel on show.
        if (!closePanel(d)) {
            rounds.fail("the panel did not close");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        const pid_t pid =
            SessionBench::spawn(variant == 0 ? DIALCOVE_BINARY : DIALCOVE_APPLICATION, d.environment);
        if (pid < 0) {
            rounds.fail("the second start could not be spawned");
            break;
        }
        SessionBench::SecondProcess process(pid);
        const Round round = watchPanelOpen(d, clock, process);
        if (!rounds.took(process, double(clock.nsecsElapsed()) / 1e6))
            break;
        if (!round.mapped) {
            rounds.fail("the panel was not mapped");
            break;
        }
        if (!round.focused) {
            closePanel(d);
            rounds.fail("the panel was mapped, but mutter did not make it the active window");
            break;
        }
        state.SetIterationTime(*round.mapped / 1e3);
        mapped.push_back(*round.mapped);
        focused.push_back(*round.focused);
        // Closed again by another second start, outside the timing, and a pause as a user's
        // between two presses.
        state.PauseTiming();
        const bool closed = closePanel(d);
        QThread::msleep(300);
        state.ResumeTiming();
        if (!closed) {
            rounds.fail("the panel did not close");
            break;
        }
    }
    state.counters["mapped_ms"] = SessionBench::median(mapped);
    state.counters["focused_ms"] = SessionBench::median(focused);
    rounds.report();
}

BENCHMARK(BM_SecondStartToPanelUnderMutter)->Arg(0)->Arg(1)->Apply(timedRounds<kRepetitions>);

} // namespace

int main(int argc, char** argv) {
    return SessionBench::main(argc, argv, DIALCOVE_SOURCE_DIR "/scripts/with-mutter",
                              "DIALCOVE_BENCH_IN_MUTTER", "DIALCOVE_BENCH_IN_MUTTER", "mutter",
                              "BM_SecondStartToPanelUnderMutter");
}
