#pragma once

#include <string>

namespace Platform {

// Where the running copy of a program keeps its single-instance lock and the socket a second start
// reaches it through: the one rule for the launcher and for the application's own lock, without Qt.
// $XDG_RUNTIME_DIR when it is a folder of the user's own that nobody else may write to, else
// "<name>-<uid>" in it (a runtime folder open to others) or in the temporary folder; the files are
// "<name>-<display>.lock" and ".socket", the display made safe for a file name ("nodisplay" for
// none).
//
// The address is trusted only in a folder of the user's own that nobody else may write to:
// anywhere else another user could hold the lock or stand in for the running copy.
struct InstanceAddress {
    std::string folder;
    std::string lockPath;
    std::string socketPath;
    // Why the folder is not to be trusted, as one sentence; empty when it is.
    std::string problem;

    bool isTrusted() const { return problem.empty(); }

    // `name` names the program ("dialcove"); `display` the display it runs on (":0"), empty for none.
    // Reads XDG_RUNTIME_DIR and TMPDIR; makes nothing, so a shared folder that is not there yet is
    // not trusted (a second start leaves it to the application).
    static InstanceAddress of(const std::string& name, const std::string& display);
    // As of(), for the copy that takes the lock: a missing folder of the user's own in a shared
    // folder is made, private, first. What is there already is checked, never changed.
    static InstanceAddress made(const std::string& name, const std::string& display);
    // The display as part of a file name: letters, digits and ":.-_" stay, anything else is "_".
    static std::string fileSafe(const std::string& display);
};

} // namespace Platform
