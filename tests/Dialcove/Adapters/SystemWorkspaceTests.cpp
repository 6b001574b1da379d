/*
 * Tests SystemWorkspace, which hands URLs to xdg-open, inside an XDG sandbox with a fake xdg-open
 * that records its arguments and exits as each test tells it. ContactOutputAdapter is put over a
 * real SystemWorkspace so the URLs the adapter builds are seen exactly as the opener receives
 * them. The fixture's fake serves most tests; the exit-status test installs its own fake per case.
 */
#include "Dialcove/Adapters/ContactOutputAdapter.hpp"
#include "Dialcove/Adapters/SystemWorkspace.hpp"
#include "tests/support/AwaitTask.hpp"
#include "tests/support/FakeXdgOpen.hpp"
#include "tests/support/QtPrinters.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QUrl>
#include <gtest/gtest.h>

using Dialcove::ContactOutputAdapter;
using Dialcove::SystemWorkspace;
using DialcoveCore::ActionRequest;
using DialcoveCore::ContactID;
using TestSupport::awaitTask;

namespace {

class SystemWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xdg.isValid()); }

    // A desktop entry declaring x-scheme-handler/whatsapp in the sandbox's applications folder is
    // what makes hasApplication find a chat handler.
    void installChatApp() {
        ASSERT_TRUE(xdg.write("share1/applications/chat.desktop",
                              "[Desktop Entry]\nType=Application\nName=Chat\nExec=chat %u\n"
                              "MimeType=x-scheme-handler/whatsapp;\n"));
    }

    TestSupport::XdgSandbox xdg;
    TestSupport::FakeXdgOpen xdgOpen;
};

} // namespace

// Before the handler exists the adapter falls back to the wa.me link; after, it opens the app URL,
// and the opener sees both in that order.
TEST_F(SystemWorkspaceTest, ChatRequestsGoToTheAppOnlyWhenAHandlerIsInstalled) {
    auto workspace = std::make_shared<SystemWorkspace>();
    ContactOutputAdapter output(workspace);
    EXPECT_FALSE(workspace->hasApplication("whatsapp://send?phone=4915112345678"));
    EXPECT_EQ(awaitTask(output.open(ActionRequest::whatsapp("+4915112345678"))), true);

    installChatApp();
    EXPECT_TRUE(workspace->hasApplication("whatsapp://send?phone=4915112345678"));
    // A scheme with spaces is not a valid scheme, so no handler is found for it.
    EXPECT_FALSE(workspace->hasApplication("whatsapp with spaces:x"));
    EXPECT_EQ(awaitTask(output.open(ActionRequest::whatsapp("+4915112345678"))), true);

    EXPECT_EQ(xdgOpen.calls(), (std::vector<QStringList>{{"https://wa.me/4915112345678"},
                                                         {"whatsapp://send?phone=4915112345678"}}));
}

// Shell characters, a newline and leading dashes must each arrive percent-encoded as the opener's
// single argument, one call per request.
TEST_F(SystemWorkspaceTest, HostileValuesReachTheOpenerAsExactlyOneUrl) {
    ContactOutputAdapter output(std::make_shared<SystemWorkspace>());
    const struct {
        ActionRequest request;
        QString url;
    } cases[] = {
        {ActionRequest::message("--help & rm -rf ~; #x"), "sms:--help%20&%20rm%20-rf%20~;%20%23x"},
        {ActionRequest::call("+1 555\n--version"), "tel:+1%20555%0A--version"},
        {ActionRequest::email("a?b=c&d#e@example.com"), "mailto:a%3Fb=c&d%23e@example.com"},
        {ActionRequest::email("$(touch pwned)`id`@x"), "mailto:$(touch%20pwned)%60id%60@x"},
    };
    std::vector<QStringList> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(awaitTask(output.open(c.request)), true) << c.url.toStdString();
        expected.push_back({c.url});
    }
    EXPECT_EQ(xdgOpen.calls(), expected);
}

