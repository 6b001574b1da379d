/*
 * Starts either the live runtime or, when the arguments name a snapshot scenario, a snapshot
 * runtime launched by a cancellable task. Termination, second starts and the Settings command are
 * forwarded to the live runtime. At most one of the two runtimes is made, on the first launch
 * call. The public entry points assert the main thread, and the live-only entries do nothing in a
 * snapshot run.
 */
#include "Dialcove/Shell/ContactsAppDelegate.hpp"

#include "Dialcove/Async/MainThread.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <QCoreApplication>

namespace Dialcove {

ContactsAppDelegate::ContactsAppDelegate(LiveRuntime::Windows windows, LiveRuntime::Options options,
                                         std::chrono::milliseconds snapshotLoadWait, QObject* parent)
    : QObject(parent), windows_(std::move(windows)), options_(std::move(options)),
      snapshotLoadWait_(snapshotLoadWait) {}

ContactsAppDelegate::~ContactsAppDelegate() {
    // The launch task is cancelled before the snapshot runtime goes. The task reaches the runtime
    // only through a QPointer, which turns null once the runtime is reset.
    if (launchTask_)
        launchTask_->cancel();
    if (!snapshot_)
        return;
    snapshot_.reset();
    // The fixture answered what it still owed as it went; the tasks awaiting those answers resume
    // on the next turns and end there, rather than being left unfinished when the process exits.
    if (QCoreApplication::instance())
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::sendPostedEvents();
}

void ContactsAppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    assertMainThread();
    if (runtime_ || snapshot_)
        return;
    const std::optional<SnapshotScenario> scenario = parseSnapshotScenario(arguments);
    if (!scenario) {
        runtime_ = std::make_unique<LiveRuntime>(Platform::UserDefaults::standard(), windows_, options_);
        runtime_->start();
        return;
    }
    snapshot_ = std::make_unique<SnapshotRuntime>(snapshotLoadWait_);
    // The task gets a QPointer to the runtime rather than ownership, so it sees null if the
    // delegate has already dropped the runtime.
    launchTask_ = startTask(&ContactsAppDelegate::launch, QPointer(snapshot_.get()), *scenario, arguments);
}

QCoro::Task<> ContactsAppDelegate::launch(CancellationToken token, QPointer<SnapshotRuntime> snapshot,
                                          SnapshotScenario scenario, QStringList arguments) {
    // Returns without starting when the runtime is gone or the launch was cancelled before the
    // task first ran.
    if (!snapshot || token.isCancelled())
        co_return;
    // The same token is passed on into start.
    auto started = snapshot->start(scenario, std::move(arguments), token);
    co_await started;
}

void ContactsAppDelegate::applicationWillTerminate() {
    assertMainThread();
    if (launchTask_)
        launchTask_->cancel();
    // Only the live runtime is stopped here; the snapshot runtime is torn down by the destructor.
    if (runtime_)
        runtime_->stop();
}

void ContactsAppDelegate::secondStart(const Platform::WindowSystem::Activation& activation) {
    assertMainThread();
    // A second start that arrives in a snapshot run, or before launch, is ignored.
    if (runtime_)
        runtime_->secondStart(activation);
}

void ContactsAppDelegate::settingsCommand() {
    assertMainThread();
    if (runtime_)
        runtime_->openPreferences();
}

} // namespace Dialcove
