/*
 * Acts as a Qt translator that rewords a small set of English interface texts for Linux, looked up
 * by source text alone. reading() tries four sources in order: a fixed substitution table, the
 * update steps for the installation kind, the desktop-specific shortcut texts, and last the access
 * texts, whose wording depends on an address book snapshot. That snapshot, the chosen desktop and
 * the last access readings share one mutex-guarded state. Setting the desktop or the address book
 * posts a LanguageChange to every top-level window so widgets read their texts again. For the
 * address book this happens only when a reading actually changed.
 */
#include "Dialcove/Shell/LinuxStrings.hpp"

#include "Platform/Installation/AppInstallation.hpp"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <mutex>
#include <utility>

namespace Dialcove {

namespace {

using Platform::AddressBook;
using Platform::AddressBookSettings;

// English text as the app writes it -> what a Linux desktop calls the same thing.
const QHash<QString, QString>& table() {
    // Built once on first use. A text not in the table gives an empty string from value(), which
    // reading() treats as no row.
    static const QHash<QString, QString> rows{
        {QStringLiteral("Open System Settings"), QStringLiteral("Open Contacts Access")},
        {QStringLiteral("Another app already uses this one. The menu icon still opens the search."),
         QStringLiteral("Another app already uses this one. The tray icon still opens the search.")},
        // The card's link opens the contact's vCard file with the desktop's handler.
        {QStringLiteral("Edit in Contacts"), QStringLiteral("Open vCard File")},
        // A Linux keyboard has no option or command key printed on it.
        {QStringLiteral("\u2303"), QStringLiteral("Ctrl")},
        {QStringLiteral("\u2325"), QStringLiteral("Alt")},
        {QStringLiteral("\u21E7"), QStringLiteral("Shift")},
        {QStringLiteral("\u2318"), QStringLiteral("Super")},
        {QStringLiteral("iCloud is unavailable. Your settings stay on this Mac."),
         QStringLiteral(
             "No sync folder is set or it cannot be reached. Your settings stay on this computer.")},
        // The key a PC keyboard prints as Backspace restores the default; say it by that name.
        {QStringLiteral("Type the new shortcut \u00B7 Esc cancels \u00B7 \u232B restores the default"),
         QStringLiteral("Type the new shortcut \u00B7 Esc cancels \u00B7 Backspace restores the default")},
        {QStringLiteral("Change it in the menu bar panel."),
         QStringLiteral("Change it in the search panel.")},
    };
    return rows;
}

// The update card's steps, which follow how this copy was put on the machine.
const char* const updateSteps =
    "Download it, quit the app and drag the new copy to Applications. Your settings stay.";

// Each installation kind has its own steps; the final return is reached only for a value outside
// the enum.
QString updateReading(LinuxStrings::Installation installation) {
    switch (installation) {
    case LinuxStrings::Installation::buildFolder:
        return QStringLiteral("Download it, quit Dialcove, unpack the new copy and start it there with make "
                              "run. Your settings stay.");
    case LinuxStrings::Installation::installed:
        return QStringLiteral("Download it, unpack it and run make install in it, then quit Dialcove and "
                              "start it again. Your settings stay.");
    case LinuxStrings::Installation::package:
        return QStringLiteral("Download it, unpack it, build its package with make package and install "
                              "that, then quit Dialcove and start it again. Your settings stay.");
    }
    return {};
}

std::optional<LinuxStrings::Installation>& forcedInstallation() {
    // Holds the value from setInstallation; empty means the kind is detected from the running
    // program.
    static std::optional<LinuxStrings::Installation> forced;
    return forced;
}

// The texts that say how to open Dialcove, in the words of each desktop whose words are known.
std::optional<QString> desktopReading(const QString& source, Platform::SessionDesktop desktop) {
    using Platform::SessionDesktop;
    // A null column means that desktop has no wording of its own and gets an empty reading, which
    // shows the English text as written.
    struct Row {
        const char* source;
        const char* gnome;
        const char* kde;
        const char* sway;
    };
    static const Row rows[] = {
        {"Open it with a shortcut that runs dialcove", "Open it with a custom shortcut that runs dialcove",
         "Open it with a global shortcut that runs dialcove", "Open it with a sway binding that runs dialcove"},
        {"All set! Open the search with a shortcut that runs dialcove.",
         "All set! Open the search with a custom shortcut that runs dialcove.",
         "All set! Open the search with a global shortcut that runs dialcove.",
         "All set! Open the search with a sway binding that runs dialcove."},
        {"This desktop sets global shortcuts in its own keyboard settings. Add one there that runs "
         "\u201Cdialcove\u201D.",
         "GNOME sets global shortcuts in its own settings: add a custom shortcut that runs \u201Cdialcove\u201D "
         "in Settings \u203A Keyboard \u203A Keyboard Shortcuts \u203A Custom Shortcuts.",
         "Plasma sets global shortcuts in its own settings: add one that runs \u201Cdialcove\u201D in System "
         "Settings \u203A Shortcuts.",
         "sway sets global shortcuts in its config: add \u201Cbindsym Ctrl+Alt+k exec dialcove\u201D to "
         "~/.config/sway/config, with the keys you like."},
        {"With no tray icon here, open Dialcove with a shortcut in your desktop\u2019s keyboard settings that "
         "runs \u201Cdialcove\u201D.",
         "With no tray icon here, open Dialcove with a custom shortcut that runs \u201Cdialcove\u201D: Settings "
         "\u203A Keyboard \u203A Keyboard Shortcuts \u203A Custom Shortcuts.",
         "With no tray icon here, open Dialcove with a shortcut that runs \u201Cdialcove\u201D: System Settings "
         "\u203A Shortcuts.",
         "With no tray icon here, open Dialcove with a sway binding: add \u201Cbindsym Ctrl+Alt+k exec "
         "dialcove\u201D to ~/.config/sway/config."},
        {"No key is set for it yet. Choose one in your desktop\u2019s keyboard settings.", nullptr,
         "No key is set for it yet. Choose one in System Settings \u203A Shortcuts.", nullptr},
        {"Change it in your desktop\u2019s keyboard settings.", nullptr,
         "Change it in System Settings \u203A Shortcuts.", nullptr},
    };
    // Rows are compared by their full text. A matched row ends the search even when its column is
    // empty, and the other desktop always gets an empty reading. A text matching no row returns
    // nullopt, so reading() goes on to the access texts.
    for (const Row& row : rows) {
        if (source != QString::fromUtf8(row.source))
            continue;
        const char* reading = nullptr;
        switch (desktop) {
        case SessionDesktop::gnome:
            reading = row.gnome;
            break;
        case SessionDesktop::kde:
            reading = row.kde;
            break;
        case SessionDesktop::sway:
            reading = row.sway;
            break;
        case SessionDesktop::other:
            break;
        }
        return reading == nullptr ? QString() : QString::fromUtf8(reading);
    }
    return std::nullopt;
}

// The access texts whose reading follows the address book.
const char* const turnedOffTitle = "Contacts access is turned off";
const char* const turnedOffMessage = "Allow Dialcove to access Contacts in System Settings.";
const char* const privacyPath = "System Settings \u203A Privacy & Security \u203A Contacts";
const char* const restrictedMessage =
    "Restrictions on this Mac prevent Contacts access. Check with the person who manages this Mac.";
const char* const readOnlyPromise = "Dialcove only reads: it never creates, changes or deletes a contact.";

// What those readings say, read from the address book at one moment.
struct Facts {
    // readable is also the value when nothing says otherwise: no book, no consent, a forced
    // folder, or access that is not denied.
    enum class Folder { readable, missing, unreadable };

