/*
 * Tests that ContactOutputAdapter turns each action request into at most one URL and hands it to
 * an ExternalWorkspace, with a recording workspace standing in for the system one. The adapter
 * shares the workspace through a shared_ptr, so each test reads what was asked and opened through
 * the fixture's own pointer. open and openContact are coroutines awaited with awaitTask; their
 * boolean is true only when a URL was handed on and the workspace reported success. The copy test
 * uses the application's real clipboard, so it needs a QGuiApplication and overwrites whatever the
 * clipboard held.
 */
#include "Dialcove/Adapters/ContactOutputAdapter.hpp"
#include "Platform/Launch/UrlOpener.hpp"
#include "tests/support/AwaitTask.hpp"
#include "tests/support/QtPrinters.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

using Dialcove::ContactOutputAdapter;
using DialcoveCore::ActionRequest;
using DialcoveCore::ContactID;
using TestSupport::awaitTask;

namespace {

// Records what it is asked to open; says an application handles the chat scheme when told so.
class RecordingWorkspace final : public Dialcove::ExternalWorkspace {
public:
    // Every URL asked about is recorded, so a test can check that only chat requests lead to an
    // application check; the answer is true only for whatsapp: URLs and only while
    // chatAppInstalled is set.
    bool hasApplication(const QString& url) override {
        asked << url;
        return chatAppInstalled && url.startsWith("whatsapp:");
    }
    // The URL is recorded before answering, so a failed open still shows up in opened.
    QCoro::Task<bool> open(QString url) override {
        opened << url;
        co_return opens;
    }

    bool chatAppInstalled = false;
    // What open reports; false lets a test check that the adapter passes on the workspace's
    // failure.
    bool opens = true;
    QStringList asked;
    QStringList opened;
};

// workspace is declared before output because output is initialised from it.
struct OutputFixture {
    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    ContactOutputAdapter output{workspace};
};

} // namespace

TEST(ContactOutputAdapterTest, OpensOneWellFormedUrlPerRequest) {
    using Kind = ActionRequest::Kind;
    const struct {
        const char* name;
        ActionRequest request;
        bool chatApp;
        std::optional<QString> url; // none: nothing is opened
    } cases[] = {
        {"chat app", ActionRequest::whatsapp("+4915112345678"), true, "whatsapp://send?phone=4915112345678"},
        {"chat web link", ActionRequest::whatsapp("+4915112345678"), false, "https://wa.me/4915112345678"},
        {"all leading plus signs go", ActionRequest::whatsapp("++351912345678"), true,
         "whatsapp://send?phone=351912345678"},
        {"a later plus sign stays", ActionRequest::whatsapp("+351+912345678"), false,
         "https://wa.me/351+912345678"},
        {"chat number that would add to the query", ActionRequest::whatsapp("+49151&text=hi"), true,
         std::nullopt},
        {"chat number with a fragment", ActionRequest::whatsapp("+49151#x"), false, std::nullopt},
        {"chat number with a space", ActionRequest::whatsapp("+49 151"), true, std::nullopt},
        {"chat number of plus signs only", ActionRequest::whatsapp("++"), true, std::nullopt},
        {"message", ActionRequest::message("+1 (555) 010-9999"), false, "sms:+1%20(555)%20010-9999"},
        {"call", ActionRequest::call("+1 (555) 010-9999"), true, "tel:+1%20(555)%20010-9999"},
        {"call with an extension", ActionRequest::call("+15550100", "9"), false, "tel:+15550100;ext=9"},
        {"an extension that is not digits", ActionRequest::call("+15550100", "9&x=1"), false, std::nullopt},
        {"e-mail keeps at, plus and dots", ActionRequest::email("first.last+tag@example.com"), false,
         "mailto:first.last+tag@example.com"},
        {"e-mail space, question mark, number sign", ActionRequest::email("a b?c#d@example.com"), false,
         "mailto:a%20b%3Fc%23d@example.com"},
        {"e-mail with a non-ASCII letter", ActionRequest::email("jos\xC3\xA9@example.com"), false,
         "mailto:jos%C3%A9@example.com"},
        {"percent sign, newline, tab", ActionRequest::email("100%\n\tx@example.com"), false,
         "mailto:100%25%0A%09x@example.com"},
        // One value, one recipient.
        {"e-mail with a comma", ActionRequest::email("a@b.c,evil@x.y"), false, "mailto:a@b.c%2Cevil@x.y"},
        {"e-mail with a semicolon", ActionRequest::email("a@b.c;evil@x.y"), false, "mailto:a@b.c%3Bevil@x.y"},
        {"a value that starts with a dash", ActionRequest::call("-h --version"), false, "tel:-h%20--version"},
        {"query-like text stays in the path", ActionRequest::message("1?body=hi&x=y"), false,
         "sms:1%3Fbody=hi&x=y"},
        {"empty text", ActionRequest::call(""), false, std::nullopt},
        {"text that is not UTF-8", ActionRequest::message(std::string{'1', '2', '\xFF', '3'}), false,
         std::nullopt},
        {"copy opens nothing", ActionRequest::copy("+4915112345678"), true, std::nullopt},
    };
    // A fresh fixture per case, so asked and opened hold only this request's calls.
    for (const auto& c : cases) {
        OutputFixture fixture;
        fixture.workspace->chatAppInstalled = c.chatApp;
        // The result is true exactly when a URL is expected, e.g. false for "+49 151", whose space
        // makes no valid chat number.
        EXPECT_EQ(awaitTask(fixture.output.open(c.request)), c.url.has_value()) << c.name;
        // At most one URL per request, and exactly the expected text, percent-encoding included.
        EXPECT_EQ(fixture.workspace->opened, c.url ? QStringList{*c.url} : QStringList()) << c.name;
        for (const QString& url : fixture.workspace->opened)
            EXPECT_TRUE(Platform::UrlOpener::isWellFormed(url)) << c.name;
        if (c.request.kind != Kind::whatsapp) {
            EXPECT_TRUE(fixture.workspace->asked.isEmpty()) << c.name; // no application check
        }
    }
}

