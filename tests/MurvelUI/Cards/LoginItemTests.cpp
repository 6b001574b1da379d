/*
 * Tests the login-item switch and the autostart desktop entry it writes, inside a temporary config
 * home that XDG_CONFIG_HOME (and for some tests PATH) points at. LoginItem wraps an
 * AutostartEntry: setEnabled writes or removes the entry file, while construction and refresh read
 * the state back from disk and emit enabledChanged only when it flips. Failures become one
 * warning, which LogCapture collects. Copies lays out an installed copy, a second install and a
 * build-folder copy, so the tests can check how an entry names the program and when LoginItem
 * replaces an older entry.
 */
#include "MurvelUI/Cards/LoginItem.hpp"
#include "Platform/Installation/AutostartEntry.hpp"
#include "Platform/Installation/DesktopEntryFile.hpp"
#include "Platform/Installation/DesktopIdentity.hpp"
#include "tests/support/LogCapture.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace MurvelUI;
using Platform::AutostartEntry;
using TestSupport::LogCapture;

namespace {

// Points XDG_CONFIG_HOME at a fresh folder for one test.
class ConfigHome {
public:
    // The constructor body runs after dir_ and saved_ are both built, so dir_.path() already names
    // the temporary folder when the variable is redirected.
    ConfigHome() : saved_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8()); }
    // Puts the saved value back so that later tests do not resolve paths into a folder
    // QTemporaryDir has already removed.
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", saved_); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Creates any missing parent folders and truncates the file. ASSERT_TRUE in a void helper
    // returns only from write, not from the calling test.
    void write(const QString& relative, const QByteArray& content) const {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    // Declared before saved_, so it is constructed first and destroyed last, after the destructor
    // has restored the variable.
    QTemporaryDir dir_;
    QByteArray saved_;
};

// Relative to the config home: the autostart folder plus the entry id with a .desktop suffix.
const QString entryFile = QStringLiteral("autostart/works.murvel.dialcove.desktop");
const QString program = QStringLiteral("/opt/dialcove/bin/dialcove");

// Id, display name and program path; the Exec checks below expect this path.
AutostartEntry testEntry() {
    return AutostartEntry(QStringLiteral("works.murvel.dialcove"), QStringLiteral("Dialcove"), program);
}

// Enabling writes a [Desktop Entry] whose Exec quotes the program and adds --autostart, and it
// emits enabledChanged once with true.
TEST(LoginItem, EnableWritesAnEntryThatStartsTheProgram) {
    ConfigHome home;
    LoginItem item(testEntry());
    EXPECT_FALSE(item.enabled());
    QSignalSpy changes(&item, &LoginItem::enabledChanged);

    item.setEnabled(true);
    EXPECT_TRUE(item.enabled());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toBool(), true);
    EXPECT_EQ(item.entry().filePath(), home.path(entryFile));
    QFile file(home.path(entryFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("\nName=Dialcove\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("\nExec=\"/opt/dialcove/bin/dialcove\" --autostart\n")));

    item.setEnabled(true);
    EXPECT_EQ(changes.count(), 1) << "no change, no notice";
}

// Disabling removes the file, and disabling again when no file exists logs nothing, which the
// empty capture checks.
TEST(LoginItem, DisableRemovesTheEntryAndIsQuietWhenThereIsNone) {
    ConfigHome home;
    LoginItem item(testEntry());
    item.setEnabled(true);
    LogCapture log;
    item.setEnabled(false);
    EXPECT_FALSE(item.enabled());
    EXPECT_FALSE(QFile::exists(home.path(entryFile)));
    item.setEnabled(false);
    EXPECT_FALSE(item.enabled());
    EXPECT_TRUE(log.messages.isEmpty());
}

