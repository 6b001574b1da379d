/*
 * Checks how contact-access statuses translate between the platform layer, the app and the core
 * model, and how ContactsPermissionAdapter reads the status and asks for consent. The table test
 * runs both translations for each row. The adapter test drives the consent setting of an
 * AddressBookFixture, finds the adapter's dialogs among the visible top-level widgets and clicks
 * through them.
 */
#include "Dialcove/Services/ContactPermission.hpp"
#include "Dialcove/Adapters/ContactsPermissionAdapter.hpp"
#include "Platform/Contacts/AccessDialog.hpp"
#include "Platform/Contacts/ConsentDialog.hpp"
#include "tests/Platform/Contacts/AddressBookFixture.hpp"
#include "tests/support/EventLoop.hpp"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Dialcove;
using Authorization = Platform::AddressBook::Authorization;
using Consent = Platform::AddressBookSettings::Consent;
using DialcoveCore::ContactsPermission;

namespace {

// Collects the visible top-level widgets of type Dialog; hidden ones are skipped, so a closed
// dialog is not counted.
template <typename Dialog> std::vector<Dialog*> visibleDialogs() {
    std::vector<Dialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
            dialogs.push_back(dialog);
    return dialogs;
}

} // namespace

TEST(ContactPermission, MapsTheLayerAndTheModelInOneTable) {
    struct Row {
        Authorization layer;
        ContactPermission app;
        ContactsPermission model;
    };
    const std::vector<Row> table{
        {Authorization::notDetermined, ContactPermission::unknown, ContactsPermission::notDetermined},
        {Authorization::restricted, ContactPermission::restricted, ContactsPermission::restricted},
        {Authorization::denied, ContactPermission::denied, ContactsPermission::denied},
        {Authorization::authorized, ContactPermission::allowed, ContactsPermission::authorized},
        // A status the app does not know (say, a limited access) offers neither a request nor a load.
        {static_cast<Authorization>(4), ContactPermission::restricted, ContactsPermission::restricted},
    };
    // Each row checks layer to app and then app to model, so a value outside the named statuses
    // ends as restricted in both.
    for (const Row& row : table) {
        SCOPED_TRACE(static_cast<int>(row.layer));
        EXPECT_EQ(contactPermission(row.layer), row.app);
        EXPECT_EQ(corePermission(row.app), row.model);
    }
}

class ContactsPermissionAdapterTest : public AddressBookFixture {
protected:
    // Deletes every top-level widget before the fixture's own teardown, so dialogs left by one
    // test are never found by visibleDialogs in the next.
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            delete widget;
        AddressBookFixture::TearDown();
    }
};

TEST_F(ContactsPermissionAdapterTest, AsksTheLayerAfreshAndPromptsOnlyWhileUnknown) {
    Platform::AddressBookAccess access{Platform::AddressBook(settings())};
    ContactsPermissionAdapter adapter(access);

    settings().setConsent(Consent::declined);
    // status is read from the layer on each call, so a changed consent setting is seen without
    // making a new adapter.
    EXPECT_EQ(adapter.status(), ContactPermission::denied);
    QFuture<void> decided = adapter.request();
    EXPECT_TRUE(decided.isFinished());
    EXPECT_TRUE(visibleDialogs<Platform::ConsentDialog>().empty());

    settings().setConsent(Consent::none);
    EXPECT_EQ(adapter.status(), ContactPermission::unknown);
    // Only an unknown status prompts. The future stays pending while the dialog is up and finishes
    // once allow is clicked, after which the layer reports allowed.
    QFuture<void> asked = adapter.request();
    ASSERT_EQ(visibleDialogs<Platform::ConsentDialog>().size(), 1u);
    EXPECT_FALSE(asked.isFinished());
    visibleDialogs<Platform::ConsentDialog>().front()->findChild<QPushButton*>("allow")->click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return asked.isFinished(); }));
    EXPECT_EQ(adapter.status(), ContactPermission::allowed);

    // The privacy settings are the layer's access dialog.
    EXPECT_TRUE(adapter.openSettings());
    EXPECT_EQ(visibleDialogs<Platform::AccessDialog>().size(), 1u);
}
