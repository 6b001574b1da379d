#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DialcoveLauncher {

// What the program's command line asks for, read before anything else loads: help and the
// version are answered without a display and without reaching a running copy, and an argument
// the program does not know is refused instead of being ignored.
struct CommandLine {
    enum class Action {
        // Start, or hand the start to the copy that runs.
        start,
        // Print the usage and leave with 0.
        help,
        // Print the name and version and leave with 0.
        version,
        // Print `problem` and leave with usageError.
        refuse,
    };

    // The exit status of a command line that is refused.
    static constexpr int usageError = 2;
    // The argument the login's autostart entry gives, so that the start knows it is one.
    static constexpr std::string_view autostartArgument = "--autostart";
    // The environment variable in which the launcher names itself to the application it becomes.
    static constexpr const char* launcherVariable = "DIALCOVE_LAUNCHER";
    // What every snapshot switch begins with.
    static constexpr std::string_view snapshotPrefix = "--snapshot-";

    Action action = Action::start;
    // Started at login by the autostart entry.
    bool autostart = false;
    // A snapshot switch was given: the program draws a fixed state instead of running.
    bool snapshot = false;
    // For `refuse`: one line naming the argument, without the program's name or a line end.
    std::string problem;

    // `arguments` without the program's own name. --help wins over everything but an argument
    // that is refused; --version over a start.
    static CommandLine parse(const std::vector<std::string_view>& arguments);
    static CommandLine parse(int argc, const char* const* argv);

    // The usage text --help prints, ending in a line end.
    static std::string usage();

    // Answers help, version and a refused line on the standard streams, `versionLine` being
    // what --version prints; the exit status, or none for a start.
    std::optional<int> answer(const std::string& versionLine) const;
};

} // namespace DialcoveLauncher