TEST_F(SystemWorkspaceTest, TheCardLinkOpensTheContactsCardFile) {
    ASSERT_TRUE(xdg.write("cards/Ana Lima #1.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nEND:VCARD\r\n"));
    const QString card = xdg.path("cards/Ana Lima #1.vcf");
    std::vector<ContactID> asked;
    // The lookup records every ID asked for; it gives the real card's path, a path to a file that
    // does not exist, or nothing.
    auto workspace = std::make_shared<SystemWorkspace>([&](const ContactID& id) -> std::optional<QString> {
        asked.push_back(id);
        if (id.rawValue == "urn:uuid:1")
            return card;
        if (id.rawValue == "gone")
            return xdg.path("cards/gone.vcf");
        return std::nullopt;
    });
    ContactOutputAdapter output(workspace);

    EXPECT_EQ(awaitTask(output.openContact(ContactID("urn:uuid:1"))), true);
    EXPECT_EQ(awaitTask(output.openContact(ContactID("unknown id"))), false);
    // A path to a missing file fails like an unknown ID, and neither reaches the opener.
    EXPECT_EQ(awaitTask(output.openContact(ContactID("gone"))), false);
    EXPECT_EQ(asked,
              (std::vector<ContactID>{ContactID("urn:uuid:1"), ContactID("unknown id"), ContactID("gone")}));
    EXPECT_EQ(xdgOpen.calls(),
              (std::vector<QStringList>{{QUrl::fromLocalFile(card).toString(QUrl::FullyEncoded)}}));
    // The space and # in the file name are sent as %20 and %23.
    EXPECT_TRUE(xdgOpen.calls().front().front().endsWith("/cards/Ana%20Lima%20%231.vcf"));

    // Without a way to find card files there is nothing to open.
    EXPECT_EQ(awaitTask(SystemWorkspace().open("addressbook://urn:uuid:1")), false);
    EXPECT_EQ(xdgOpen.calls().size(), 1);
}

// The opener's own exit decides, however long it takes to start; only one that keeps running
// meets the timeout.
TEST_F(SystemWorkspaceTest, SuccessIsTheOpenersExitStatusOrAHandlerStillRunning) {
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        std::function<void(TestSupport::FakeXdgOpen&)> arrange;
        milliseconds timeout;
        bool opened;
    } cases[] = {
        {"exit 0", [](auto& fake) { fake.exitWith(0); }, milliseconds(60000), true},
        {"no handler", [](auto& fake) { fake.exitWith(3); }, milliseconds(60000), false},
        {"handler failed", [](auto& fake) { fake.exitWith(4); }, milliseconds(60000), false},
        {"handler running in the foreground", [](auto& fake) { fake.hang(); }, milliseconds(200), true},
        {"no xdg-open", [](auto& fake) { fake.uninstall(); }, milliseconds(60000), false},
    };
    for (const auto& c : cases) {
        TestSupport::FakeXdgOpen fake;
        c.arrange(fake);
        // Exit 0 succeeds, exits 3 and 4 and a missing xdg-open fail; the hanging case uses a 200
        // ms timeout and counts as opened because a handler is still running.
        SystemWorkspace workspace({}, c.timeout);
        // The await bound of 90 s lies above the 60 s timeout, so the workspace's own result
        // decides, not the wait.
        EXPECT_EQ(awaitTask(workspace.open("tel:+4915112345678"), milliseconds(90000)), c.opened) << c.name;
        // The hanging one has started before it is let go.
        if (c.timeout < milliseconds(1000)) {
            // Only the hanging case, with its 200 ms timeout, waits until its fake has recorded
            // the call.
            EXPECT_TRUE(TestSupport::waitUntil([&] { return fake.calls().size() == 1; }, milliseconds(60000)));
        }
    }
    // A URL with a space is refused, and the fixture's fake is expected to have recorded no call
    // at all.
    EXPECT_EQ(awaitTask(SystemWorkspace().open("tel:a b")), false);
    EXPECT_TRUE(xdgOpen.calls().empty());
}
