/*
 * Checks which contact actions FieldActions::make offers for one field under a phone plan, and
 * what request FieldActions::request builds for each action in allContactActions. Each Case lists
 * the expected actions in order, plus a map from action to request text. Any action missing from
 * that map must yield no request at all. A second test checks that each action's raw name, its
 * parse from raw and its JSON round trip line up index by index with allContactActions.
 */
#include "DialcoveCore/FieldActions.hpp"

#include <gtest/gtest.h>
#include <map>

using namespace DialcoveCore;
using A = ContactAction;

namespace {

// One field value under one plan. offered is compared as a whole vector, so the order of the
// actions matters as well as which ones are there.
struct Case {
    FieldKind kind;
    const char* value;
    PhonePlan plan;
    std::vector<ContactAction> offered;
    std::map<ContactAction, std::string> requests; // the text of each request that is not none
    // Left empty by default, so most cases need not name it. Only the call request must carry it;
    // every other request must carry an empty extension.
    std::string callExtension = {};
};

TEST(FieldActions, OfferedActionsAndTheirRequests) {
    const Case cases[] = {
        {FieldKind::phone, "   ", PhonePlan::germany, {}, {}},
        {FieldKind::email, " \n", PhonePlan::germany, {}, {}},
        {FieldKind::email,
         "ana@example.com",
         PhonePlan::other,
         {A::copy, A::email},
         {{A::copy, "ana@example.com"}, {A::email, "ana@example.com"}}},
        {FieldKind::phone,
         "+55 11 91234-5678",
         PhonePlan::other,
         {A::copy, A::whatsapp, A::message, A::call},
         {{A::copy, "+55 11 91234-5678"},
          {A::whatsapp, "+5511912345678"},
          {A::message, "+5511912345678"},
          {A::call, "+5511912345678"}}},
        {FieldKind::phone,
         "(11) 91234-5678",
         PhonePlan::other,
         {A::copy, A::message, A::call},
         {{A::copy, "(11) 91234-5678"}, {A::message, "11912345678"}, {A::call, "11912345678"}}},
        // An extension: no chat; message and call go to the number before it, a call with the
        // extension too.
        {FieldKind::phone,
         "555-1234 ext. 12",
         PhonePlan::northAmerica,
         {A::copy, A::message, A::call},
         {{A::copy, "555-1234 ext. 12"}, {A::message, "5551234"}, {A::call, "5551234"}},
         "12"},
        {FieldKind::phone,
         "030 1234567 x 12",
         PhonePlan::germany,
         {A::copy, A::message, A::call},
         {{A::copy, "030 1234567 x 12"}, {A::message, "+49301234567"}, {A::call, "+49301234567"}},
         "12"},
        // Digits, but no number to call: only a copy.
        {FieldKind::phone, "ext. 12", PhonePlan::germany, {A::copy}, {{A::copy, "ext. 12"}}},
        {FieldKind::phone, "1-800-FLOWERS", PhonePlan::northAmerica, {A::copy}, {{A::copy, "1-800-FLOWERS"}}},
        {FieldKind::phone, "n/a", PhonePlan::germany, {A::copy}, {{A::copy, "n/a"}}},
        // Two numbers in one value: never their digits glued.
        {FieldKind::phone,
         "+1 555 0100 / +1 555 9999",
         PhonePlan::northAmerica,
         {A::copy},
         {{A::copy, "+1 555 0100 / +1 555 9999"}}},
        {FieldKind::phone,
         "+1 555 0100\u2028555 9999",
         PhonePlan::other,
         {A::copy},
         {{A::copy, "+1 555 0100\u2028555 9999"}}},
        {FieldKind::phone,
         "030 1234567\n030 7654321",
         PhonePlan::germany,
         {A::copy},
         {{A::copy, "030 1234567\n030 7654321"}}},
        // "/" between digit groups, as German numbers are written, is a separator.
        {FieldKind::phone,
         "030/1234567",
         PhonePlan::germany,
         {A::copy, A::whatsapp, A::message, A::call},
         {{A::copy, "030/1234567"},
          {A::whatsapp, "+49301234567"},
          {A::message, "+49301234567"},
          {A::call, "+49301234567"}}},
        // Copy carries the value as stored, spaces included.
        {FieldKind::phone,
         " 030 1234567 ",
         PhonePlan::germany,
         {A::copy, A::whatsapp, A::message, A::call},
         {{A::copy, " 030 1234567 "},
          {A::whatsapp, "+49301234567"},
          {A::message, "+49301234567"},
          {A::call, "+49301234567"}}},
        // The plan decides whether a national number can be chatted with.
        {FieldKind::phone,
         "030 1234567",
         PhonePlan::spain,
         {A::copy, A::message, A::call},
         {{A::copy, "030 1234567"}, {A::message, "0301234567"}, {A::call, "0301234567"}}},
    };
    // Every case builds a new field with the same identifier and label, so only kind, value and
    // plan decide the outcome.
    for (const Case& c : cases) {
        // The quotes make leading and trailing spaces visible when a case fails, as in " 030
        // 1234567 ".
        SCOPED_TRACE(testing::Message() << "\"" << c.value << "\" under " << rawValue(c.plan));
        const ContactField field{FieldID("f"), c.kind, "label", c.value};
        EXPECT_EQ(FieldActions::make(field, c.plan), c.offered);
        // Walks every action, not just the offered ones, so an action that is not offered but
        // still yields a request is caught.
        for (ContactAction action : allContactActions) {
            const auto request = FieldActions::request(action, field, c.plan);
            const auto expected = c.requests.find(action);
            if (expected == c.requests.end()) {
                EXPECT_EQ(request, std::nullopt) << rawValue(action);
                continue;
            }
            // ASSERT rather than EXPECT, because the lines below dereference request and an empty
            // optional must stop this action's checks first.
            ASSERT_TRUE(request.has_value()) << rawValue(action);
            // Compared as integers. For example, call at position 3 in ContactAction must match
            // request kind 3.
            EXPECT_EQ(static_cast<int>(request->kind), static_cast<int>(action)); // same order of cases
            EXPECT_EQ(request->text, expected->second) << rawValue(action);
            // For "555-1234 ext. 12" this expects "12" on the call request and "" on the copy and
            // message requests.
            EXPECT_EQ(request->extension, action == A::call ? c.callExtension : "") << rawValue(action);
        }
    }
}

TEST(ContactAction, RawValuesAndJson) {
    // names must list the raw value of each entry of allContactActions, in the same order. This
    // test has no size check, unlike the PhonePlan one.
    const char* const names[] = {"copy", "whatsapp", "message", "call", "email"};
    for (std::size_t i = 0; i < allContactActions.size(); ++i) {
        EXPECT_EQ(rawValue(allContactActions[i]), names[i]);
        EXPECT_EQ(contactActionFromRaw(names[i]), allContactActions[i]);
        EXPECT_EQ(decodeContactAction(nlohmann::json(allContactActions[i])), allContactActions[i]);
    }
    EXPECT_EQ(nlohmann::json(A::whatsapp).dump(), "\"whatsapp\"");
    // Parsing is case-sensitive: only the exact raw name maps back.
    EXPECT_EQ(contactActionFromRaw("WhatsApp"), std::nullopt);
    // A JSON number is not read as an index into the actions; decoding it gives no action.
    EXPECT_EQ(decodeContactAction(nlohmann::json(1)), std::nullopt);
}

} // namespace
