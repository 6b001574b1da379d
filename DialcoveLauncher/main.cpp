// The program a user (a desktop shortcut, the menu, the login) starts: it answers --help and
// --version itself, hands a start to the copy that runs, and otherwise becomes the application,
// all before any GUI library loads, so that a second start costs a few system calls.
#include "DialcoveLauncher/CommandLine.hpp"
#include "Platform/Launcher/InstanceAddress.hpp"
#include "Platform/Launcher/InstanceLockProbe.hpp"
#include "Platform/Launcher/ProgramHandoff.hpp"
#include "Platform/Launcher/SecondStartClient.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

int main(int argc, char** argv) {
    using DialcoveLauncher::CommandLine;
    const CommandLine line = CommandLine::parse(argc, argv);
    if (const std::optional<int> status = line.answer(std::string(DIALCOVE_NAME) + " " + DIALCOVE_VERSION))
        return *status;

    // A copy runs: it gets the request and this start ends here. Where the lock's folder is not one
    // to trust, or the lock cannot be asked, the application itself says what is wrong.
    if (!line.snapshot) {
        const Platform::InstanceAddress address = Platform::InstanceAddress::of("dialcove", environment("DISPLAY"));
        if (address.isTrusted() &&
            Platform::InstanceLockProbe::of(address.lockPath).state == Platform::InstanceLockProbe::State::held) {
            const Platform::SecondStartRequest request{environment("XDG_ACTIVATION_TOKEN"),
                                                       environment("DESKTOP_STARTUP_ID")};
            const Platform::SecondStartClient::Sent sent = Platform::SecondStartClient::send(
                address.socketPath, request, Platform::SecondStartClient::defaultBound);
            if (!sent.delivered) {
                std::fprintf(stderr, "Dialcove is already running but does not answer (%s)\n", sent.problem.c_str());
                return 1;
            }
            std::fputs("Dialcove is already running\n", stdout);
            return 0;
        }
    }

    const std::string problem = Platform::ProgramHandoff::replaceWith(
        Platform::ProgramHandoff::besideOwn(DIALCOVE_PROGRAM_FROM_LAUNCHER), argv, CommandLine::launcherVariable);
    std::fprintf(stderr, "Dialcove cannot start: %s\n", problem.c_str());
    return 1;
}
