/*
 * Keeps one global shortcut through the desktop portal over D-Bus without ever blocking. The
 * constructor watches the portal's owner and its Activated and ShortcutsChanged signals, then
 * registerApplication() leads to createSession(), whose Response makes response() call bind().
 * Each step goes through request(), which listens for the Response on the request path before
 * sending, and response() acts on the step_ it finds there. answerTimer_ bounds registration and
 * session creation, not binding. An error, a timeout, a closed session or a vanished portal ends
 * in fail(), which is final: nothing clears failed_, and every handler then ignores the portal.
 */
#include "Platform/Desktop/GlobalShortcutsPortal.hpp"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QLoggingCategory>
#include <QStringList>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcPortal, "works.murvel.dialcove.hotkey")

constexpr const char* requestInterface = "org.freedesktop.portal.Request";
constexpr const char* sessionInterface = "org.freedesktop.portal.Session";

// Session handles may come as object paths or as plain strings; this gives the path text of
// either.
QString pathText(const QVariant& value) {
    return value.canConvert<QDBusObjectPath>() && value.userType() == qMetaTypeId<QDBusObjectPath>()
               ? value.value<QDBusObjectPath>().path()
               : value.toString();
}

// A nested a{sv} reaches Qt as a QDBusArgument that has not been demarshalled yet; anything else
// is read as a map directly.
QVariantMap mapOf(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

} // namespace

// Written as a structure of a string and an a{sv}, one element of the portal's a(sa{sv}) list;
// operator>> below must read the fields in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

GlobalShortcutsPortal::GlobalShortcutsPortal(QDBusConnection bus, QString appId, const KeyTranslation& translation,
                                             TriggerNaming naming, std::chrono::milliseconds answerBound,
                                             QObject* parent)
    : HotKeyRegistrar(parent), bus_(std::move(bus)), appId_(std::move(appId)), translation_(translation),
      naming_(std::move(naming)) {
    // These must be registered before any call marshals, or any reply demarshals, a shortcut list.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    answerTimer_.setSingleShot(true);
    answerTimer_.setInterval(answerBound);
    // The timer bounds whichever step is pending; once it fires, fail() makes any later answer
    // harmless.
    connect(&answerTimer_, &QTimer::timeout, this, [this] { fail("the portal did not answer in time"); });
    // Without a bus the registrar is failed from the start, so holder() reports nobody and nothing
    // is watched.
    if (!bus_.isConnected()) {
        failed_ = true;
        qCInfo(lcPortal) << "no session bus: no global shortcuts portal";
        return;
    }
    // An empty new owner means the portal left the bus; see portalOwnerChanged().
    auto* owner = new QDBusServiceWatcher(QLatin1String(service), bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, &GlobalShortcutsPortal::portalOwnerChanged);
    // These listen for the portal's signals for every session; activated() and shortcutsChanged()
    // keep only those for session_.
    bus_.connect(QLatin1String(service), QLatin1String(path), QLatin1String(interface), QStringLiteral("Activated"),
                 this, SLOT(activated(QDBusMessage)));
    bus_.connect(QLatin1String(service), QLatin1String(path), QLatin1String(interface),
                 QStringLiteral("ShortcutsChanged"), this, SLOT(shortcutsChanged(QDBusMessage)));
    registerApplication();
}

GlobalShortcutsPortal::~GlobalShortcutsPortal() {
    // The desktop lets the shortcut go with the session.
    if (!session_.isEmpty() && !failed_)
        bus_.asyncCall(QDBusMessage::createMethodCall(QLatin1String(service), session_, QLatin1String(sessionInterface),
                                                      QStringLiteral("Close")));
}

// Modifiers come out in the fixed order CTRL, ALT, SHIFT, LOGO, with the key last: control and
// shift with key name "k" give "CTRL+SHIFT+k". An empty key name gives an empty trigger, whatever
// the modifiers.
QString GlobalShortcutsPortal::preferredTrigger(DialcoveCore::ShortcutModifiers modifiers, const QString& keyName) {
    if (keyName.isEmpty())
        return {};
    using DialcoveCore::ShortcutModifiers;
    QStringList parts;
    for (const auto& [modifier, name] : {std::pair{ShortcutModifiers::control, "CTRL"},
                                         std::pair{ShortcutModifiers::option, "ALT"},
                                         std::pair{ShortcutModifiers::shift, "SHIFT"},
                                         std::pair{ShortcutModifiers::command, "LOGO"}})
        if (modifiers.contains(modifier))
            parts << QLatin1String(name);
    parts << keyName;
    return parts.join(u'+');
}

