/*
 * Runs the contacts panel: it builds the recents, session, navigation, actions and search parts
 * over shared settings and services, and drives the phases closed, permission, loading, list,
 * detail and failure. A load is started by open, by an address-book change or by a permission
 * change. It runs as a coroutine that checks after every wait that the panel still exists, that
 * the load is still the current one and that access is still allowed. It then runs the first
 * search and may reopen the contact that was open before. Every change that can alter the menu
 * status comes through followMenuStatus, which emits only on a real difference.
 */
#include "Dialcove/Services/ContactsPanel.hpp"

#include "Dialcove/Async/MainThread.hpp"
#include "Dialcove/Async/PropertyUpdate.hpp"
#include "Dialcove/Services/DialcoveLogging.hpp"
#include "Dialcove/Services/FailureText.hpp"
#include "DialcoveCore/ShortcutRegistration.hpp"

#include <QLoggingCategory>
#include <chrono>
#include <qcoro/qcorofuture.h>

using DialcoveCore::Contact;
using DialcoveCore::ContactID;
using DialcoveCore::NavigationState;

namespace Dialcove {

// The hooks are set only after construction, because each one reaches into a member of the
// finished panel: an access check refreshes, a move cancels the running action, opening a contact
// cancels the search, and a finished action closes the panel.
std::unique_ptr<ContactsPanel>
makePanel(std::shared_ptr<ContactSettings> settings, std::shared_ptr<ContactSessionService> worker,
          std::shared_ptr<ContactPermissionService> permission, std::shared_ptr<ContactOutputService> output,
          std::shared_ptr<ContactRecentStorage> recentStorage, ContactActions::Sleep sleep) {
    std::unique_ptr<ContactsPanel> panel(new ContactsPanel(std::move(settings), std::move(worker),
                                                           std::move(permission), std::move(output),
                                                           std::move(recentStorage), std::move(sleep)));
    panel->session_->onAccessCheck = weakHook(panel.get(), &ContactsPanel::refresh);
    panel->navigation_->onMove = weakHook(panel->actions_.get(), &ContactActions::cancel);
    panel->navigation_->onOpen = weakHook(panel->search_.get(), &ContactSearch::cancelTask);
    panel->actions_->onFinished = weakHook(panel.get(), &ContactsPanel::close);
    return panel;
}

// Each member is built from references to the ones before it (navigation needs the session,
// actions need navigation, search needs actions), so this order must hold.
ContactsPanel::ContactsPanel(std::shared_ptr<ContactSettings> settings,
                             std::shared_ptr<ContactSessionService> worker,
                             std::shared_ptr<ContactPermissionService> permission,
                             std::shared_ptr<ContactOutputService> output,
                             std::shared_ptr<ContactRecentStorage> recentStorage, ContactActions::Sleep sleep)
    : settings_(std::move(settings)), recents_(std::make_unique<ContactRecents>(std::move(recentStorage))),
      session_(std::make_unique<ContactSession>(std::move(worker), std::move(permission))),
      navigation_(std::make_unique<ContactNavigation>(*session_, *settings_, *recents_)),
      actions_(std::make_unique<ContactActions>(*session_, *navigation_, *settings_, std::move(output),
                                                *recents_, std::move(sleep))),
      search_(std::make_unique<ContactSearch>(*session_, *navigation_, *actions_, *recents_)),
      keyboard_(std::make_unique<PanelKeyboard>()), routes_(std::make_unique<DesktopRoutes>()) {
    assertMainThread();
    // Seeded here so that the first followMenuStatus emits only when the status really differs
    // from the one at construction.
    lastMenuStatus_ = menuStatus();
    connect(settings_.get(), &ContactSettings::valuesChanged, this, &ContactsPanel::followMenuStatus);
    connect(session_.get(), &ContactSession::authorizationChanged, this, &ContactsPanel::followMenuStatus);
    connect(keyboard_.get(), &PanelKeyboard::shortcutConflictChanged, this, &ContactsPanel::followMenuStatus);
    connect(actions_.get(), &ContactActions::copiedChanged, this, &ContactsPanel::followMenuStatus);
}

void ContactsPanel::followMenuStatus() {
    const DialcoveCore::MenuStatus status = menuStatus();
    if (status == lastMenuStatus_)
        return;
    lastMenuStatus_ = status;
    emit menuStatusChanged();
}

ContactsPanel::~ContactsPanel() {
    // A load still reading the address book stops at its next contact; nothing waits for the rest.
    if (loadTask_)
        loadTask_->cancel();
    if (permissionTask_)
        permissionTask_->cancel();
    search_->cancelTask();
    actions_->cancel();
}

void ContactsPanel::setLoadTask(std::optional<TaskHandle> task) {
    updateProperty(loadTask_, std::move(task), [this] { emit loadTaskChanged(); });
}

void ContactsPanel::setPermissionTask(std::optional<TaskHandle> task) {
    updateProperty(permissionTask_, std::move(task), [this] { emit permissionTaskChanged(); });
}

bool ContactsPanel::accessAllowed() const {
    return session_->permission()->status() == ContactPermission::allowed;
}

// Cancelling stops the running action, and clearing its task and the external failure leaves no
// stale handle or note behind.
void ContactsPanel::dropAction() {
    actions_->cancel();
    actions_->clearTask();
    actions_->setExternalFailure(false);
}

// Leaves the phase and the navigation state as they are, since navigation reset keeps the state;
// load relies on this to restore the selection.
void ContactsPanel::stopWork() {
    assertMainThread();
    changeCheck_.cancel();
    session_->reset();
    if (loadTask_)
        loadTask_->cancel();
    search_->cancelTask();
    dropAction();
    if (permissionTask_)
        permissionTask_->cancel();
    navigation_->reset();
}

void ContactsPanel::open() {
    assertMainThread();
    // Open only from closed, so a second open while shown does not restart the load.
    if (session_->phase() != PanelPhase::closed)
        return;
    search_->cancelTask();
    search_->clearQuery();
    navigation_->reset();
    navigation_->setState({});
    load();
}

void ContactsPanel::load(const std::optional<ContactID>& restore) {
    assertMainThread();
    // Taken before stopWork, so the reload can reopen the detail with the same field and action
    // selected.
    const NavigationState earlier = navigation_->state();
    stopWork();
    session_->setAuthorization(session_->permission()->status());
    // A status other than allowed (unknown, denied or restricted) shows the permission phase and
    // starts no load.
    if (session_->authorization() != ContactPermission::allowed) {
        session_->setPhase(PanelPhase::permission);
        return;
    }
    auto start = session_->beginLoad();
    // When the session refuses a new load, nothing changes: the phase stays as it was.
    if (!start)
        return;
    session_->setPhase(PanelPhase::loading);
    setLoadTask(
        startTask(&ContactsPanel::runLoad, QPointer(this), LoadRun{std::move(*start), restore, earlier}));
}

QCoro::Task<> ContactsPanel::runLoad(CancellationToken token, QPointer<ContactsPanel> self, LoadRun run) {
    if (!self)
        co_return;
    const DialcoveCore::SessionID& session = run.start.session;
    // Kept by the frame: the worker is asked again after each wait.
    const std::shared_ptr<ContactSessionService> worker = self->session_->worker();

    auto loading = worker->load(session, token);
    std::exception_ptr failure;
    try {
        co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    // The panel may have been destroyed during the wait, so every member access after an await is
    // guarded by this check.
    if (!self)
        co_return;
    if (failure) {
        self->loadFailed(token, run.start, failureText(failure));
        co_return;
    }
    // A newer load, or a cancelled token, makes this result stale: it is dropped without touching
    // the phase.
    if (!self->session_->isCurrentLoad(session, token))
        co_return;
    // Access was revoked while reading; refresh moves the panel to the permission phase.
    if (!self->accessAllowed()) {
        self->refresh();
        co_return;
    }
    // The ticket ties this result to the load that began it; false means another load has taken
    // over.
    if (!self->session_->finishLoad(run.start.ticket, true))
        co_return;
    self->session_->setPhase(PanelPhase::list);

    // The first search takes the search's own road. The query may have been typed while the load ran.
    const ContactSearch::Run first{session, self->search_->query(), self->session_->revision(), std::nullopt,
                                   self->navigation_->state().selectedContactID};
    const ContactSearch::Outcome outcome =
        co_await ContactSearch::answer(token, QPointer(self->search_.get()), first);
    if (!self)
        co_return;
    if (outcome.kind == ContactSearch::Outcome::Kind::failed) {
        self->loadFailed(token, run.start, outcome.failure); // a failed first search is a failed load
        co_return;
    }
    // Only a search that was shown, with a contact to restore, goes on to the look-up.
    if (outcome.kind != ContactSearch::Outcome::Kind::shown || !run.restore)
        co_return;

    auto lookingUp = worker->contact(session, *run.restore, token);
    std::optional<Contact> contact;
    try {
        contact = co_await lookingUp;
    } catch (...) {
        // The worker gives none rather than fail; a cancelled call may still end here.
    }
    // The revision check drops the restore when the user typed a new query during the look-up, so
    // the detail never covers a newer list.
    if (!self || !self->session_->isCurrentQuery(session, first.revision, std::nullopt, token))
        co_return;
    if (!self->accessAllowed()) {
        self->refresh();
        co_return;
    }
    if (contact)
        self->navigation_->showContact(*contact, run.earlier);
}

// Reports a failure only for the current load, and only while access is allowed. Otherwise it
// defers to refresh, so a revoked permission never shows up as a read error.
void ContactsPanel::loadFailed(const CancellationToken& token, const ContactSession::LoadStart& start,
                               const QString& error) {
    if (!session_->isCurrentLoad(start.session, token))
        return;
    if (!accessAllowed()) {
        refresh();
        return;
    }
    qCWarning(lcPanel) << "reading the contacts failed:" << error;
    session_->finishLoad(start.ticket, false);
    navigation_->reset();
    session_->setPhase(PanelPhase::failure);
}

// While closed, only the authorization is refreshed. Gaining access leaves the permission phase by
// loading, and losing it stops all work.
void ContactsPanel::refresh() {
    assertMainThread();
    session_->refreshAuthorization();
    if (session_->phase() == PanelPhase::closed)
        return;
    if (session_->authorization() == ContactPermission::allowed) {
        if (session_->phase() == PanelPhase::permission)
            load();
        return;
    }
    stopWork();
    session_->setPhase(PanelPhase::permission);
}

void ContactsPanel::contactsDidChange() {
    assertMainThread();
    if (session_->phase() == PanelPhase::closed) {
        refresh();
        return;
    }
    const PanelPhase phase = session_->phase();
    // Counts as loaded only when a session is listed or in detail and no load or change check is
    // still running. Otherwise a reload starts at once.
    const bool loaded = (phase == PanelPhase::list || phase == PanelPhase::detail) && session_->id() &&
                        !(loadTask_ && !loadTask_->isFinished());
    if (loaded) {
        changeCheck_.cancel();
        changeCheck_ = CancellationToken();
        QFuture<bool> current = session_->worker()->isCurrent(*session_->id(), changeCheck_);
        // A check that is not yet answered runs as the load task, so waitUntilIdle waits for it
        // and a further change during it reloads directly.
        if (!current.isFinished()) {
            setLoadTask(startTask(&ContactsPanel::runChangeCheck, QPointer(this), *session_->id(),
                                  std::move(current)));
            return;
        }
        // Example: the default isCurrent answers a ready false, so any change reloads, reopening
        // the contact that was open.
        if (current.resultCount() > 0 && current.result())
            return;
    }
    const auto& open = navigation_->contact();
    load(open ? std::optional(open->id()) : std::nullopt);
}

QCoro::Task<> ContactsPanel::runChangeCheck(CancellationToken token, QPointer<ContactsPanel> self,
                                            DialcoveCore::SessionID session, QFuture<bool> current) {
    bool same = false;
    try {
        // A failed check leaves same false, so the contacts are read again.
        same = co_await current;
    } catch (...) {
        // Not told: read again.
    }
    // A session that ended or changed while the check ran makes the answer meaningless.
    if (!self || token.isCancelled() || self->session_->id() != session)
        co_return;
    if (same)
        co_return;
    const auto& open = self->navigation_->contact();
    self->load(open ? std::optional(open->id()) : std::nullopt);
}

void ContactsPanel::close() {
    assertMainThread();
    changeCheck_.cancel();
    session_->reset();
    session_->setPhase(PanelPhase::closed);
    if (loadTask_)
        loadTask_->cancel();
    if (permissionTask_)
        permissionTask_->cancel();
    // Unlike stopWork, the task handles are cleared too, so waitUntilIdle finds nothing left from
    // the closed panel.
    setLoadTask(std::nullopt);
    setPermissionTask(std::nullopt);
    search_->cancelTask();
    search_->clearQuery();
    dropAction();
    navigation_->reset();
    navigation_->setState({});
    keyboard_->reset();
    // Runs last, once every task is cancelled and all state is emptied.
    onClose();
}

void ContactsPanel::goBack() {
    assertMainThread();
    // Escape first ends shortcut recording and does nothing more.
    if (keyboard_->recordingShortcut()) {
        keyboard_->setRecordingShortcut(false);
        return;
    }
    if (session_->phase() != PanelPhase::detail) {
        close();
        return;
    }
    actions_->cancel();
    actions_->setExternalFailure(false);
    navigation_->backToList();
    // Reruns the current query so that the list shows fresh results again.
    search_->update(search_->query());
}

void ContactsPanel::requestPermission() {
    assertMainThread();
    switch (session_->authorization()) {
    case ContactPermission::denied:
        // A denied permission can only be changed in the system settings; when they cannot be
        // opened, the action reports an external failure.
        actions_->setExternalFailure(!session_->permission()->openSettings());
        break;
    case ContactPermission::unknown:
        if (permissionTask_)
            permissionTask_->cancel();
        // A request already running is cancelled, so at most one request task refreshes
        // afterwards.
        setPermissionTask(startTask(&ContactsPanel::runPermissionRequest, QPointer(this)));
        break;
    case ContactPermission::restricted:
    case ContactPermission::allowed:
        break;
    }
}

QCoro::Task<> ContactsPanel::runPermissionRequest(CancellationToken token, QPointer<ContactsPanel> self) {
    if (!self)
        co_return;
    auto asking = self->session_->permission()->request();
    try {
        co_await asking;
    } catch (...) {
        // The refresh below shows whatever the status now is.
    }
    // Refreshes whatever the answer, or its failure, was, unless the panel closed or a newer
    // request replaced this one.
    if (self && !token.isCancelled())
        self->refresh();
}

DialcoveCore::MenuStatus ContactsPanel::menuStatus() const {
    assertMainThread();
    using DialcoveCore::ShortcutRegistration;
    const auto now = std::chrono::steady_clock::now();
    const bool enabled = settings_->values().enabled;
    // A conflict outranks the enabled setting. Example: enabled with a conflict gives conflict,
    // and disabled without a conflict gives disabled.
    const ShortcutRegistration registration = keyboard_->shortcutConflict() ? ShortcutRegistration::conflict
                                              : enabled                     ? ShortcutRegistration::registered
                                                                            : ShortcutRegistration::disabled;
    // A copy shows as lasting one second from now, the same instant that is passed as the present.
    const auto copiedUntil = actions_->copied() ? std::optional(now + std::chrono::seconds(1)) : std::nullopt;
    return DialcoveCore::deriveMenuStatus(enabled, session_->authorization() == ContactPermission::allowed,
                                          registration, copiedUntil, now);
}

QCoro::Task<> ContactsPanel::waitUntilIdle() {
    return waitUntilIdleOf(QPointer(this));
}

// The order is load, search, action, then permission. Each handle is read only after the wait
// before it, so a task started meanwhile is included.
QCoro::Task<> ContactsPanel::waitUntilIdleOf(QPointer<ContactsPanel> self) {
    // Each task is read only once the one before it has finished: a search or an action started
    // while the load ran is waited for too.
    if (self && self->loadTask_) {
        auto done = self->loadTask_->completion();
        co_await done;
    }
    if (self && self->search_->task()) {
        auto done = self->search_->task()->completion();
        co_await done;
    }
    if (self && self->actions_->task()) {
        auto done = self->actions_->task()->completion();
        co_await done;
    }
    if (self && self->permissionTask_) {
        auto done = self->permissionTask_->completion();
        co_await done;
    }
}

} // namespace Dialcove
