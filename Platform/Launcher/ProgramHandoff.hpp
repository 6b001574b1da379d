#pragma once

#include <string>

namespace Platform {

// A launcher that hands its start to the program it launches: it becomes that program (same
// process, same arguments, same environment), so whoever started it keeps one process to watch
// and signal, and the desktop's startup id and activation token reach the program unchanged.
struct ProgramHandoff {
    // This process's own executable, by its full path; empty when /proc does not say.
    static std::string ownPath();
    // `relative` from the folder of this process's executable ("../libexec/app/app").
    static std::string besideOwn(const std::string& relative);
    // Replaces this process with `program`, run with `argv` (argv[0] kept), after setting
    // `launcherVariable` to this launcher's own path so that the program knows what the user
    // starts. Returns only when that fails, with why.
    static std::string replaceWith(const std::string& program, char** argv, const char* launcherVariable);
};

} // namespace Platform
