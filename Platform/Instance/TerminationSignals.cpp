/*
 * Turns SIGTERM, SIGINT and SIGHUP into the received Qt signal through a self-pipe. The
 * constructor makes a non-blocking pipe, installs onSignal for each signal, and watches the read
 * end with a QSocketNotifier. readPipe drains the pipe on the event loop. The pipe ends are
 * file-level state, so a second instance finds writeEnd set and installs nothing. The destructor
 * restores default handlers before it closes the pipe.
 */
#include "Platform/Instance/TerminationSignals.hpp"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcSignals, "works.murvel.dialcove.signals")

// SIGHUP: the terminal it was started from closed, which ends it the same way.
constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 while no instance is installed. Read by the handler, so plain ints.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;

// errno is saved and restored because write can change it under the interrupted code. On a full
// non-blocking pipe the byte is dropped rather than blocking the handler.
void onSignal(int number) {
    const int saved = errno;
    // The three handled signal numbers fit in one byte.
    const auto byte = static_cast<unsigned char>(number);
    if (writeEnd >= 0) [[maybe_unused]]
        const auto written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (writeEnd >= 0) {
        qCWarning(lcSignals) << "termination signals are already handled";
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSignals) << "cannot make the signal pipe:" << std::strerror(errno);
        return;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes interrupted slow system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : handledSignals)
        ::sigaction(number, &action, nullptr);
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : handledSignals)
        ::sigaction(number, &action, nullptr);
    // writeEnd is set to -1 before the close, so onSignal never writes to a closed or reused
    // descriptor.
    const int end = writeEnd;
    writeEnd = -1;
    ::close(end);
    delete notifier_;
    ::close(readEnd);
    readEnd = -1;
}

void TerminationSignals::readPipe() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t count = ::read(readEnd, bytes, sizeof bytes);
        // The non-blocking read returns -1 once the pipe is empty, or 0 when it is closed; either
        // one ends the drain.
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count; ++i)
            emit received(bytes[i]);
    }
}

} // namespace Platform
