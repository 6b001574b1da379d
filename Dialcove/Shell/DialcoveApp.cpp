#include "Dialcove/Shell/DialcoveApp.hpp"

#include "Dialcove/Services/ContactsPanel.hpp"
#include "Dialcove/Shell/AppUpdateNotifier.hpp"
#include "Dialcove/Shell/AppWindowIcon.hpp"
#include "Dialcove/Shell/AppWindows.hpp"
#include "Dialcove/Shell/ApplicationIdentity.hpp"
#include "Dialcove/Shell/ContactsAppDelegate.hpp"
#include "Dialcove/Shell/LinuxStrings.hpp"
#include "Dialcove/Shell/SettingsCommand.hpp"
#include "DialcoveLauncher/CommandLine.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Snapshot/MurvelSnapshot.hpp"
#include "Platform/Installation/AppInstallation.hpp"
#include "Platform/Instance/InstanceChannel.hpp"
#include "Platform/Instance/SingleInstanceLock.hpp"
#include "Platform/Instance/TerminationSignals.hpp"
#include "Platform/Desktop/SessionDesktop.hpp"
#include "Platform/Launch/UrlOpener.hpp"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace Dialcove {

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Hands the URL to `xdg-open` and reports it handed over; the opener's verdict comes later.
bool openThroughDesktop(const QUrl& url) {
    const QString text = url.toString(QUrl::FullyEncoded);
    if (!Platform::UrlOpener::isWellFormed(text))
        return false;
    [](QString text) -> QCoro::Task<> { co_await Platform::UrlOpener::open(std::move(text)); }(text);
    return true;
}

// The windows the runtime opens.
LiveRuntime::Windows appWindows() {
    return {.showPreferences =
                [](ContactsPanel& panel) {
                    showPreferencesWindow(panel.settings(), &panel.routes(), &panel.keyboard());
                },
            .showWelcome =
                [](ContactsPanel& panel, std::function<void()> finish,
                   const std::function<void(QWindow&)>& beforeShow) {
                    showWelcomeWindow(panel, std::move(finish), beforeShow);
                },
            .closeWelcome = [] { closeWelcomeWindow(); }};
}

// This start found a copy running: it asks that copy for the panel and leaves. A copy that does
// not answer in time (hung, or a socket left from one that ended) is said so, and the start fails.
int askTheRunningCopy(const Platform::SingleInstanceLock& lock) {
    const Platform::InstanceChannel::Request request{qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
    const Platform::InstanceChannel::Sent sent =
        Platform::InstanceChannel::send(lock.socketPath(), request, DialcoveApp::secondStartBound);
    if (!sent.delivered) {
        std::fprintf(stderr, "Dialcove is already running but does not answer (%s)\n",
                     qPrintable(sent.problem));
        return 1;
    }
    std::fputs("Dialcove is already running\n", stdout);
    return 0;
}

} // namespace

DialcoveApp::DialcoveApp(int& argc, char** argv) : argc_(argc), argv_(argv) {}

void DialcoveApp::configureApplication() {
    applyApplicationIdentity();
    LinuxStrings::install();
    QApplication::setWindowIcon(appWindowIcon());
    // The panel and the other windows come and go; the tray icon keeps the program.
    QApplication::setQuitOnLastWindowClosed(false);
    MurvelUI::MurvelEnvironment::setDefaultUrlOpener(&openThroughDesktop);
}