// A plain file named autostart makes folder creation fail. The item then logs one warning in the
// login category, reads back false and emits nothing.
TEST(LoginItem, AFailureIsLoggedAndTheStatusReadBack) {
    ConfigHome home;
    home.write(QStringLiteral("autostart"), "not a folder"); // the entry cannot be written under a file
    LoginItem item(testEntry());
    QSignalSpy changes(&item, &LoginItem::enabledChanged);
    LogCapture log;

    item.setEnabled(true);
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_EQ(log.messages[0].category, QStringLiteral("works.murvel.dialcove.login"));
    EXPECT_EQ(log.messages[0].type, QtWarningMsg);
    EXPECT_TRUE(log.messages[0].text.startsWith(
        QStringLiteral("login item change failed: cannot create the folder ")))
        << log.messages[0].text.toStdString();

    // Turning off while not registered ends off, whatever unregistering says.
    item.setEnabled(false);
    EXPECT_FALSE(item.enabled());
}

// A non-empty folder stands where the entry file was, so removal fails and is logged. Since a
// folder is no entry, the state reads back as off.
TEST(LoginItem, ARefusedRemovalIsLoggedAndTheStatusReadBack) {
    ConfigHome home;
    LoginItem item(testEntry());
    item.setEnabled(true);
    // A folder where the file should be cannot be removed as a file (and is no entry).
    QFile::remove(home.path(entryFile));
    QDir().mkpath(home.path(entryFile + QStringLiteral("/inside")));
    home.write(entryFile + QStringLiteral("/inside/x"), "x");
    LogCapture log;
    item.setEnabled(false);
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages[0].text.startsWith(QStringLiteral("login item change failed: cannot remove ")));
    EXPECT_FALSE(item.enabled());
}

// Each case overwrites the entry file and calls refresh, which re-reads the file and must match
// the expected state.
TEST(LoginItem, StatusIsReadBackFromTheFile) {
    ConfigHome home;
    const QByteArray valid =
        "[Desktop Entry]\nType=Application\nName=Dialcove\nExec=/opt/dialcove/bin/dialcove\n";
    home.write(entryFile, valid);
    LoginItem item(testEntry());
    EXPECT_TRUE(item.enabled()) << "read when the item is made";
    QSignalSpy changes(&item, &LoginItem::enabledChanged);

    // Hidden=true or a desktop-disabled flag turns the entry off; another program or another group
    // does not count; a quoted path followed by arguments does. Comments, blank lines, localized
    // Exec[de] keys and spaces around = are tolerated, and an empty file is off.
    const struct {
        QByteArray content;
        bool enabled;
    } cases[] = {
        {valid + "Hidden=true\n", false},
        {valid + "X-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=/usr/bin/other-program\n", false},
        {"[Other Group]\nExec=/opt/dialcove/bin/dialcove\n", false},
        {"[Desktop Entry]\nExec=\"/opt/dialcove/bin/dialcove\" --hidden %U\n", true},
        {"[Desktop Entry]\nExec=\"/opt/dialcove/bin/dialcove\n", false}, // no closing quote
        {"# comment\n\n[Desktop Entry]\nExec[de]=/elsewhere\nExec = /opt/dialcove/bin/dialcove\n", true},
        {"", false},
    };
    // Starting from true, the states run F,F,F,F,T,F,T,F, so there are five flips and the spy must
    // count five signals.
    int expectedChanges = 0;
    bool last = true;
    for (const auto& c : cases) {
        home.write(entryFile, c.content);
        item.refresh();
        EXPECT_EQ(item.enabled(), c.enabled) << c.content.toStdString();
        // A bool adds 1 only when the state differs from the previous one.
        expectedChanges += c.enabled != last;
        last = c.enabled;
    }
    EXPECT_EQ(changes.count(), expectedChanges) << "notified only on changes";
}