    // The folder's path as the user knows it, under ~ when it is in the home folder.
    QString folder;
    // How the folder stands while access was given and the environment forces no folder.
    Folder state = Folder::readable;
    // The answer in effect was not saved; what the dialogs say about it.
    QString heldForRun;
};

// Only whole path components are shortened. With home /home/u, /home/u/cards becomes ~/cards, but
// /home/uv stays as it is, because the prefix check adds the slash.
QString shortPath(const QString& path) {
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// One state is shared by all callers: the address book copy, the desktop and the access readings
// last computed. Every access takes the mutex.
struct State {
    std::mutex mutex;
    std::optional<AddressBook> book;
    Platform::SessionDesktop desktop = Platform::SessionDesktop::other;
    std::optional<QStringList> lastReadings;
};

State& state() {
    static State shared;
    return shared;
}

// Without a book the defaults stand: an empty folder, readable, and nothing held. The folder
// counts as gone only when consent was given, no folder is forced and the book reports access
// denied. Then whether the path exists picks missing or unreadable.
Facts factsOf(const std::optional<AddressBook>& book) {
    Facts facts;
    if (!book)
        return facts;
    const AddressBookSettings settings = book->settings();
    facts.folder = shortPath(book->folder());
    if (settings.consent() == AddressBookSettings::Consent::given && !settings.isFolderForced() &&
        book->authorization() == AddressBook::Authorization::denied)
        facts.state = QFileInfo::exists(book->folder()) ? Facts::Folder::unreadable : Facts::Folder::missing;
    if (settings.isConsentHeldForRun())
        facts.heldForRun = settings.heldForRunText();
    return facts;
}

// The held-for-run note is appended after a space; with no note the text comes back unchanged.
QString withHeldAnswer(const QString& text, const Facts& facts) {
    return facts.heldForRun.isEmpty() ? text : text + QLatin1Char(' ') + facts.heldForRun;
}

// The reading of one of the access texts; none for any other text.
std::optional<QString> accessReading(const QString& source, const Facts& facts) {
    // An empty string means an access text with no reading of its own. nullopt means the text is
    // not an access text at all. reading() depends on this difference when it probes with empty
    // facts.
    const bool folderGone = facts.state != Facts::Folder::readable;
    if (source == QLatin1String(turnedOffTitle)) {
        if (!folderGone)
            return QString();
        return facts.state == Facts::Folder::missing ? QStringLiteral("Your contacts folder is missing")
                                                     : QStringLiteral("Your contacts folder cannot be read");
    }
    if (source == QLatin1String(turnedOffMessage)) {
        if (facts.state == Facts::Folder::missing)
            return QStringLiteral("%1 does not exist. Choose another folder in the Contacts Access window.")
                .arg(facts.folder);
        if (facts.state == Facts::Folder::unreadable)
            return QStringLiteral(
                       "Dialcove may not open %1. Choose another folder in the Contacts Access window.")
                .arg(facts.folder);
        return withHeldAnswer(
            QStringLiteral("Allow Dialcove to read your contacts in the Contacts Access window."), facts);
    }
    // The path text holds a non-Latin-1 character, so it is compared after UTF-8 decoding rather
    // than as Latin-1.
    if (source == QString::fromUtf8(privacyPath))
        return folderGone ? QStringLiteral("Contacts Access \u203A Choose\u2026")
                          : QStringLiteral("Contacts Access \u203A Allow Dialcove to read these contacts");
    if (source == QLatin1String(restrictedMessage)) {
        // Only a folder forced by the environment that cannot be read restricts access here.
        const AddressBookSettings settings;
        if (!settings.isFolderForced())
            return QStringLiteral("The folder set by %1 cannot be read. Start Dialcove without it, or set "
                                  "it to a folder you can read.")
                .arg(QLatin1String(AddressBookSettings::kFolderVariable));
        return QStringLiteral("%1, set by %2, does not exist or cannot be read. Start Dialcove without %2, "
                              "or set it to a folder you can read.")
            .arg(shortPath(settings.folder()), QLatin1String(AddressBookSettings::kFolderVariable));
    }
    // The read-only promise changes only while an answer is held for the run; then the note is
    // appended to the original sentence.
    if (source == QLatin1String(readOnlyPromise))
        return facts.heldForRun.isEmpty() ? QString() : withHeldAnswer(source, facts);
    return std::nullopt;
}

// Every reading that follows the address book, to tell whether one changed.
QStringList accessReadings(const Facts& facts) {
    // Gives five entries, one per access text, in a fixed order, so two snapshots can be compared
    // with ==.
    QStringList readings;
    for (const char* source :
         {turnedOffTitle, turnedOffMessage, privacyPath, restrictedMessage, readOnlyPromise})
        readings.append(accessReading(QString::fromUtf8(source), facts).value_or(QString()));
    return readings;
}

} // namespace

// Example: "Open System Settings" is answered by the table at once. For the turned-off title with
// a readable folder, every step misses until the access step, which returns empty, so the English
// text shows.
QString LinuxStrings::reading(const char* sourceText) {
    if (sourceText == nullptr)
        return {};
    const QString source = QString::fromUtf8(sourceText);
    if (const QString row = table().value(source); !row.isEmpty())
        return row;
    if (source == QLatin1String(updateSteps))
        return updateReading(installation());
    if (const std::optional<QString> worded = desktopReading(source, desktop()))
        return *worded;
    // Only the access texts read the address book (whose own texts come through here too).
    if (!accessReading(source, Facts{}))
        return {};
    // The book is copied under the lock and queried after the lock is released, so address book
    // calls never run while the mutex is held.
    std::optional<AddressBook> book;
    {
        State& shared = state();
        const std::lock_guard lock(shared.mutex);
        book = shared.book;
    }
    return accessReading(source, factsOf(book)).value_or(QString());
}

// Context, disambiguation and count are ignored, so the same English text gets the same reading
// everywhere.
QString LinuxStrings::translate(const char*, const char* sourceText, const char*, int) const {
    return reading(sourceText);
}

// With no installation info the program counts as run from its build folder. Example: /usr/share/
// cleans to /usr/share and gives package, while /usr/local/share gives installed.
LinuxStrings::Installation LinuxStrings::installation() {
    if (const std::optional<Installation> forced = forcedInstallation())
        return *forced;
    const std::optional<Platform::AppInstallation>& installed = Platform::AppInstallation::ofRunningProgram();
    if (!installed)
        return Installation::buildFolder;
    // Only a package puts the program under /usr; make install goes to ~/.local or /usr/local.
    return QDir::cleanPath(installed->dataFolder()) == QLatin1String("/usr/share") ? Installation::package
                                                                                   : Installation::installed;
}

void LinuxStrings::setInstallation(std::optional<Installation> installation) {
    forcedInstallation() = installation;
}

// Does nothing without an application. The QPointer goes null if the translator is destroyed,
// which lets a later call install a new one. The application is the translator's parent.
void LinuxStrings::install() {
    auto* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    static QPointer<LinuxStrings> installed;
    if (installed)
        return;
    installed = new LinuxStrings(app);
    QCoreApplication::installTranslator(installed);
}

// The lock is released before addressBookChanged(), which takes the same non-recursive mutex
// itself.
void LinuxStrings::setAddressBook(std::optional<Platform::AddressBook> book) {
    {
        State& shared = state();
        const std::lock_guard lock(shared.mutex);
        shared.book = std::move(book);
    }
    addressBookChanged();
}

// std::exchange stores the new desktop and returns the old one; an unchanged desktop posts
// nothing. Without a widget application the value is only recorded.
void LinuxStrings::setDesktop(Platform::SessionDesktop desktop) {
    {
        State& shared = state();
        const std::lock_guard lock(shared.mutex);
        if (std::exchange(shared.desktop, desktop) == desktop)
            return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // The events are posted, not sent, so windows retranslate on a later event loop turn, after
    // this call returns. Qt deletes each posted event once it is delivered.
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::postEvent(window, new QEvent(QEvent::LanguageChange));
}

Platform::SessionDesktop LinuxStrings::desktop() {
    State& shared = state();
    const std::lock_guard lock(shared.mutex);
    return shared.desktop;
}

// The book is read under the lock, the readings are computed without it, and then they are
// compared and stored under a second lock. The first call compares against the readings for no
// book, so a book whose facts match the defaults posts nothing.
void LinuxStrings::addressBookChanged() {
    std::optional<AddressBook> book;
    {
        State& shared = state();
        const std::lock_guard lock(shared.mutex);
        book = shared.book;
    }
    const QStringList readings = accessReadings(factsOf(book));
    {
        State& shared = state();
        const std::lock_guard lock(shared.mutex);
        // Until now every window read them as without an address book.
        const QStringList before = shared.lastReadings.value_or(accessReadings(Facts{}));
        shared.lastReadings = readings;
        if (before == readings)
            return;
    }
    // Each window passes the change down to its children, which read their texts again.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::postEvent(window, new QEvent(QEvent::LanguageChange));
}

} // namespace Dialcove