DialcoveCore::ShortcutRegistration GlobalShortcutsPortal::registerShortcut(std::uint32_t keyCode,
                                                                          DialcoveCore::ShortcutModifiers modifiers,
                                                                          bool enabled) {
    // Set before the early return so that activated() drops presses while disabled; nothing is
    // sent to the portal here.
    enabled_ = enabled;
    if (!enabled)
        return DialcoveCore::ShortcutRegistration::disabled;
    // The trigger the desktop is asked for when the shortcut is bound; once bound the desktop's (and
    // the user's) choice stands.
    wantedTrigger_ = naming_ ? naming_(keyCode, modifiers) : QString();
    return DialcoveCore::ShortcutRegistration::registered;
}

// Only stops presses from being reported; the session stays open until the destructor closes it.
void GlobalShortcutsPortal::unregisterShortcut() {
    enabled_ = false;
}

void GlobalShortcutsPortal::registerApplication() {
    // Without an app id there is nothing to register, so the session is asked for at once.
    if (appId_.isEmpty()) {
        createSession();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                                       QLatin1String(registryInterface), QStringLiteral("Register"));
    call << appId_ << QVariantMap();
    answerTimer_.start();
    // -1 leaves QtDBus its default timeout; answerTimer_ is what bounds this wait.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, -1), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<> reply = *finished;
        finished->deleteLater();
        // The answer came after answerTimer_ had already failed the registrar, so no session is
        // asked for.
        if (failed_)
            return;
        answerTimer_.stop();
        // A portal without the registry (older ones), or one that knows this connection already,
        // may still make the session.
        if (reply.isError())
            qCInfo(lcPortal) << "the portal did not register the app id:" << reply.error().name()
                             << reply.error().message();
        else
            qCInfo(lcPortal) << "registered with the portal as" << appId_;
        createSession();
    });
}

void GlobalShortcutsPortal::createSession() {
    // Every request gets a new token, so each Response path is distinct: the first session request
    // uses "dialcove1", and the bind after it uses "dialcove2".
    const QString token = QStringLiteral("dialcove%1").arg(++tokens_);
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), QStringLiteral("dialcove")}};
    request("CreateSession", {options}, token, Step::creatingSession);
}

void GlobalShortcutsPortal::bind() {
    // The one shortcut carries the wanted trigger only when the naming gave one; otherwise no
    // trigger is proposed.
    QVariantMap properties{{QStringLiteral("description"), QStringLiteral("Search contacts")}};
    if (!wantedTrigger_.isEmpty())
        properties.insert(QStringLiteral("preferred_trigger"), wantedTrigger_);
    const PortalShortcuts shortcuts{{QLatin1String(shortcutId), properties}};
    const QString token = QStringLiteral("dialcove%1").arg(++tokens_);
    // Arguments go in the portal's order: the session's object path, the shortcut list, an empty
    // parent window identifier, and the options with the handle token.
    request("BindShortcuts",
            {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString(),
             QVariantMap{{QStringLiteral("handle_token"), token}}},
            token, Step::binding);
}

void GlobalShortcutsPortal::request(const char* method, QList<QVariant> arguments, const QString& token, Step step) {
    // The Response may come before the call's own answer: listen on the path the portal will use.
    QString sender = bus_.baseService().mid(1);
    sender.replace(u'.', u'_');
    requestPath_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    bus_.connect(QLatin1String(service), requestPath_, QLatin1String(requestInterface), QStringLiteral("Response"),
                 this, SLOT(response(QDBusMessage)));
    // Set before sending so that a Response arriving early finds the right step.
    step_ = step;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path), QLatin1String(interface),
                                       QLatin1String(method));
    call.setArguments(arguments);
    // Binding may wait on the user; a session the portal must make at once.
    if (step == Step::creatingSession)
        answerTimer_.start();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, -1), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, step](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        finished->deleteLater();
        // A failed call fails even a bind, since no Response will follow it.
        if (reply.isError()) {
            qCInfo(lcPortal) << "global shortcuts portal:" << reply.error().name() << reply.error().message();
            fail(step == Step::creatingSession ? "no global shortcuts portal" : "the portal refused the shortcut");
            return;
        }
        // An older portal names a request path of its own.
        const QString handle = reply.value().path();
        // Only while this request is still the pending one: if its Response already came, step_
        // was reset and the path cleared, and a newer request's path is left alone.
        if (step_ == step && handle != requestPath_ && !handle.isEmpty()) {
            bus_.disconnect(QLatin1String(service), requestPath_, QLatin1String(requestInterface),
                            QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
            requestPath_ = handle;
            bus_.connect(QLatin1String(service), requestPath_, QLatin1String(requestInterface),
                         QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
        }
    });
}

