// A second start, as a desktop shortcut that runs `dialcove` makes it while a copy runs: from the
// exec of the second process to the running copy's panel mapped, timed from a second X client
// (run under Xvfb: `make bench` runs every bench through scripts/with-xvfb). The running copy was
// started as at login, with no tray; 50 one-file cards.
//   BM_SecondStartToPanel/0: the launcher users start (bin/dialcove), which reaches the copy before
//     any GUI library loads.
//   BM_SecondStartToPanel/1: the application itself (libexec/dialcove/dialcove) started in its
//     place, which loads Qt first: what a second start cost before the launcher.
// Counters (medians of the repetitions): second_process_cpu_ms, the second process's own CPU time
// (user and system, from wait4), and second_process_ms, its time from exec to exit.
#include "BenchHome.hpp"
#include "ProgramEnvironment.hpp"
#include "SessionBench.hpp"
#include "TimedRounds.hpp"
#include "tests/DialcoveEndToEnd/DesktopWindows.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int kRepetitions = 20;

// The display, the home and the running copy, made once for every benchmark.
struct Desktop {
    Desktop() {
        connection = xcb_connect(nullptr, nullptr);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        first.setProcessEnvironment(home.environment());
        first.start(QStringLiteral(DIALCOVE_BINARY), {QStringLiteral("--autostart")});
        QElapsedTimer clock;
        clock.start();
        while (!log.contains("grabbed") && clock.elapsed() < 30000) {
            first.waitForReadyRead(50);
            log += first.readAllStandardError();
        }
        for (const QString& entry : home.environment().toStringList())
            environment.push_back(entry.toStdString());
    }
    ~Desktop() {
        first.terminate();
        first.waitForFinished();
        xcb_disconnect(connection);
    }

    bool panelShown() const { return shownPanel(connection, root).has_value(); }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    BenchHome home{50};
    QProcess first;
    QByteArray log;
    std::vector<std::string> environment;
};

Desktop& desktop() {
    static Desktop instance;
    return instance;
}

struct SecondStart {
    pid_t pid = -1;
    QElapsedTimer clock;
};

SecondStart spawnSecondStart(const char* program, const std::vector<std::string>& environment) {
    SecondStart start;
    start.clock.start();
    start.pid = SessionBench::spawn(program, environment);
    return start;
}

// Polls every quarter millisecond until `done`; false after 10 s.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 10000)
            return false;
        QThread::usleep(250);
    }
    return true;
}

void BM_SecondStartToPanel(benchmark::State& state) {
    Desktop& d = desktop();
    if (!d.log.contains("grabbed")) {
        state.SkipWithError("the running copy did not start");
        return;
    }
    const char* program = state.range(0) == 0 ? DIALCOVE_BINARY : DIALCOVE_APPLICATION;
    std::vector<double> cpu;
    std::vector<double> wall;
    for (auto _ : state) {
        SecondStart start = spawnSecondStart(program, d.environment);
        if (start.pid < 0) {
            state.SkipWithError("the second start could not be spawned");
            break;
        }
        const bool shown = waitFor([&] { return d.panelShown(); });
        const double seconds = double(start.clock.nsecsElapsed()) / 1e9;
        int status = 0;
        rusage usage{};
        wait4(start.pid, &status, 0, &usage);
        const double exited = double(start.clock.nsecsElapsed()) / 1e6;
        if (!shown || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the panel did not show");
            break;
        }
        state.SetIterationTime(seconds);
        cpu.push_back(SessionBench::cpuMs(usage));
        wall.push_back(exited);
        // Closed again by another second start, outside the timing.
        state.PauseTiming();
        SecondStart close = spawnSecondStart(DIALCOVE_BINARY, d.environment);
        waitFor([&] { return !d.panelShown(); });
        waitpid(close.pid, &status, 0);
        QThread::msleep(100);
        state.ResumeTiming();
    }
    if (!cpu.empty()) {
        state.counters["second_process_cpu_ms"] = cpu.front();
        state.counters["second_process_ms"] = wall.front();
    }
}

BENCHMARK(BM_SecondStartToPanel)->Arg(0)->Arg(1)->Apply(timedRounds<kRepetitions>);

} // namespace
