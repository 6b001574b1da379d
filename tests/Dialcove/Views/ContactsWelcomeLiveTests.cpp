#include "Dialcove/Adapters/ContactOutputAdapter.hpp"
#include "Dialcove/Services/ContactsPanel.hpp"
#include "Dialcove/Adapters/ContactsPermissionAdapter.hpp"
#include "Dialcove/Adapters/ContactsWorker.hpp"
#include "Dialcove/Adapters/LocalRecentStorage.hpp"
#include "Dialcove/Adapters/SystemWorkspace.hpp"
#include "Dialcove/Shell/LinuxStrings.hpp"
#include "Dialcove/Views/ContactsWelcomeView.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Welcome/WelcomeStepRow.hpp"
#include "Platform/Contacts/AccessDialog.hpp"
#include "Platform/Contacts/AddressBookAccess.hpp"
#include "Platform/Contacts/ConsentDialog.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/EventLoop.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Dialcove;
using MurvelUI::WelcomeStepState;
using Consent = Platform::AddressBookSettings::Consent;

namespace {

// Returns the first visible top-level widget of type Dialog, or nullptr; qobject_cast needs Dialog
// to be a QObject type with Q_OBJECT.
template <typename Dialog> Dialog* visibleDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The welcome over the live graph: a vCard folder in a temporary XDG tree, the address book's own
// consent and access dialogs, settings and recents in a temporary defaults file. A change made in a
// dialog refreshes the panel, as the runtime wires it.
class WelcomeLive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xdg.isValid());
        // Clears the folder variable so the address book uses the folder under the sandbox's data
        // directory, where the tests write and remove cards.
        xdg.setVariable(Platform::AddressBookSettings::kFolderVariable, std::nullopt);
        // One card gives the default folder a readable contact.
        ASSERT_TRUE(xdg.write("data/contacts/ana.vcf",
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ana\r\nFN:Ana Lima\r\nEND:VCARD\r\n"));
    }

    void TearDown() override {
        // The view is released before the panel it uses, and the panel before the access object
        // wired to it.
        view.reset();
        panel.reset();
        access.reset();
        // Deletes dialogs the tests left open so none is found by visibleDialog in a later test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            delete widget;
        TestSupport::drainEvents();
    }

    // Builds the graph and shows the welcome, once the test has laid out the address book.
    void start() {
        // Built here rather than in SetUp so a test can change the folder or consent on disk
        // first.
        access = std::make_unique<Platform::AddressBookAccess>(
            Platform::AddressBook(Platform::AddressBookSettings()));
        const auto defaults =
            std::make_shared<Platform::UserDefaults>(xdg.path("config/dialcove/dialcove.ini"));
        auto workspace = std::make_shared<SystemWorkspace>(
            [book = access->book()](const DialcoveCore::ContactID& id) { return book.cardFile(id); });
        panel = makePanel(std::make_shared<ContactSettings>(defaults),
                          std::make_shared<ContactsWorker>(access->book()),
                          std::make_shared<ContactsPermissionAdapter>(*access),
                          std::make_shared<ContactOutputAdapter>(workspace),
                          std::make_shared<LocalRecentStorage>(defaults));
        // An access change from either dialog refreshes the panel, which updates the welcome row.
        QObject::connect(access.get(), &Platform::AddressBookAccess::accessChanged, panel.get(),
                         &ContactsPanel::refresh);
        view = std::make_unique<ContactsWelcomeView>(
            *panel, false, [this] { ++finishes; }, &login);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(view->sizeHint());
        view->show();
        TestSupport::drainEvents();
    }

    WelcomeStepState state() const { return view->accessRow()->state(); }
    MurvelUI::MurvelButton* accessButton() const { return view->accessRow()->actionButton(); }

    TestSupport::XdgSandbox xdg;
    MurvelUI::LoginItem login{Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove-live-test"),
                                                       QStringLiteral("Dialcove"),
                                                       QStringLiteral("/usr/bin/true"))};
    std::unique_ptr<Platform::AddressBookAccess> access;
    std::unique_ptr<ContactsPanel> panel;
    std::unique_ptr<ContactsWelcomeView> view;
    int finishes = 0;
};

TEST_F(WelcomeLive, AllowAccessThenTheConsentDialogsAllowTurnsTheRowDone) {
    start();
    ASSERT_EQ(state(), WelcomeStepState::todo);
    ASSERT_TRUE(accessButton()->isVisible());
    accessButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([] { return visibleDialog<Platform::ConsentDialog>() != nullptr; }));
    // Allowing in the consent dialog alone must move the row to done.
    visibleDialog<Platform::ConsentDialog>()->findChild<QPushButton*>("allow")->click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return state() == WelcomeStepState::done; }));
    EXPECT_TRUE(view->isVisible()) << "the window stays open";
    EXPECT_TRUE(view->isStepDone());
    EXPECT_FALSE(accessButton()->isVisible());
    // Completing this step must not finish the welcome.
    EXPECT_EQ(finishes, 0);
}