int DialcoveApp::run() {
    const QStringList arguments = argumentsOf(argc_, argv_);
    // Answered before anything else, so it works without a display and beside a running copy.
    using DialcoveLauncher::CommandLine;
    const CommandLine line = CommandLine::parse(argc_, argv_);
    if (line.action == CommandLine::Action::version)
        applyApplicationIdentity();
    const QString versionLine = QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion();
    if (const std::optional<int> status = line.answer(versionLine.toStdString()))
        return *status;
    // A launcher that became this program says where it is: that is the program the user starts,
    // which the Open at Login entry names. No program started from here inherits it.
    Platform::AppInstallation::setLauncher(qEnvironmentVariable(CommandLine::launcherVariable));
    qunsetenv(CommandLine::launcherVariable);

    // The program's debug lines are for whoever asks (QT_LOGGING_RULES, which Qt applies after
    // these rules): a default start says nothing of a check that had nothing to find.
    QLoggingCategory::setFilterRules(QStringLiteral("works.murvel.dialcove.*.debug=false"));

    // A snapshot builds no tray icon, key grab or network check and writes nothing, so it runs
    // beside the live copy; it draws everything doubled, which Qt reads before it starts.
    const bool snapshot = line.snapshot;
    if (snapshot) {
        MurvelUI::MurvelSnapshot::prepareDoubling(argc_, argv_);
        // It asks no message bus anything either. Qt's own platform parts (the theme, the
        // accessibility bridge) reach for the session bus by themselves, and with no address set
        // D-Bus would start a bus of its own and write under the home folder: an address no bus
        // answers keeps them all off.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "disabled:");
    }

    // One copy per user and display; a second start hands its request to the first and leaves
    // before it touches the display.
    std::optional<Platform::SingleInstanceLock> lock;
    if (!snapshot) {
        lock.emplace(QStringLiteral("dialcove"), qEnvironmentVariable("DISPLAY"));
        switch (lock->tryLock()) {
        case Platform::SingleInstanceLock::Outcome::acquired:
            break;
        case Platform::SingleInstanceLock::Outcome::running:
            return askTheRunningCopy(*lock);
        case Platform::SingleInstanceLock::Outcome::refused:
            // Running without the lock could let two copies fight over the hot key and the files.
            std::fprintf(stderr, "Dialcove cannot start: %s. Set XDG_RUNTIME_DIR to a folder of your own.\n",
                         qPrintable(lock->problem()));
            return 1;
        }
    }

    // What the desktop handed this start is the runtime's to end once launched, with a window shown
    // or none. Taken before Qt's xcb platform reads the id, which would end the start only at the
    // first window it shows: the tray icon whenever a tray embeds it, or a panel minutes later. And
    // taken out of the environment, so that no program started from here answers this start.
    Platform::WindowSystem::Activation launch;
    if (lock) {
        launch = {qgetenv("XDG_ACTIVATION_TOKEN"), qgetenv("DESKTOP_STARTUP_ID")};
        qunsetenv("XDG_ACTIVATION_TOKEN");
        qunsetenv("DESKTOP_STARTUP_ID");
    }

    // The hot key and the panel window are built on Qt's xcb platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc_, argv_);
    configureApplication();
    if (snapshot)
        MurvelUI::MurvelEnvironment::setDefaultUrlOpener([](const QUrl&) { return false; });
    // Every start of an installed copy brings an older Open at Login entry of its own, or a build
    // folder's, up to date, so that the next login starts this copy.
    if (lock)
        MurvelUI::LoginItem::shared();
    // The live copy's texts name the desktop's own settings where it holds the shortcut.
    if (!snapshot)
        LinuxStrings::setDesktop(Platform::currentSessionDesktop());

    // A start of the user's shows something at once where no tray is; the login's settles silently.
    ContactsAppDelegate delegate(appWindows(), {.launch = launch, .startedByUser = !line.autostart});
    // Made once the lock is ours, so whatever is at its path is left from a copy that ended.
    std::optional<Platform::InstanceChannel> channel;
    if (lock) {
        channel.emplace(lock->socketPath());
        channel->listen();
    }
    SettingsCommand settings([&delegate] { delegate.settingsCommand(); });
    Platform::TerminationSignals termination;
    QObject::connect(&termination, &Platform::TerminationSignals::received, &app,
                     // exit, not quit: a signal ends the program even where a window refuses to
                     // close (the snapshot window always does).
                     [] { QApplication::exit(0); });
    QObject::connect(&app, &QApplication::aboutToQuit, &delegate,
                     &ContactsAppDelegate::applicationWillTerminate);
    // Launching finishes once the event loop runs.
    QTimer::singleShot(0, &delegate, [&delegate, &channel, arguments] {
        delegate.applicationDidFinishLaunching(arguments);
        // Second starts that came while the app started wait for the runtime.
        if (channel)
            channel->setHandler([&delegate](const Platform::InstanceChannel::Request& request) {
                delegate.secondStart({request.activationToken, request.startupId});
            });
    });
    return app.exec();
}

} // namespace Dialcove
