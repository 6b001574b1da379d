#include "Platform/Instance/SingleInstanceLock.hpp"
#include "Platform/Launcher/InstanceAddress.hpp"
#include "Platform/Launcher/SecondStartRequest.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void setVariable(const char* name, const std::optional<QByteArray>& value) {
    value ? qputenv(name, *value) : qunsetenv(name);
}

// One rule names the lock and the socket for the launcher and the application alike: the folder
// for every runtime folder, trusted only when it is the user's own and closed to others, and the
// files for every display, whatever characters it holds.
TEST(InstanceAddress, NamesTheFolderAndTheFilesAndTrustsOnlyAPrivateFolder) {
    const std::optional<QByteArray> savedRuntime =
        qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") ? std::optional(qgetenv("XDG_RUNTIME_DIR")) : std::nullopt;
    const std::optional<QByteArray> savedTemporary =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    QTemporaryDir scratch;
    const QByteArray runtime = QFile::encodeName(scratch.path() + "/run");
    const QByteArray temporary = QFile::encodeName(scratch.path() + "/tmp");
    ::mkdir(runtime.constData(), 0700);
    ::mkdir(temporary.constData(), 01777);
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = temporary + "/dialcove-" + uid;
    ::mkdir(shared.constData(), 0700);
    // The runtime folder's own shared folder, for when others may write to the runtime folder.
    const QByteArray inner = runtime + "/dialcove-" + uid;

    const struct Case {
        const char* name;
        std::optional<QByteArray> runtime;
        std::optional<QByteArray> temporary;
        mode_t runtimeMode;
        bool inner;
        mode_t sharedMode;
        // Where the files are; empty when the folder is not to be trusted.
        QByteArray folder;
    } cases[] = {
        {"a runtime folder", runtime, temporary, 0700, false, 0700, runtime},
        {"a runtime folder others may write to", runtime, temporary, 0777, true, 0700, inner},
        {"a runtime folder others may write to, with no folder of the user's in it", runtime, temporary, 0777,
         false, 0700, {}},
        {"a runtime folder that is not there", runtime + "/gone", temporary + "/", 0700, false, 0700, shared},
        {"no runtime folder", std::nullopt, temporary, 0700, false, 0700, shared},
        {"no runtime folder, a shared folder others may write to", std::nullopt, temporary, 0700, false, 0770, {}},
    };
    const struct Display {
        const char* display;
        const char* base;
    } displays[] = {
        {":0", "dialcove-:0"},
        {"", "dialcove-nodisplay"},
        {"host:1.0", "dialcove-host:1.0"},
        // A path separator or a space never reaches the file name; nor does a byte beyond ASCII,
        // which could be read differently in another locale.
        {"a/b c", "dialcove-a_b_c"},
        {"\xc3\xa9:0", "dialcove-__:0"},
    };
    for (const Case& c : cases) {
        ::chmod(runtime.constData(), c.runtimeMode);
        if (c.inner)
            ::mkdir(inner.constData(), 0700);
        else
            ::rmdir(inner.constData());
        ::chmod(shared.constData(), c.sharedMode);
        setVariable("XDG_RUNTIME_DIR", c.runtime);
        setVariable("TMPDIR", c.temporary);
        for (const Display& d : displays) {
            SCOPED_TRACE(std::string(c.name) + ", display '" + d.display + "'");
            const Platform::InstanceAddress address = Platform::InstanceAddress::of("dialcove", d.display);
            if (c.folder.isEmpty()) {
                EXPECT_FALSE(address.isTrusted());
                EXPECT_NE(address.problem.find(address.folder), std::string::npos) << address.problem;
                continue;
            }
            EXPECT_TRUE(address.isTrusted()) << address.problem;
            EXPECT_EQ(address.folder, c.folder.toStdString());
            EXPECT_EQ(address.lockPath, (c.folder + '/' + d.base + ".lock").toStdString());
            EXPECT_EQ(address.socketPath, (c.folder + '/' + d.base + ".socket").toStdString());
            // The application's lock goes by the same rule (it makes a missing shared folder,
            // which the launcher leaves to it).
            const Platform::SingleInstanceLock lock(QStringLiteral("dialcove"), QString::fromUtf8(d.display));
            EXPECT_EQ(lock.path().toStdString(), address.lockPath);
            EXPECT_EQ(lock.socketPath().toStdString(), address.socketPath);
        }
    }
    ::chmod(runtime.constData(), 0700);
    ::chmod(shared.constData(), 0700);
    setVariable("XDG_RUNTIME_DIR", savedRuntime);
    setVariable("TMPDIR", savedTemporary);
}

// The request is one line of JSON the application reads, with each token as it may travel: a
// quote or a backslash escaped, a token with a space or a control character, or too long, left out.
TEST(SecondStartRequest, IsOneLineOfJsonWithTheTokensThatMayTravel) {
    const struct Case {
        std::string token;
        std::string startupId;
        QJsonObject tokens;
    } cases[] = {
        {"token-1", "launcher-1_TIME42", {{"activationToken", "token-1"}, {"startupId", "launcher-1_TIME42"}}},
        {R"(a"b\c)", "", {{"activationToken", R"(a"b\c)"}}},
        {"with space", "tab\there", {}},
        {std::string(512, 'x'), std::string(513, 'y'), {{"activationToken", QString(512, 'x')}}},
        {"", "\x7f", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token.substr(0, 20));
        const std::string line = Platform::SecondStartRequest{c.token, c.startupId}.encode(1234);
        ASSERT_EQ(line.find('\n'), line.size() - 1) << line;
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
        QJsonObject expected = c.tokens;
        expected.insert("request", "toggle");
        expected.insert("until", 1234);
        EXPECT_EQ(object, expected) << line;
    }
}

} // namespace