TEST_F(WelcomeLive, AfterDontAllowTheAccessWindowsCheckBoxTurnsTheRowDone) {
    start();
    accessButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([] { return visibleDialog<Platform::ConsentDialog>() != nullptr; }));
    // Declining moves the row to attention, with the button now opening the settings window and
    // the path line shown.
    visibleDialog<Platform::ConsentDialog>()->findChild<QPushButton*>("decline")->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return state() == WelcomeStepState::attention; }));
    EXPECT_EQ(accessButton()->text(), QCoreApplication::translate("Dialcove", "Open System Settings"));
    EXPECT_TRUE(view->pathLine()->isVisible());

    accessButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([] { return visibleDialog<Platform::AccessDialog>() != nullptr; }));
    auto* allowed = visibleDialog<Platform::AccessDialog>()->findChild<QCheckBox*>("allowed");
    ASSERT_NE(allowed, nullptr);
    allowed->click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return state() == WelcomeStepState::done; }));
    // The access window stays open after the change, so it is still found.
    EXPECT_TRUE(visibleDialog<Platform::AccessDialog>() != nullptr)
        << "the access window stays for more changes";
    EXPECT_TRUE(view->isVisible());
}

TEST_F(WelcomeLive, AFileWhereTheFolderShouldBeNeedsAttention) {
    // The card and folder are removed and a plain file takes the folder's place.
    ASSERT_TRUE(QFile::remove(xdg.path("data/contacts/ana.vcf")));
    ASSERT_TRUE(QDir(xdg.path("data/contacts")).removeRecursively());
    ASSERT_TRUE(xdg.write("data/contacts", "not a folder"));
    // Consent is given, so attention comes from the broken folder, not from missing consent.
    Platform::AddressBookSettings().setConsent(Consent::given);
    start();
    EXPECT_EQ(state(), WelcomeStepState::attention);
    EXPECT_TRUE(accessButton()->isVisible());
    EXPECT_EQ(accessButton()->text(), QCoreApplication::translate("Dialcove", "Open System Settings"));
}

// A folder that is gone although access was given is said as such, with its path and the way to
// choose another; the step follows the folder as it comes back, and follows a change of consent
// that leaves the authorization as it was.
TEST_F(WelcomeLive, AMissingFolderIsSaidAsSuchAndTheStepFollowsIt) {
    ASSERT_TRUE(QDir(xdg.path("data/contacts")).removeRecursively());
    // The folder is removed and consent declined, so the first message asks for access.
    Platform::AddressBookSettings().setConsent(Consent::declined);
    LinuxStrings::install();
    start();
    // Set after start(), since the book exists only once access is built; cleared at the end so
    // later tests see no book.
    LinuxStrings::setAddressBook(access->book());
    // Mirrors a runtime change: the strings learn of it, the panel refreshes and pending events
    // run before checking.
    const auto changed = [this] {
        LinuxStrings::addressBookChanged();
        panel->refresh();
        TestSupport::drainEvents();
    };
    // Added on top of the panel refresh connected in start(), so an access change also updates the
    // strings.
    QObject::connect(access.get(), &Platform::AddressBookAccess::accessChanged, view.get(), changed);
    EXPECT_EQ(state(), WelcomeStepState::attention);
    EXPECT_EQ(view->messageLine()->text(),
              "Allow Dialcove to read your contacts in the Contacts Access window.");

    // Allowed in the access window: still no folder, so still denied, but now said as the folder's.
    accessButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([] { return visibleDialog<Platform::AccessDialog>() != nullptr; }));
    visibleDialog<Platform::AccessDialog>()->findChild<QCheckBox*>("allowed")->click();
    TestSupport::drainEvents();
    EXPECT_EQ(state(), WelcomeStepState::attention);
    EXPECT_EQ(view->messageLine()->text(),
              xdg.path("data/contacts") +
                  " does not exist. Choose another folder in the Contacts Access window.");
    EXPECT_EQ(view->pathLine()->text(), "Contacts Access \u203A Choose\u2026");
    EXPECT_TRUE(view->pathLine()->isVisible());
    EXPECT_EQ(accessButton()->text(), "Open Contacts Access");

    ASSERT_TRUE(xdg.write("data/contacts/ana.vcf",
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ana\r\nFN:Ana Lima\r\nEND:VCARD\r\n"));
    changed();
    EXPECT_EQ(state(), WelcomeStepState::done);
    LinuxStrings::setAddressBook(std::nullopt);
}

TEST_F(WelcomeLive, SettingsOfRandomBytesReadAsNotAsked) {
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed seed makes the noise the same on every run.
    QRandomGenerator generator(17);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    ASSERT_TRUE(xdg.write("config/dialcove/addressbook.conf", noise));
    start();
    EXPECT_EQ(state(), WelcomeStepState::todo);
    EXPECT_EQ(accessButton()->text(), QCoreApplication::translate("Dialcove", "Allow Access"));
}

} // namespace
