#pragma once

// What the benches that time a second start share: the second process spawned, watched and its
// cost read, the medians, and for those inside a compositor of their own, the run of the bench
// itself inside the compositor's script (scripts/with-sway, scripts/with-mutter).

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace SessionBench {

// `program`, with no arguments, the environment `environment` and its output dropped; -1 where it
// could not be spawned.
inline pid_t spawn(const char* program, const std::vector<std::string>& environment) {
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A process's own CPU time, user and system, in milliseconds.
inline double cpuMs(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The median; 0 of none (the counters of a repetition that failed are still reported: the
// aggregates expect them).
inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A second start's own process as one round sees it: its end, exit status and cost.
class SecondProcess {
public:
    // `pid` as spawned; none (0 or -1) for a start the compositor makes itself, which has no figures.
    explicit SecondProcess(pid_t pid)
        : pid_(pid), ended_(pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1) {
        if (pid <= 0)
            exited = 0;
    }
    ~SecondProcess() {
        if (ended_ >= 0)
            ::close(ended_);
    }
    SecondProcess(const SecondProcess&) = delete;
    SecondProcess& operator=(const SecondProcess&) = delete;

    bool watched() const { return pid_ > 0; }
    // Readable once the process ended, to poll beside the round's other sources; -1 for none.
    int endedFd() const { return ended_; }
    // Notes its end at `now`, in ms from the round's start, where it came; never waits.
    void look(double now) {
        if (!exited && pid_ > 0 && wait4(pid_, &status_, WNOHANG, &usage_) == pid_)
            exited = now;
    }
    // Waits for an end the round did not see; whether the process exited with success.
    bool finish() {
        if (pid_ <= 0)
            return true;
        if (!exited)
            wait4(pid_, &status_, 0, &usage_);
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }
    double cpu() const { return cpuMs(usage_); }

    std::optional<double> exited;

private:
    pid_t pid_;
    int ended_;
    int status_ = 0;
    rusage usage_{};
};

// The second processes' figures over one benchmark run's rounds, and a failed round said on stderr
// too: with only the aggregates reported, its reason would not be seen.
class Rounds {
public:
    Rounds(benchmark::State& state, const char* name) : state_(state), name_(name) {}

    void fail(const char* problem) {
        std::fprintf(stderr, "%s/%d: %s\n", name_, int(state_.range(0)), problem);
        state_.SkipWithError(problem);
    }
    // Takes in the cost of a round's second process, waiting for its end where the round did not
    // see it (`now`: ms from the round's start); false, said, where it failed.
    bool took(SecondProcess& process, double now) {
        if (!process.watched())
            return true;
        const bool succeeded = process.finish();
        wall_.push_back(process.exited.value_or(now));
        cpu_.push_back(process.cpu());
        if (!succeeded)
            fail("the second start failed");
        return succeeded;
    }
    // The counters of every repetition, one that failed too: the aggregates expect them.
    void report() {
        state_.counters["second_process_cpu_ms"] = median(cpu_);
        state_.counters["second_process_ms"] = median(wall_);
    }

private:
    benchmark::State& state_;
    const char* name_;
    std::vector<double> cpu_;
    std::vector<double> wall_;
};

// This bench run again inside the compositor session `script` starts: its exit status, or the
// reason the compositor could not start (the script's skip, status 77).
struct Inside {
    int status = 0;
    std::string skipped;
};

// Runs this bench again as `script <this bench> <its arguments>`, with `marker` set so the run
// inside knows it is there. The script's messages are passed on as they come.
inline Inside runInside(const char* script, const char* marker, int argc, char** argv) {
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return {1, {}};
    std::vector<char*> arguments{const_cast<char*>(script), self};
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {1, {}};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    ::setenv(marker, "1", 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        return {1, {}};
    }
    std::string errors;
    std::array<char, 4096> chunk{};
    for (ssize_t got; (got = ::read(pipe[0], chunk.data(), chunk.size())) > 0;) {
        std::fwrite(chunk.data(), 1, std::size_t(got), stderr);
        errors.append(chunk.data(), std::size_t(got));
    }
    ::close(pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Inside result{WIFEXITED(status) ? WEXITSTATUS(status) : 1, {}};
    if (result.status == 77) {
        const std::size_t at = errors.find("skipped: ");
        result.skipped = at == std::string::npos ? "the compositor cannot start here" : errors.substr(at + 9);
        while (!result.skipped.empty() && result.skipped.back() == '\n')
            result.skipped.pop_back();
    }
    return result;
}

// The bench's main: outside the session (no `inSession` variable set by it, nor `marker`), it runs
// itself inside `script`; where the compositor cannot start, `name` is reported as skipped, saying
// why, so a run of every bench goes on.
inline int main(int argc, char** argv, const char* script, const char* marker, const char* inSession,
                const char* compositor, const char* name) {
    if (std::getenv(inSession) == nullptr && std::getenv(marker) == nullptr) {
        const Inside inside = runInside(script, marker, argc, argv);
        if (inside.status != 77)
            return inside.status;
        benchmark::ClearRegisteredBenchmarks();
        benchmark::RegisterBenchmark(name, [reason = std::string(compositor) + " cannot start here: " +
                                                     inside.skipped](benchmark::State& state) {
            state.SkipWithError(reason.c_str());
        })->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace SessionBench
