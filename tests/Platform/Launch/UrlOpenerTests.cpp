/*
 * Checks UrlOpener: isWellFormed decides which text may be handed to the opener, open runs it and
 * reports an Outcome, and fileUrl turns a file path into a URL for it. The opener is a FakeXdgOpen
 * that records the arguments of each call and is told how to end: with an exit code, a crash, a
 * hang, or by not being installed. open returns a task that awaitTask runs to its Outcome; the
 * cases tie exit 0 to opened, every other ending to failed, and a hang past the timeout to
 * stillRunning.
 */
#include "Platform/Launch/UrlOpener.hpp"
#include "tests/support/AwaitTask.hpp"
#include "tests/support/FakeXdgOpen.hpp"
#include "tests/support/QtPrinters.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using Platform::UrlOpener;
using TestSupport::awaitTask;
using Outcome = UrlOpener::Outcome;

// A URL must start with a letter and a scheme before the colon, and may hold no raw space or
// control, no broken % escape, no second '#', no double quote, no bracket and no byte beyond
// ASCII; a leading '-' would read as an option to the opener.
TEST(UrlOpenerTest, AcceptsOnlyAbsoluteUrlsWithoutRawSpacesOrControls) {
    const struct {
        const char* url;
        bool wellFormed;
    } cases[] = {
        {"whatsapp://send?phone=4915112345678", true},
        {"https://wa.me/49+151", true},
        {"sms:+1%20(555)%20010-9999", true},
        {"mailto:a.b+c@example.com", true},
        {"addressbook://A1B2-C3:ABPerson", true},
        {"file:///tmp/a%20b/c%23d.vcf", true},
        {"x-scheme.v2+a:x#fragment/?", true},
        {"", false},
        {"no scheme", false},
        {":empty-scheme", false},
        {"-h", false},
        {"--help:x", false},
        {"1tel:123", false},
        {"sms:a b", false},
        {"sms:a\nb", false},
        {"sms:a\tb", false},
        {"tel:%zz", false},
        {"tel:%2", false},
        {"x:#a#b", false},
        {"mailto:a\"b@example.com", false},
        {"https://[::1]/", false},
        {"mailto:jos\xC3\xA9@example.com", false},
    };
    // The bytes are read as UTF-8, so the last case reaches isWellFormed as text with a character
    // beyond ASCII, not as raw bytes.
    for (const auto& c : cases)
        EXPECT_EQ(UrlOpener::isWellFormed(QString::fromUtf8(c.url)), c.wellFormed) << c.url;
}

TEST(UrlOpenerTest, TakesTheVerdictFromTheExitStatusAndPassesTheUrlAsOneArgument) {
    // The URL holds a dash after the scheme, an ampersand, semicolons and escaped spaces, any of
    // which a shell would act on; it must reach the opener as one argument, unchanged.
    const QString url = "sms:-x%20y&z=1;rm%20-rf";
    const struct {
        const char* name;
        std::function<void(TestSupport::FakeXdgOpen&)> arrange;
        Outcome expected;
    } cases[] = {
        {"exit 0", [](auto& fake) { fake.exitWith(0); }, Outcome::opened},
        {"no method available", [](auto& fake) { fake.exitWith(3); }, Outcome::failed},
        {"operation failed", [](auto& fake) { fake.exitWith(4); }, Outcome::failed},
        {"killed", [](auto& fake) { fake.crash(); }, Outcome::failed},
        {"not installed", [](auto& fake) { fake.uninstall(); }, Outcome::failed},
    };
    for (const auto& c : cases) {
        TestSupport::FakeXdgOpen fake;
        c.arrange(fake);
        EXPECT_EQ(awaitTask(UrlOpener::open(url)), c.expected) << c.name;
        // Only a run that opened is checked for its call: the other cases end without one, or with
        // a recorded call that does not matter to the verdict.
        if (c.expected == Outcome::opened) {
            // Exactly one call, with exactly one argument equal to the URL.
            EXPECT_EQ(fake.calls(), (std::vector<QStringList>{{url}})) << c.name;
        }
    }
}

TEST(UrlOpenerTest, RefusesAMalformedUrlWithoutRunningAnything) {
    TestSupport::FakeXdgOpen fake;
    for (const char* url : {"--help", "sms:a b", "sms:a\n--version"})
        EXPECT_EQ(awaitTask(UrlOpener::open(url)), Outcome::failed) << url;
    // No call recorded for any of the three: the check comes before any process starts.
    EXPECT_TRUE(fake.calls().empty());
}

TEST(UrlOpenerTest, AnOpenerStillRunningAtTheTimeoutIsLeftToFinish) {
    TestSupport::FakeXdgOpen fake;
    fake.hang();
    // A 200 ms timeout: the hung fake is still running then, so the outcome is stillRunning rather
    // than failed.
    EXPECT_EQ(awaitTask(UrlOpener::open("https://wa.me/4915112345678", std::chrono::milliseconds(200))),
              Outcome::stillRunning);
    // The fake's record of the call may land after open has answered, so the test waits for it
    // instead of reading it at once.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fake.calls().size() == 1; }));

    // Not killed: it ends when its handler does.
    fake.release();
    // The URL is still one argument, and the fake ran once: open did not start it again.
    EXPECT_EQ(fake.calls(), (std::vector<QStringList>{{"https://wa.me/4915112345678"}}));
}

TEST(UrlOpenerTest, TheFileUrlOfAnyFileNameIsOneTheOpenerTakes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Names with spaces, '#', brackets, '?', '&', '%', quotes, '$', ';', ':', bytes beyond ASCII
    // and a leading dash: each must become a URL that isWellFormed accepts and that maps back to
    // the same path.
    for (const char* name : {"Ana Lima #1.vcf", "Work [old].vcf", "[x]", "a?b&c=d%20e.vcf", "50% ~'$;@:.vcf",
                             "\xF0\x9F\x93\x87 \xE2\x80\xAE.vcf", "-h"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.close();
        const std::optional<QString> url = UrlOpener::fileUrl(path);
        ASSERT_TRUE(url.has_value()) << name;
        EXPECT_TRUE(UrlOpener::isWellFormed(*url)) << url->toStdString();
        // QUrl in strict mode must decode the URL to exactly the path written, so every escape
        // fileUrl made is one QUrl undoes.
        EXPECT_EQ(QUrl(*url, QUrl::StrictMode).toLocalFile(), path) << url->toStdString();
    }
    // A folder gives no URL, nor does a file that does not exist.
    EXPECT_FALSE(UrlOpener::fileUrl(dir.path()).has_value());
    EXPECT_FALSE(UrlOpener::fileUrl(dir.filePath("missing.vcf")).has_value());
}