// Each path goes through execValue and back through programOfExec unchanged. The cases cover
// spaces, percent, quotes, backslashes, dollar signs, backticks, tabs and a leading space. An
// entry written for that path must read as enabled, while one for another program must not.
TEST(AutostartEntry, ProgramPathsSurviveQuotingAndEscaping) {
    ConfigHome home;
    const QString paths[] = {
        QStringLiteral("/opt/Dial cove/bin/dialcove"),
        QStringLiteral("/tmp/100%/dialcove"),
        QStringLiteral("/tmp/a\"b/dialcove"),
        QStringLiteral("/tmp/back\\slash/dialcove"),
        QStringLiteral("/tmp/$HOME/`x`/dialcove"),
        QStringLiteral("/tmp/tab\there/dialcove"),
        QStringLiteral(" /leading space"),
    };
    for (const QString& path : paths) {
        EXPECT_EQ(AutostartEntry::programOfExec(AutostartEntry::execValue(path)), path) << path.toStdString();
        const AutostartEntry entry(QStringLiteral("works.murvel.dialcove"), QStringLiteral("Dialcove"), path);
        // An empty optional means enable reported no error.
        ASSERT_FALSE(entry.enable().has_value());
        EXPECT_TRUE(entry.isEnabled()) << path.toStdString();
        const AutostartEntry other(QStringLiteral("works.murvel.dialcove"), QStringLiteral("Dialcove"),
                                   QStringLiteral("/somewhere/else"));
        EXPECT_FALSE(other.isEnabled());
    }
    // Per the expected output, a percent sign is doubled and the whole path is quoted: /a b/c%
    // becomes "/a b/c%%".
    EXPECT_EQ(AutostartEntry::execValue(QStringLiteral("/a b/c%")), QStringLiteral("\"/a b/c%%\""));
    // For an unquoted Exec, the program is the text before the first space.
    EXPECT_EQ(AutostartEntry::programOfExec(QStringLiteral("/usr/bin/dialcove --flag")),
              QStringLiteral("/usr/bin/dialcove"));
}

// A symlink to the menu entry must be replaced by a regular file, and the menu entry's bytes must
// stay as they were.
TEST(AutostartEntry, EnablingOverALinkReplacesTheLinkNotItsTarget) {
    // Linking an application's menu entry into autostart is a common way to start it at login.
    ConfigHome home;
    const QByteArray menuEntry = "[Desktop Entry]\nType=Application\nName=Dialcove\nExec=dialcove\n"
                                 "Icon=dialcove\nCategories=Office;\n";
    const QString menuFile = QStringLiteral("applications/works.murvel.dialcove.desktop");
    home.write(menuFile, menuEntry);
    ASSERT_TRUE(QDir().mkpath(home.path(QStringLiteral("autostart"))));
    ASSERT_TRUE(QFile::link(home.path(menuFile), home.path(entryFile)));

    const AutostartEntry entry = testEntry();
    ASSERT_FALSE(entry.enable().has_value());
    EXPECT_TRUE(entry.isEnabled());
    EXPECT_FALSE(QFileInfo(home.path(entryFile)).isSymLink());
    QFile menu(home.path(menuFile));
    ASSERT_TRUE(menu.open(QIODevice::ReadOnly));
    EXPECT_EQ(menu.readAll(), menuEntry);
}

