/*
 * Checks CommandLine without running the program. A table of argument lists is read by parse, and
 * each list must give one action with its flags and problem text. The argv form is checked to read
 * past the program's own name. The usage text must name each option and each snapshot scenario
 * word, in lines under 80 columns.
 */
#include "DialcoveLauncher/CommandLine.hpp"
#include "Dialcove/Snapshot/SnapshotScenario.hpp"

#include <gtest/gtest.h>

namespace {

using DialcoveLauncher::CommandLine;
using Action = CommandLine::Action;

// Rows cover a few combinations. Any refused argument gives refuse whatever else stands beside it,
// --help given with --version gives help, and an unknown word after --snapshot- still starts a
// snapshot.
TEST(CommandLine, EachCommandLineIsReadAsOneAction) {
    const struct Case {
        std::vector<std::string_view> arguments;
        Action action;
        bool autostart;
        bool snapshot;
        std::string problem;
    } cases[] = {
        {{}, Action::start, false, false, ""},
        {{"--autostart"}, Action::start, true, false, ""},
        {{"--help"}, Action::help, false, false, ""},
        {{"--version"}, Action::version, false, false, ""},
        {{"--version", "--help"}, Action::help, false, false, ""},
        {{"--autostart", "--version"}, Action::version, true, false, ""},
        {{"--snapshot-results", "--snapshot-dark"}, Action::start, false, true, ""},
        // A word the snapshot does not know still draws its first state.
        {{"--snapshot-nonsense"}, Action::start, false, true, ""},
        {{"--frobnicate"}, Action::refuse, false, false,
         "unknown option '--frobnicate' (dialcove --help lists the options)"},
        // A refused argument wins over --help, wherever it stands.
        {{"--help", "-h"}, Action::refuse, false, false, "unknown option '-h' (dialcove --help lists the options)"},
        {{"--autostart=yes"}, Action::refuse, true, false,
         "unknown option '--autostart=yes' (dialcove --help lists the options)"},
        {{"--HELP"}, Action::refuse, false, false, "unknown option '--HELP' (dialcove --help lists the options)"},
        {{"--snapshot"}, Action::refuse, false, false,
         "unknown option '--snapshot' (dialcove --help lists the options)"},
        {{"contacts.vcf"}, Action::refuse, false, false,
         "unexpected argument 'contacts.vcf' (dialcove --help lists the options)"},
        {{""}, Action::refuse, false, false, "unexpected argument '' (dialcove --help lists the options)"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string_view argument : c.arguments)
            label += " [" + std::string(argument) + "]";
        // Each argument is bracketed, so an empty argument still shows as [] in a failure's trace.
        SCOPED_TRACE(label);
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.action, c.action);
        // A refused line's flags are not compared, so the table's flag values on refuse rows are
        // not tested.
        if (c.action != Action::refuse) {
            EXPECT_EQ(line.autostart, c.autostart);
            EXPECT_EQ(line.snapshot, c.snapshot);
        }
        EXPECT_EQ(line.problem, c.problem);
    }
}

TEST(CommandLine, TheProgramsOwnNameIsNotAnArgument) {
    const char* argv[] = {"/usr/bin/dialcove", "--autostart", nullptr};
    // A count of 2 covers the program's name and --autostart; the trailing nullptr is past the
    // count.
    const CommandLine line = CommandLine::parse(2, argv);
    EXPECT_EQ(line.action, Action::start);
    EXPECT_TRUE(line.autostart);
    // A count of 1 leaves only the program's name, which reads as no arguments and so a plain
    // start.
    EXPECT_EQ(CommandLine::parse(1, argv).action, Action::start);
}

// The usage names every option the parser takes and every snapshot state there is, in lines a
// terminal of 80 columns shows whole.
TEST(CommandLine, TheUsageNamesEveryOptionAndSnapshotState) {
    const std::string usage = CommandLine::usage();
    // Since the text ends in a newline, the line loop below always finds one and ends exactly at
    // the text's size.
    ASSERT_TRUE(usage.ends_with('\n'));
    for (const char* option : {"--autostart", "--help", "--version", "--snapshot-dark", "--snapshot-large-text",
                               "--snapshot-short-panel", "--snapshot-last-result", "--snapshot-last-field",
                               "--snapshot-welcome-allowed", "--snapshot-welcome-denied", "--snapshot-update"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    for (const Dialcove::SnapshotScenario scenario : Dialcove::allSnapshotScenarios) {
        const std::string word(Dialcove::rawValue(scenario));
        // A word counts only with a space before it and a comma, newline or space after it. This
        // way a scenario word found only inside an option such as --snapshot-dark, behind a '-',
        // is not taken as named.
        const bool named = usage.find(" " + word + ",") != std::string::npos ||
                           usage.find(" " + word + "\n") != std::string::npos ||
                           usage.find(" " + word + " ") != std::string::npos;
        EXPECT_TRUE(named) << word;
    }
    std::size_t start = 0;
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        // The length excludes the newline, so 79 characters is the longest line allowed.
        EXPECT_LT(end - start, 80u) << usage.substr(start, end - start);
        start = end + 1;
    }
}

} // namespace