TEST(ContactOutputAdapterTest, OpensTheCardLinkOfAContact) {
    const struct {
        const char* id;
        std::optional<QString> url;
    } cases[] = {
        {"A1B2-C3:ABPerson", "addressbook://A1B2-C3:ABPerson"},
        {"urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1",
         "addressbook://urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1"},
        {"a b?c#d%e\n", "addressbook://a%20b%3Fc%23d%25e%0A"},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        OutputFixture fixture;
        EXPECT_EQ(awaitTask(fixture.output.openContact(ContactID(c.id))), c.url.has_value()) << c.id;
        EXPECT_EQ(fixture.workspace->opened, c.url ? QStringList{*c.url} : QStringList()) << c.id;
    }
}

// With opens false, every call still hands its URL over yet returns false, the chat request
// included.
TEST(ContactOutputAdapterTest, ReportsTheWorkspacesFailure) {
    OutputFixture fixture;
    fixture.workspace->opens = false;
    EXPECT_EQ(awaitTask(fixture.output.open(ActionRequest::email("a@example.com"))), false);
    EXPECT_EQ(awaitTask(fixture.output.open(ActionRequest::whatsapp("+4915112345678"))), false);
    EXPECT_EQ(awaitTask(fixture.output.openContact(ContactID("A1B2"))), false);
    // Three entries: each of the three calls opened exactly one URL.
    EXPECT_EQ(fixture.workspace->opened.size(), 3);
}

TEST(ContactOutputAdapterTest, CopyReplacesWhateverTheClipboardHeld) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // setMimeData gives the clipboard ownership of this object, so it is not deleted here.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    image->setHtml("<b>old</b>");
    clipboard->setMimeData(image, QClipboard::Clipboard);

    OutputFixture fixture;
    // Non-ASCII text goes in as UTF-8 and must come back as the same QString.
    EXPECT_TRUE(fixture.output.copy("+49 151 1234\xC3\xA9"));
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), QString::fromUtf8("+49 151 1234\xC3\xA9"));
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->hasImage());
    EXPECT_FALSE(now->hasHtml());

    EXPECT_TRUE(fixture.output.copy("second"));
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), "second");
    // Copying goes to the clipboard only, never through the workspace.
    EXPECT_TRUE(fixture.workspace->opened.isEmpty());

    // Pasted elsewhere, the text reads in its own order.
    EXPECT_TRUE(fixture.output.copy("\u202Eevil\u202C +1 555\u2067 0100\u2069"));
    // The direction override and isolate characters are removed, leaving only the visible text and
    // its spaces.
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), "evil +1 555 0100");
}
