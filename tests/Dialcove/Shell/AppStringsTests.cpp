/*
 * Tests the Linux string table, which Qt's translate consults for host texts. The table swaps host
 * texts for Linux wording in any context and picks update steps by installation kind. It builds
 * access texts from the address book's consent, folder and settings file, and it posts a language
 * change only when a reading actually changes. The table's state is shared across the process
 * through install, setInstallation and setAddressBook, so each test installs it again and resets
 * what it set. The last two tests check the snapshot argument prefix and the application version.
 */
#include "Dialcove/Shell/AppUpdateNotifier.hpp"
#include "Dialcove/Shell/ApplicationIdentity.hpp"
#include "Dialcove/Shell/LinuxStrings.hpp"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Keys absent from the table, the empty string among them, come back unchanged. A key gets the
// same reading in two different contexts.
TEST(LinuxStrings, GivesTheLinuxReadingOfHostTextsAndLeavesOthersAsWritten) {
    Dialcove::LinuxStrings::install();
    // Installing twice must leave one table, so every reading below is still applied exactly once.
    Dialcove::LinuxStrings::install(); // a second install adds no second table

    struct Case {
        const char* key;
        const char* shown;
    };
    const Case cases[] = {
        {"Open System Settings", "Open Contacts Access"},
        {"Another app already uses this one. The menu icon still opens the search.",
         "Another app already uses this one. The tray icon still opens the search."},
        {"Restrictions on this Mac prevent Contacts access. Check with the person who manages this Mac.",
         "The folder set by DIALCOVE_CONTACTS_DIR cannot be read. Start Dialcove without it, or set it to "
         "a folder you can read."},
        {"System Settings \u203A Privacy & Security \u203A Contacts",
         "Contacts Access \u203A Allow Dialcove to read these contacts"},
        {"Edit in Contacts", "Open vCard File"},
        {"\u2303", "Ctrl"},
        {"\u2325", "Alt"},
        {"\u21E7", "Shift"},
        {"\u2318", "Super"},
        {"K", "K"},
        {"iCloud is unavailable. Your settings stay on this Mac.",
         "No sync folder is set or it cannot be reached. Your settings stay on this computer."},
        {"Change it in the menu bar panel.", "Change it in the search panel."},
        {"Type the new shortcut \u00B7 Esc cancels \u00B7 \u232B restores the default",
         "Type the new shortcut \u00B7 Esc cancels \u00B7 Backspace restores the default"},
        {"Dialcove", "Dialcove"},
        {"Preferences", "Preferences"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Two unrelated contexts show that the reading does not depend on the translation context.
        EXPECT_EQ(QCoreApplication::translate("AnyView", c.key), QString::fromUtf8(c.shown)) << c.key;
        EXPECT_EQ(QCoreApplication::translate("OtherView", c.key), QString::fromUtf8(c.shown)) << c.key;
    }
}

// The update card says how to put the new copy in place as this copy was put there: from a build
// folder, by make install, or as a package. None of them unpacks over the old copy.
TEST(LinuxStrings, TheUpdateStepsFollowHowThisCopyWasInstalled) {
    using Installation = Dialcove::LinuxStrings::Installation;
    // Installed again here so the test does not depend on the order in which tests run. The first
    // test shows that repeated installs are harmless.
    Dialcove::LinuxStrings::install();
    const char* const steps =
        "Download it, quit the app and drag the new copy to Applications. Your settings stay.";
    const struct {
        Installation installation;
        const char* shown;
    } cases[] = {
        {Installation::buildFolder, "Download it, quit Dialcove, unpack the new copy and start it there with "
                                    "make run. Your settings stay."},
        {Installation::installed, "Download it, unpack it and run make install in it, then quit Dialcove and "
                                  "start it again. Your settings stay."},
        {Installation::package,
         "Download it, unpack it, build its package with make package and install that, "
         "then quit Dialcove and start it again. Your settings stay."},
    };
    for (const auto& c : cases) {
        // Each installation kind swaps the same host sentence for its own steps.
        Dialcove::LinuxStrings::setInstallation(c.installation);
        EXPECT_EQ(QCoreApplication::translate("UpdateCard", steps), QString::fromUtf8(c.shown));
    }
    // The tests run from the build folder.
    Dialcove::LinuxStrings::setInstallation(std::nullopt);
    EXPECT_EQ(Dialcove::LinuxStrings::installation(), Installation::buildFolder);
    EXPECT_EQ(QCoreApplication::translate("UpdateCard", steps), QString::fromUtf8(cases[0].shown));
}

// The access texts follow the address book: a folder that is gone although access was given is
// said as such with its path, a folder forced by the environment is named, and an answer the
// settings file did not take is said to hold for the run.
TEST(LinuxStrings, AccessReadingsFollowTheAddressBook) {
    using Platform::AddressBookSettings;
    using Consent = AddressBookSettings::Consent;
    Dialcove::LinuxStrings::install();
    // A temporary home keeps the folder and the settings file apart from the user's own.
    QTemporaryDir home;
    const QString folder = home.filePath("contacts");
    const QString file = home.filePath("addressbook.conf");
    const auto tr = [](const char* text) { return QCoreApplication::translate("ContactPermission", text); };
    const char* const turnedOff = "Contacts access is turned off";
    const char* const allowIn = "Allow Dialcove to access Contacts in System Settings.";
    const char* const path = "System Settings \u203A Privacy & Security \u203A Contacts";
    const char* const promise = "Dialcove only reads: it never creates, changes or deletes a contact.";
    const char* const restricted =
        "Restrictions on this Mac prevent Contacts access. Check with the person who manages this Mac.";

    enum class Folder { readable, missing, unreadable };
    struct Case {
        const char* name;
        Consent consent;
        Folder state;
        bool unwritable;
        QString title;
        QString message;
        QString pathLine;
    };
    const QString allowInWindow = "Allow Dialcove to read your contacts in the Contacts Access window.";
    const QString allowPath = "Contacts Access \u203A Allow Dialcove to read these contacts";
    const QString choosePath = "Contacts Access \u203A Choose\u2026";
    const Case cases[] = {
        {"declined", Consent::declined, Folder::readable, false, turnedOff, allowInWindow, allowPath},
        {"declined, folder gone", Consent::declined, Folder::missing, false, turnedOff, allowInWindow,
         allowPath},
        {"given, folder gone", Consent::given, Folder::missing, false, "Your contacts folder is missing",
         folder + " does not exist. Choose another folder in the Contacts Access window.", choosePath},
        {"given, folder unreadable", Consent::given, Folder::unreadable, false,
         "Your contacts folder cannot be read",
         "Dialcove may not open " + folder + ". Choose another folder in the Contacts Access window.",
         choosePath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no folder and creates it unless the case wants it missing.
        QDir(folder).removeRecursively();
        if (c.state != Folder::missing) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        AddressBookSettings settings(file);
        settings.setFolder(folder);
        settings.setConsent(c.consent);
        const bool readable = c.state == Folder::readable;
        // The predicate passed in decides readability, so the unreadable case needs no permission
        // change on disk.
        Dialcove::LinuxStrings::setAddressBook(
            Platform::AddressBook(settings, [readable](const QString&) { return readable; }));
        // All four host texts are checked in every case. The read-only promise is never reworded
        // by these cases.
        EXPECT_EQ(tr(turnedOff), c.title);
        EXPECT_EQ(tr(allowIn), c.message);
        EXPECT_EQ(tr(path), c.pathLine);
        EXPECT_EQ(tr(promise), promise);
    }

    // An answer the file does not take (a file stands where its folder should be).
    ASSERT_TRUE(QDir().mkpath(folder));
    // A plain file named blocked sits where the settings file's folder would be, so writes to
    // blocked/addressbook.conf cannot succeed.
    QFile blocker(home.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AddressBookSettings unwritable(home.filePath("blocked/addressbook.conf"));
    unwritable.setFolder(folder);
    unwritable.setConsent(Consent::given);
    Dialcove::LinuxStrings::setAddressBook(Platform::AddressBook(unwritable));
    // When the file does not take the answer, the matching text gains the settings' heldForRunText
    // after one space, both for a given consent and for a declined one.
    EXPECT_EQ(tr(promise), QString(promise) + " " + unwritable.heldForRunText());
    unwritable.setConsent(Consent::declined);
    EXPECT_EQ(tr(allowIn), allowInWindow + " " + unwritable.heldForRunText());

    // A folder forced by the environment that cannot be read: the variable and its folder, under ~.
    qputenv(AddressBookSettings::kFolderVariable, QFile::encodeName(QDir::homePath() + "/no-such-contacts"));
    EXPECT_EQ(tr(restricted), "~/no-such-contacts, set by DIALCOVE_CONTACTS_DIR, does not exist or cannot be "
                              "read. Start Dialcove without DIALCOVE_CONTACTS_DIR, or set it to a folder you "
                              "can read.");
    // The variable and the address book are cleared, so texts read as written again and later
    // tests see no address book wording.
    qunsetenv(AddressBookSettings::kFolderVariable);
    Dialcove::LinuxStrings::setAddressBook(std::nullopt);
    EXPECT_EQ(tr(turnedOff), turnedOff);
}

// A reading that changes reaches every window as a language change, once; the same readings again
// send nothing.
TEST(LinuxStrings, AChangedReadingIsALanguageChangeForEveryWindow) {
    using Platform::AddressBookSettings;
    Dialcove::LinuxStrings::install();
    QTemporaryDir home;
    const QString folder = home.filePath("contacts");
    AddressBookSettings settings(home.filePath("addressbook.conf"));
    settings.setFolder(folder);
    settings.setConsent(AddressBookSettings::Consent::given);

    // The window counts only its own LanguageChange events. The child widget present shows that
    // the count stays one per change.
    struct Window : QWidget {
        int changes = 0;
        void changeEvent(QEvent* event) override {
            if (event->type() == QEvent::LanguageChange)
                ++changes;
        }
    };
    Window window;
    QWidget child(&window);
    Dialcove::LinuxStrings::setAddressBook(Platform::AddressBook(settings));
    // Posted events are flushed before each check, since the language change comes as a posted
    // event.
    QCoreApplication::sendPostedEvents();
    // The folder was never created, so the first address book gives a reading different from none.
    EXPECT_EQ(window.changes, 1) << "the folder is missing";
    Dialcove::LinuxStrings::addressBookChanged();
    QCoreApplication::sendPostedEvents();
    // addressBookChanged with the same readings posts nothing.
    EXPECT_EQ(window.changes, 1) << "nothing changed";
    ASSERT_TRUE(QDir().mkpath(folder));
    Dialcove::LinuxStrings::addressBookChanged();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.changes, 2) << "the folder came back";
    // The folder now exists and is readable, which reads the same as no address book, so clearing
    // it posts no change.
    Dialcove::LinuxStrings::setAddressBook(std::nullopt);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.changes, 2) << "a readable folder reads as none";
}

// Only an argument that starts with "--snapshot-", dash included, asks for a snapshot. The prefix
// may appear after other arguments but not inside one.
TEST(AppUpdateNotifier, SnapshotArgumentsAreThoseBeginningWithTheSwitchPrefix) {
    struct Case {
        QStringList arguments;
        bool snapshot;
    };
    const Case cases[] = {
        {{"dialcove"}, false},
        {{"dialcove", "--snapshot-menu"}, true},
        {{"dialcove", "--snapshot-"}, true},
        {{"dialcove", "x--snapshot-menu"}, false},
        {{"dialcove", "--snapshot"}, false},
        {{"dialcove", "-v", "--snapshot-update=1"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialcove::argumentsAskForSnapshot(c.arguments), c.snapshot)
            << c.arguments.join(' ').toStdString();
}

TEST(ApplicationIdentity, CarriesTheBuiltVersion) {
    // The old version is kept and restored afterwards, so later tests see the application as it
    // was.
    const QString before = QCoreApplication::applicationVersion();
    Dialcove::applyApplicationIdentity();
    EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
    // The built version must be non-empty and contain a dot.
    EXPECT_TRUE(QCoreApplication::applicationVersion().contains('.'));
    QCoreApplication::setApplicationVersion(before);
}

} // namespace
