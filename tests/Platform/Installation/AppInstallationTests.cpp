/*
 * Checks AppInstallation for a binary under a prefix holding the app's desktop entry. Its data
 * folder is the prefix's share folder, and isOnDataPath reports whether the session's XDG data
 * search reaches that folder. Each case sets XDG_DATA_DIRS and XDG_DATA_HOME, with HOME pointing
 * at a home whose .local links to the prefix. The check runs from the scratch folder, so a
 * relative entry would resolve to the prefix's share folder if it were honoured.
 */
#include "Platform/Installation/AppInstallation.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Platform::AppInstallation;

namespace {

const QString appId = QStringLiteral("works.murvel.dialcove");

// Sets an environment variable for one scope; unset when `value` is null.
class EnvironmentValue {
public:
    // Records both the old value and whether it was set at all, because a set-but-empty variable
    // and an unset one differ.
    EnvironmentValue(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Restoring in the destructor means the per-case values unwind in reverse order, before
    // HOME's.
    ~EnvironmentValue() {
        if (wasSet_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};

TEST(AppInstallation, ItsDataFolderIsOnTheDataPathOnlyWhereTheSessionSearchesIt) {
    QTemporaryDir scratch;
    const QString prefix = scratch.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin") && QDir().mkpath(prefix + "/share/applications"));
    QFile entry(prefix + "/share/applications/" + appId + ".desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    ASSERT_TRUE(QFile::link(prefix, scratch.filePath(QStringLiteral("linked"))));
    // A home whose ~/.local is the prefix, as `make install` has it.
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("home"))));
    ASSERT_TRUE(QFile::link(prefix, scratch.filePath(QStringLiteral("home/.local"))));
    // The binary itself is never created; only the bin folder and the desktop entry exist.
    const std::optional<AppInstallation> installation = AppInstallation::of(prefix + "/bin/dialcove", appId);
    ASSERT_TRUE(installation.has_value());
    EXPECT_EQ(installation->dataFolder(), prefix + "/share");

    const QByteArray share = QFile::encodeName(prefix + "/share");
    const QByteArray unset; // null: the variable is not set
    const struct {
        const char* name;
        QByteArray dataDirs;
        QByteArray dataHome;
        bool searched;
    } cases[] = {
        {"among the data folders", "/usr/share:" + share + ":/usr/local/share", unset, true},
        {"with a trailing slash", share + "/", unset, true},
        {"through a link", QFile::encodeName(scratch.filePath("linked/share")), unset, true},
        {"as the data home", unset, share, true},
        {"elsewhere", "/usr/local/share:/usr/share", QFile::encodeName(scratch.filePath("data")), false},
        {"under ~/.local, the default data home", unset, unset, true},
        {"under ~/.local, with empty values", "", "", true},
        {"as a relative entry, ignored", "prefix/share", QFile::encodeName(scratch.filePath("data")), false},
        {"only a folder above it", QFile::encodeName(prefix), QFile::encodeName(scratch.path()), false},
    };
    // HOME is set once for all cases, so an unset or empty XDG_DATA_HOME falls back to
    // home/.local/share, which is the prefix's share through the link.
    const EnvironmentValue home("HOME", QFile::encodeName(scratch.filePath("home")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentValue dirs("XDG_DATA_DIRS", c.dataDirs);
        const EnvironmentValue dataHome("XDG_DATA_HOME", c.dataHome);
        const QString cwd = QDir::currentPath();
        // Running from the scratch folder makes "prefix/share" name the real folder, so the
        // relative case shows the entry is ignored rather than merely missing.
        QDir::setCurrent(scratch.path());
        EXPECT_EQ(installation->isOnDataPath(), c.searched);
        // The working directory is restored so later tests see the one they started with.
        QDir::setCurrent(cwd);
    }
}

} // namespace
