#pragma once

// The running copy a second-start bench talks to, started as at login.

#include "Platform/Launcher/InstanceAddress.hpp"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <string>
#include <unistd.h>

// Starts `program --autostart` in `first` with `environment`, its output passed on, and waits up
// to a minute for its instance socket on `display`: empty once it listens, else the problem.
inline std::string startRunningCopy(QProcess& first, const char* program,
                                    const QProcessEnvironment& environment, const QByteArray& display) {
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    first.start(QString::fromLocal8Bit(program), {QStringLiteral("--autostart")});
    const std::string socket = Platform::InstanceAddress::of("dialcove", display.toStdString()).socketPath;
    QElapsedTimer clock;
    clock.start();
    while (::access(socket.c_str(), F_OK) != 0 && clock.elapsed() < 60000 &&
           first.state() != QProcess::NotRunning)
        first.waitForFinished(20);
    return ::access(socket.c_str(), F_OK) == 0 ? std::string() : "the running copy did not start";
}
