/*
 * Turns the launcher's arguments into a CommandLine and answers the requests that need no display.
 * parse reads the arguments in order, only noting --help and --version as flags and stopping at
 * the first argument it does not know. Only after the loop does it choose help over version, so a
 * refused argument anywhere wins over both. answer then prints the usage, the version or the
 * problem and returns the exit status, leaving a start to the caller.
 */
#include "DialcoveLauncher/CommandLine.hpp"

#include <cstdio>

namespace DialcoveLauncher {

CommandLine CommandLine::parse(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    bool help = false;
    bool version = false;
    // Order matters only for refusal: "--help --bogus" still gives refuse with "unknown option
    // '--bogus'".
    for (const std::string_view argument : arguments) {
        if (argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == autostartArgument) {
            line.autostart = true;
        } else if (argument.starts_with(snapshotPrefix)) {
            // Any word after the prefix: one the snapshot does not know draws its first state.
            line.snapshot = true;
        } else {
            line.action = Action::refuse;
            // The leading dash picks the wording: "-x" gives "unknown option '-x'", "foo" gives
            // "unexpected argument 'foo'".
            line.problem = (argument.starts_with('-') ? "unknown option '" : "unexpected argument '") +
                           std::string(argument) + "' (dialcove --help lists the options)";
            // Returning here leaves later arguments unread, so only the first unknown one is
            // named.
            return line;
        }
    }
    // Help is tested first, so "--version --help" prints the usage; autostart and snapshot stay
    // set but play no part in help or version.
    if (help)
        line.action = Action::help;
    else if (version)
        line.action = Action::version;
    return line;
}

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    // Starting at 1 drops the program's own name, which the vector overload expects to be absent.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return parse(arguments);
}

std::string CommandLine::usage() {
    return "Usage: dialcove [--autostart]\n"
           "       dialcove --snapshot-<state> [--snapshot-<switch>...]\n"
           "       dialcove --help | --version\n"
           "\n"
           "Search your contacts from the keyboard. Dialcove stays in the tray; its\n"
           "shortcut (Ctrl+Alt+K unless you chose another), a click on its icon or\n"
           "another start of dialcove opens the search panel.\n"
           "\n"
           "One copy runs per user and display. Starting dialcove while a copy runs\n"
           "opens that copy's panel (closes it when it is open, or gives it the\n"
           "keyboard when it is open without), prints \"Dialcove is already running\"\n"
           "and exits with 0; a copy that does not answer within three seconds is\n"
           "reported and the start exits with 1.\n"
           "Where there is no tray, a first start of your own opens the panel at once.\n"
           "\n"
           "Options:\n"
           "  --autostart   started at login (the Open at Login entry gives it): the\n"
           "                start opens no panel, even where there is no tray\n"
           "  --help        print this help and exit\n"
           "  --version     print the version and exit\n"
           "\n"
           "Snapshots draw one fixed state from sample contacts, write nothing,\n"
           "ignore input and run beside a running copy:\n"
           "  --snapshot-<state>    menu, results, contact, welcome, preferences,\n"
           "                        loading, empty, failure, permission, denied,\n"
           "                        restricted, conflict, off, long-contact,\n"
           "                        external-error, shortcut-editor or no-results\n"
           "  --snapshot-dark, --snapshot-large-text, --snapshot-short-panel,\n"
           "  --snapshot-last-result, --snapshot-last-field,\n"
           "  --snapshot-welcome-allowed, --snapshot-welcome-denied,\n"
           "  --snapshot-update      change how any state is drawn\n"
           "\n"
           "Exit status: 0 when started or answered; 1 when it cannot start or the\n"
           "running copy does not answer; 2 for an argument it does not know.\n";
}

std::optional<int> CommandLine::answer(const std::string& versionLine) const {
    switch (action) {
    case Action::help:
        // The usage already ends in a line end, and fputs adds none.
        std::fputs(usage().c_str(), stdout);
        return 0;
    case Action::version:
        std::printf("%s\n", versionLine.c_str());
        return 0;
    case Action::refuse:
        std::fprintf(stderr, "dialcove: %s\n", problem.c_str());
        return usageError;
    case Action::start:
        break;
    }
    // Only a start reaches this point, and main then goes on to reach a running copy or become the
    // application.
    return std::nullopt;
}

} // namespace DialcoveLauncher