TEST(AutostartEntry, AProgramNamedWithoutAPathIsLookedUpOnThePath) {
    // Tools that add startup applications copy the menu entry, whose Exec often names the
    // program alone.
    ConfigHome home;
    home.write(QStringLiteral("bin/dialcove"), "#!/bin/sh\n");
    home.write(QStringLiteral("bin/other"), "#!/bin/sh\n");
    for (const char* name : {"bin/dialcove", "bin/other"})
        ASSERT_TRUE(
            QFile::setPermissions(home.path(QString::fromLatin1(name)), QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray savedPath = qgetenv("PATH");
    // The config home's bin comes first, so the name dialcove resolves to the entry's own program.
    qputenv("PATH", QFile::encodeName(home.path(QStringLiteral("bin"))) + ":/usr/bin:/bin");
    const AutostartEntry entry(QStringLiteral("works.murvel.dialcove"), QStringLiteral("Dialcove"),
                               home.path(QStringLiteral("bin/dialcove")));

    const struct {
        QByteArray content;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=dialcove %U\n", true},
        {"[Desktop Entry]\nType=Application\nExec=dialcove\n", true},
        {"[Desktop Entry]\nType=Application\nExec=other\n", false},
        {"[Desktop Entry]\nType=Application\nExec=not-installed-anywhere\n", false},
    };
    for (const auto& c : cases) {
        home.write(entryFile, c.content);
        // Exec naming dialcove, with or without %U, resolves to this program; other resolves to a
        // different file, and an unknown name resolves to nothing.
        EXPECT_EQ(entry.isEnabled(), c.enabled) << c.content.toStdString();
    }
    qputenv("PATH", savedPath);
}

// A copy as an install leaves it, inside a config home: <prefix>/bin/dialcove beside the menu entry
// <prefix>/share/applications/works.murvel.dialcove.desktop; and one run from a build folder. PATH
// holds `path` and the system's folders while it lives.
class Copies {
public:
    // Writes four executable scripts and a menu entry under both prefix and usr. It then puts
    // `path` ahead of the system folders in PATH, so a bare dialcove resolves to whichever copy
    // lives there, if any.
    explicit Copies(const ConfigHome& home, const char* path = "prefix/bin")
        : home_(home), savedPath_(qgetenv("PATH")) {
        for (const char* program :
             {"prefix/bin/dialcove", "usr/bin/dialcove", "build-run/Dialcove/dialcove", "other/dialcove"}) {
            home.write(QString::fromLatin1(program), "#!/bin/sh\n");
            QFile::setPermissions(home.path(QString::fromLatin1(program)),
                                  QFile::ReadOwner | QFile::ExeOwner);
        }
        // Each menu entry carries the Comment and Icon that a renewed entry should copy.
        for (const char* prefix : {"prefix", "usr"})
            home.write(QString::fromLatin1(prefix) + "/share/applications/works.murvel.dialcove.desktop",
                       "[Desktop Entry]\nType=Application\nName=Dialcove\nComment=From the menu entry\n"
                       "Exec=/usr/bin/dialcove\nIcon=works.murvel.dialcove\n");
        qputenv("PATH", QFile::encodeName(home.path(QString::fromLatin1(path))) + ":/usr/bin:/bin");
    }
    ~Copies() { qputenv("PATH", savedPath_); }

    QString installed() const { return home_.path(QStringLiteral("prefix/bin/dialcove")); }
    QString buildFolder() const { return home_.path(QStringLiteral("build-run/Dialcove/dialcove")); }
    // A copy installed under another prefix.
    QString otherInstalled() const { return home_.path(QStringLiteral("usr/bin/dialcove")); }

    // The autostart entry's keys as written.
    QHash<QString, QString> entry() const {
        // An entry that cannot be read yields an empty hash, so each value() check then fails on
        // an empty string.
        return Platform::DesktopEntryFile::read(home_.path(entryFile)).value_or(QHash<QString, QString>());
    }
    // Files only, so checks can confirm that exactly one entry was left and no backup or temporary
    // file remained.
    QStringList autostartFolder() const {
        return QDir(home_.path(QStringLiteral("autostart"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

private:
    // A reference, so each Copies must be destroyed before the ConfigHome it writes into, as the
    // declaration order in the tests ensures.
    const ConfigHome& home_;
    QByteArray savedPath_;
};

// The installed copy's Exec uses the bare name only when PATH resolves that name to this copy.
// Otherwise it uses the quoted path, as does the build-folder copy. Only the installed copy takes
// its Comment from the menu entry.
TEST(AutostartEntry, AnInstalledCopyIsNamedAsItsMenuEntryNamesItAndABuildFolderCopyByItsPath) {
    const struct {
        const char* path; // what PATH finds first, in the config home
        bool installed;   // the copy that turns Open at Login on
        const char* exec; // with %1 for the copy's path
        const char* comment;
    } cases[] = {
        {"prefix/bin", true, "dialcove", "From the menu entry"},
        // The name alone would start another copy, or none.
        {"other", true, "\"%1\"", "From the menu entry"},
        {"nowhere", true, "\"%1\"", "From the menu entry"},
        {"build-run/Dialcove", false, "\"%1\"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ConfigHome home;
        const Copies copies(home, c.path);
        const QString program = c.installed ? copies.installed() : copies.buildFolder();
        const AutostartEntry entry = AutostartEntry::forProgram(program);
        // Expected true for every installed case, including those whose Exec falls back to the
        // quoted path.
        EXPECT_EQ(entry.namesProgramByName(), c.installed);
        ASSERT_FALSE(entry.enable().has_value());
        EXPECT_TRUE(entry.isEnabled());

        const QHash<QString, QString> keys = copies.entry();
        // With PATH at nowhere, for example, Exec is "<home>/prefix/bin/dialcove" --autostart, the
        // path in quotes.
        EXPECT_EQ(keys.value("Exec"), QString::fromLatin1(c.exec).arg(program) + " --autostart");
        EXPECT_EQ(keys.value("Name"), "Dialcove");
        // The build folder has no menu entry beside it, so its Comment falls back to
        // DesktopIdentity::summary().
        EXPECT_EQ(keys.value("Comment"),
                  c.comment ? QString::fromLatin1(c.comment) : Platform::DesktopIdentity::summary());
        EXPECT_EQ(keys.value("Icon"), "works.murvel.dialcove");
        EXPECT_EQ(keys.value("Type"), "Application");
        EXPECT_EQ(copies.autostartFolder(), QStringList{"works.murvel.dialcove.desktop"});
    }
}

// The file's identity: a rewrite replaces the file, so an entry left alone keeps it.
ino_t inodeOf(const QString& path) {
    struct stat status {};
    // Returns 0 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Constructing a LoginItem for the installed copy rewrites an entry only when that entry is
// unchanged from an older form for this copy or for a build folder. Any other entry must keep its
// bytes and inode.
TEST(LoginItem, AnInstalledCopyRenewsOlderAndBuildFolderEntriesAndLeavesAnyOtherAlone) {
    // Builds the entry an earlier writer made: quoted path, no --autostart, and Terminal and
    // desktop-enabled keys, plus any extra lines.
    const auto earlier = [](const QString& program, const QByteArray& more = {}) {
        return "[Desktop Entry]\nType=Application\nName=Dialcove\nExec=" +
               QFile::encodeName(AutostartEntry::execValue(program)) +
               "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n" + more;
    };
    // The exact bytes the installed copy writes today, used both as an input and as the expected
    // result of a renewal.
    const auto current = [](const Copies& copies) {
        return AutostartEntry::forProgram(copies.installed()).content();
    };
    const struct {
        const char* name;
        std::function<QByteArray(const ConfigHome&, const Copies&)> entry;
        bool renewed;
        // What isEnabled returns before any renewal. A build-folder entry reads false because it
        // names another program.
        bool enabledBefore; // what the switch would show without the renewal
    } cases[] = {
        {"a build folder that is still there",
         [&](const ConfigHome&, const Copies& c) { return earlier(c.buildFolder()); }, true, false},
        {"a build folder since removed",
         [&](const ConfigHome& h, const Copies&) {
             return earlier(h.path("gone/build-run/Dialcove/dialcove"));
         },
         true, false},
        {"this copy, as an earlier version wrote it",
         [&](const ConfigHome&, const Copies& c) { return earlier(c.installed()); }, true, true},
        {"this copy by name, without the login argument",
         [&](const ConfigHome&, const Copies&) {
             return QByteArray("[Desktop Entry]\nType=Application\nName=Dialcove\nComment=From the menu "
                               "entry\nExec=dialcove\nIcon=works.murvel.dialcove\nTerminal=false\n");
         },
         true, true},
        {"the current form", [&](const ConfigHome&, const Copies& c) { return current(c); }, false, true},
        {"another installed copy",
         [&](const ConfigHome&, const Copies& c) { return earlier(c.otherInstalled()); }, false, false},
        {"another program",
         [&](const ConfigHome&, const Copies&) { return earlier("/usr/bin/other-program"); }, false, false},
        {"a key of the user's",
         [&](const ConfigHome&, const Copies& c) {
             // An extra key the user added blocks renewal even though the entry otherwise matches
             // an earlier form.
             return earlier(c.buildFolder(), "X-GNOME-Autostart-Delay=10\n");
         },
         false, false},
        {"switched off",
         [&](const ConfigHome&, const Copies& c) { return earlier(c.buildFolder(), "Hidden=true\n"); }, false,
         false},
        {"switched off by the desktop",
         [&](const ConfigHome&, const Copies& c) {
             // The current form, with the desktop's enabled flag turned off, stays as it is and
             // reads as off.
             return QByteArray(current(c))
                 .replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false");
         },
         false, false},
        {"not a desktop entry",
         [&](const ConfigHome&, const Copies&) { return QByteArray("Exec=dialcove\n"); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigHome home;
        const Copies copies(home);
        // Built per case with that case's home and copies, so every path points inside this case's
        // temporary folder.
        const QByteArray before = c.entry(home, copies);
        home.write(entryFile, before);
        // Recorded before the item exists, so a rewrite with identical bytes would still show up
        // as a new inode.
        const ino_t inode = inodeOf(home.path(entryFile));
        EXPECT_EQ(AutostartEntry::forProgram(copies.installed()).isEnabled(), c.enabledBefore);
        LogCapture log;

        // The renewal happens during construction, with no warning logged.
        LoginItem item(AutostartEntry::forProgram(copies.installed()));
        EXPECT_TRUE(log.messages.isEmpty());
        QFile file(home.path(entryFile));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (c.renewed) {
            EXPECT_EQ(file.readAll(), current(copies));
            // Copies uses prefix/bin as PATH, so the renewed entry names the program by its bare
            // name.
            EXPECT_EQ(copies.entry().value("Exec"), "dialcove --autostart");
            EXPECT_TRUE(item.enabled()) << "the switch shows the entry on";
        } else {
            EXPECT_EQ(file.readAll(), before);
            EXPECT_EQ(inodeOf(home.path(entryFile)), inode);
            EXPECT_EQ(item.enabled(), c.enabledBefore);
        }
        EXPECT_EQ(copies.autostartFolder(), QStringList{"works.murvel.dialcove.desktop"});
    }
}

// A build-folder copy, or one whose path no longer exists, leaves an older entry untouched when
// its LoginItem is made.
TEST(LoginItem, ACopyThatIsNotInstalledRenewsNothing) {
    ConfigHome home;
    const Copies copies(home, "build-run/Dialcove");
    const QByteArray older = "[Desktop Entry]\nType=Application\nName=Dialcove\nExec=" +
                             QFile::encodeName(AutostartEntry::execValue(copies.buildFolder())) + "\n";
    for (const QString& program : {copies.buildFolder(), home.path("gone/Dialcove/dialcove")}) {
        home.write(entryFile, older);
        LoginItem item(AutostartEntry::forProgram(program));
        QFile file(home.path(entryFile));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), older);
    }

    // Turned on from the build folder, the entry names it by its path, with the login argument.
    LoginItem item(AutostartEntry::forProgram(copies.buildFolder()));
    // After removal, refresh reads the state as off, so setEnabled(true) is a real change and
    // writes a fresh entry for the build folder.
    QFile::remove(home.path(entryFile));
    item.refresh();
    item.setEnabled(true);
    EXPECT_TRUE(item.enabled());
    // The build folder is named by its quoted path, not by name, followed by the login argument.
    EXPECT_EQ(copies.entry().value("Exec"), AutostartEntry::execValue(copies.buildFolder()) + " --autostart");
}

// shared() returns the same object on every call, and its entry names the running test binary with
// a file under the config home's autostart folder.
TEST(LoginItem, SharedIsOneItemForTheRunningProgram) {
    ConfigHome home;
    LoginItem& shared = LoginItem::shared();
    EXPECT_EQ(&shared, &LoginItem::shared());
    EXPECT_EQ(shared.entry().executable(), QCoreApplication::applicationFilePath());
    EXPECT_TRUE(
        shared.entry().filePath().endsWith(QStringLiteral("/autostart/works.murvel.dialcove.desktop")));
}

} // namespace