void GlobalShortcutsPortal::response(const QDBusMessage& message) {
    // Responses on another path, responses after failure, and responses without both the code and
    // the results map are ignored.
    if (message.path() != requestPath_ || failed_ || message.arguments().size() < 2)
        return;
    // One Response per request: the listener stops and the path is cleared, so a repeat is dropped
    // by the check above.
    bus_.disconnect(QLatin1String(service), requestPath_, QLatin1String(requestInterface),
                    QStringLiteral("Response"), this, SLOT(response(QDBusMessage)));
    requestPath_.clear();
    answerTimer_.stop();
    // Resetting step_ to none also tells a late call answer in request() not to move the listener.
    const Step step = std::exchange(step_, Step::none);
    const uint code = message.arguments().at(0).toUInt();
    const QVariantMap results = mapOf(message.arguments().at(1));
    if (step == Step::creatingSession) {
        session_ = pathText(results.value(QStringLiteral("session_handle")));
        // Code 0 means success; any other code, or a success without a session handle, fails the
        // registrar.
        if (code != 0 || session_.isEmpty()) {
            fail("the portal made no session");
            return;
        }
        // A Closed signal on the session's path reaches sessionClosed(), which fails the
        // registrar.
        bus_.connect(QLatin1String(service), session_, QLatin1String(sessionInterface), QStringLiteral("Closed"),
                     this, SLOT(sessionClosed(QDBusMessage)));
        qCInfo(lcPortal) << "global shortcuts portal session" << session_;
        bind();
        return;
    }
    if (step == Step::binding) {
        // Cancelled by the user: bound to no trigger, which the desktop's settings can still set.
        if (code == 0)
            takeShortcuts(results.value(QStringLiteral("shortcuts")));
        qCInfo(lcPortal) << "global shortcut bound" << (trigger_.isEmpty() ? QStringLiteral("without a trigger") : trigger_);
    }
}

// The list is a QDBusArgument when it comes straight off the wire; a value that already holds
// PortalShortcuts is taken as it is.
void GlobalShortcutsPortal::takeShortcuts(const QVariant& value) {
    PortalShortcuts shortcuts;
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        value.value<QDBusArgument>() >> shortcuts;
    else
        shortcuts = value.value<PortalShortcuts>();
    QString trigger;
    // The last entry with this shortcut's id gives the trigger; with no such entry, the trigger
    // becomes empty.
    for (const PortalShortcut& shortcut : shortcuts)
        if (shortcut.id == QLatin1String(shortcutId))
            trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    // holderChanged() is emitted only when the trigger text actually changed.
    if (trigger == trigger_)
        return;
    trigger_ = trigger;
    emit holderChanged();
}

void GlobalShortcutsPortal::activated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The first two arguments are the session handle and the shortcut id; a press counts only
    // while enabled and not failed, and only for this session and this id.
    if (failed_ || !enabled_ || arguments.size() < 2 || session_.isEmpty() || pathText(arguments.at(0)) != session_ ||
        arguments.at(1).toString() != QLatin1String(shortcutId))
        return;
    emit pressed();
}

void GlobalShortcutsPortal::shortcutsChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The second argument is the new shortcut list, taken only for this session.
    if (!failed_ && arguments.size() >= 2 && !session_.isEmpty() && pathText(arguments.at(0)) == session_)
        takeShortcuts(arguments.at(1));
}

void GlobalShortcutsPortal::sessionClosed(const QDBusMessage&) {
    fail("the portal closed the session");
}

void GlobalShortcutsPortal::portalOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    if (newOwner.isEmpty())
        fail("the portal left the bus");
}

// Runs once: later calls return at once, so holderChanged() is emitted a single time and holder()
// stays nobody.
void GlobalShortcutsPortal::fail(const char* why) {
    if (failed_)
        return;
    failed_ = true;
    answerTimer_.stop();
    step_ = Step::none;
    // Cleared so that trigger() reports no trigger once the portal is gone.
    trigger_.clear();
    qCInfo(lcPortal) << "no global shortcut from the portal:" << why;
    emit holderChanged();
}

} // namespace Platform
