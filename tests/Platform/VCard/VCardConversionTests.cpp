/*
 * Tests turning parsed vCards into core contacts: field labels from TYPE parameters or a grouped
 * X-ABLabel, birthday formats, the formatted-name fallbacks, stable field identifiers, the
 * identifier fallback, field order, and the per-kind bound with its problem message. Each test
 * builds its input with card(), which wraps lines in one card of a given version, and converts it
 * with contacts() from VCardTestSupport. The last test also calls readVCardViews and
 * draftFromVCard directly, to collect the problem messages that the contact list does not carry.
 */
#include "VCardTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Platform;
using namespace VCardTestSupport;
using DialcoveCore::Birthday;
using DialcoveCore::FieldKind;

namespace {

// Expects exactly one contact; on an empty result it returns a blank contact, so the caller can
// still index it after the failure has been recorded.
DialcoveCore::Contact only(const std::string& lines, const std::string& version = "3.0") {
    auto people = contacts(card(lines, version));
    EXPECT_EQ(people.size(), 1u) << lines;
    return people.empty() ? DialcoveCore::Contact(DialcoveCore::ContactID(), "", "", "", "", "", {})
                          : people[0];
}

std::string firstLabel(const std::string& lines) {
    const auto contact = only(lines);
    // The sentinel makes a card without fields fail the comparison visibly instead of indexing
    // past the end.
    return contact.fields().empty() ? "<no field>" : contact.fields()[0].label;
}

} // namespace

TEST(VCardConversion, LabelsAsTheUserSeesThem) {
    // Any TYPE parameter form works, and letter case is ignored; PREF and VOICE alone fall back to
    // "other", and FAX combines with home or work.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"TEL;TYPE=CELL:1\n", "mobile"},
        {"TEL;TYPE=cell,voice,pref:1\n", "mobile"},
        {"TEL;TYPE=HOME:1\n", "home"},
        {"TEL;TYPE=WORK;TYPE=VOICE:1\n", "work"},
        {"TEL;TYPE=MAIN:1\n", "main"},
        {"TEL;TYPE=PAGER:1\n", "pager"},
        {"TEL;TYPE=FAX;TYPE=HOME:1\n", "home fax"},
        {"TEL;TYPE=WORK,FAX:1\n", "work fax"},
        {"TEL;TYPE=FAX:1\n", "other fax"},
        {"TEL;TYPE=IPHONE:1\n", "iPhone"},
        {"TEL;TYPE=PREF;TYPE=VOICE:1\n", "other"},
        {"TEL:1\n", "other"},
        {"EMAIL;TYPE=INTERNET;TYPE=PREF:a@b\n", "other"},
        {"EMAIL;TYPE=INTERNET,HOME:a@b\n", "home"},
        {"EMAIL;TYPE=WORK:a@b\n", "work"},
        // A grouped X-ABLabel wins over the types, wrapped or custom.
        {"item1.TEL;TYPE=CELL:1\nitem1.X-ABLabel:_$!<HomeFAX>!$_\n", "home fax"},
        {"item1.TEL:1\nitem1.X-ABLabel:_$!<Work>!$_\n", "work"},
        {"item1.TEL:1\nitem1.X-ABLabel:_$!<Holiday Home>!$_\n", "Holiday Home"},
        {"item1.TEL:1\nitem1.X-ABLabel:Grandma\\, Lisbon\n", "Grandma, Lisbon"},
        // A blank custom label, or one of another group, leaves the types to decide.
        {"item1.TEL;TYPE=CELL:1\nitem1.X-ABLabel: \n", "mobile"},
        {"item1.TEL;TYPE=HOME:1\nitem2.X-ABLabel:Boat\n", "home"},
        {"TEL;TYPE=HOME:1\nX-ABLabel:Boat\n", "home"},
    };
    // Each card holds a single field, so the first label is the one under test.
    for (const auto& [lines, expected] : cases)
        EXPECT_EQ(firstLabel(lines), expected) << lines;
}

TEST(VCardConversion, BirthdayForms) {
    // Date-time and basic forms keep the date part; a 1604 year gives a birthday without a year,
    // and 2001-02-29, not a leap day, keeps only day and month. Impossible dates, partial forms,
    // overflowing digits and empty text give nothing.
    const std::vector<std::pair<std::string, std::optional<Birthday>>> cases{
        {"1990-07-04", Birthday::make(4, 7, 1990)},
        {"19900704", Birthday::make(4, 7, 1990)},
        {"--0704", Birthday::make(4, 7)},
        {"--07-04", Birthday::make(4, 7)},
        {"1990-07-04T12:30:00Z", Birthday::make(4, 7, 1990)},
        {"19900704T123000", Birthday::make(4, 7, 1990)},
        {" 1990-07-04 ", Birthday::make(4, 7, 1990)},
        {"1604-12-25", Birthday::make(25, 12)},
        {"2001-02-29", Birthday::make(29, 2)},
        {"--0231", std::nullopt},
        {"1990-13-01", std::nullopt},
        {"1990-07", std::nullopt},
        {"--07", std::nullopt},
        {"---04", std::nullopt},
        {"circa 1990", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(birthdayFromVCard(value), expected) << value;
}

TEST(VCardConversion, FormattedNameFallsBackToNameThenCompany) {
    struct Case {
        std::string lines;
        std::string formatted;
    };
    const std::vector<Case> cases{
        {"FN:  Shown As Is \nN:Other;Name;;;\n", "Shown As Is"},
        {"FN: \nN:Public;John;Quinlan,Q.;Dr.;Jr.\n", "Dr. John Quinlan Q. Public Jr."},
        {"N:Public;John;;;\nORG:Acme\n", "John Public"},
        {"KIND:org\nORG:Acme;Sales\n", "Acme"},
        {"X-ABShowAs:COMPANY\nORG:Acme Ltd.\n", "Acme Ltd."},
        // A person with only a company keeps an empty formatted name; display falls back later.
        {"ORG:Acme\nTEL:1\n", ""},
    };
    // Each case is one card, read through only().
    for (const auto& [lines, formatted] : cases)
        EXPECT_EQ(only(lines).formattedName(), formatted) << lines;
}

TEST(VCardConversion, FieldIdentifiersFollowTheirValues) {
    const auto before = only("UID:c1\nTEL;TYPE=CELL:+1 555 0100\nEMAIL:a@example.com\n");
    // The label changes and a number is inserted before the first one.
    const auto after = only("UID:c1\nTEL:+1 555 0999\nTEL;TYPE=HOME:+1 555 0100\nEMAIL:a@example.com\n");

    // Returns the identifier of the first field holding the value, or a sentinel when none does.
    const auto idOf = [](const DialcoveCore::Contact& contact, const std::string& value) {
        for (const auto& field : contact.fields())
            if (field.value == value)
                return field.id.rawValue;
        return std::string("<missing>");
    };
    // Identifiers depend on UID, kind, value and occurrence, not on position or label, so the
    // moved and relabelled number keeps its identifier.
    EXPECT_EQ(idOf(before, "+1 555 0100"), idOf(after, "+1 555 0100"));
    EXPECT_EQ(idOf(before, "a@example.com"), idOf(after, "a@example.com"));
    EXPECT_NE(idOf(after, "+1 555 0999"), idOf(after, "+1 555 0100"));
    // rfind with start 0 is a starts-with test: the identifier begins with the UID and the kind.
    EXPECT_EQ(idOf(before, "+1 555 0100").rfind("c1/phone/", 0), 0u);

    // The same value twice keeps both, told apart by their occurrence.
    const auto twice = only("UID:c2\nTEL;TYPE=HOME:7\nTEL;TYPE=WORK:7\n");
    ASSERT_EQ(twice.fields().size(), 2u);
    // Occurrence counts repeats of the same value within one kind: the first 7 is occurrence 0,
    // the second occurrence 1.
    EXPECT_EQ(twice.fields()[0].id.rawValue, fieldID("c2", FieldKind::phone, "7", 0));
    EXPECT_EQ(twice.fields()[1].id.rawValue, fieldID("c2", FieldKind::phone, "7", 1));
    // A phone and an address of one text are different fields.
    EXPECT_NE(fieldID("c", FieldKind::phone, "x", 0), fieldID("c", FieldKind::email, "x", 0));
}

TEST(VCardConversion, IdentifierIsTheUidElseTheFallback) {
    // The UID is trimmed; an empty or missing UID gives the fallback identifier the conversion was
    // handed.
    EXPECT_EQ(only("UID: abc \nFN:x\n").id().rawValue, "abc");
    EXPECT_EQ(only("UID:\nFN:x\n").id().rawValue, "card1");
    EXPECT_EQ(only("FN:x\n").id().rawValue, "card1");
}

TEST(VCardConversion, PhonesComeBeforeAddressesInFileOrder) {
    // The blank TEL gives no field, which is why there are four values and not five.
    const auto contact = only("EMAIL:first@example.com\nTEL:1\nEMAIL:second@example.com\nTEL:2\nTEL: \n");
    std::vector<std::string> values;
    for (const auto& field : contact.fields())
        values.push_back(field.value);
    EXPECT_THAT(values, ::testing::ElementsAre("1", "2", "first@example.com", "second@example.com"));
}

// A card keeps the first values of each kind up to the bound, in file order, and says once what it
// left out.
TEST(VCardConversion, KeepsABoundedNumberOfValuesPerKind) {
    // E-mails are written before phones, so finding phones first in the fields proves the
    // conversion reorders them.
    const auto lines = [](int phones, int emails) {
        std::string out = "FN:Many\n";
        for (int i = 0; i < emails; ++i)
            out += "EMAIL:p" + std::to_string(i) + "@example.com\n";
        for (int i = 0; i < phones; ++i)
            out += "TEL:+1 555 " + std::to_string(1000 + i) + "\n";
        return out;
    };
    // The expected messages say "100", so the bound is 100 values per kind.
    const int bound = static_cast<int>(kFieldsKeptPerKind);
    const struct {
        int phones;
        int emails;
        std::vector<std::string> problems;
    } cases[] = {
        {bound, bound, {}},
        {bound + 50, 3, {"kept 100 of 150 phone numbers"}},
        {2, 50000, {"kept 100 of 50000 e-mail addresses"}},
        {bound + 1, bound + 1, {"kept 100 of 101 phone numbers and 100 of 101 e-mail addresses"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phones << " phones, " << c.emails << " e-mails");
        // The same text read directly, to collect the problem messages the contact list does not
        // carry.
        const std::string bytes = card(lines(c.phones, c.emails));
        const auto contact = only(lines(c.phones, c.emails));
        const std::size_t phones = std::min(c.phones, bound);
        const std::size_t emails = std::min(c.emails, bound);
        ASSERT_EQ(contact.fields().size(), phones + emails);
        EXPECT_EQ(contact.fields().front().value, "+1 555 1000");
        // The last phone kept is the one at index phones - 1, numbered 1000 + phones - 1, so the
        // kept values are the first ones in file order.
        EXPECT_EQ(contact.fields()[phones - 1].value, "+1 555 " + std::to_string(1000 + phones - 1));
        EXPECT_EQ(contact.fields()[phones].value, "p0@example.com");
        EXPECT_EQ(contact.fields().back().value, "p" + std::to_string(emails - 1) + "@example.com");

        std::vector<std::string> problems;
        DialcoveCore::PackedContacts::Draft draft;
        TextArena arena;
        readVCardViews(bytes, [&](const VCardView& view) {
            draftFromVCard(view, "id", draft, arena,
                           [&](std::string_view problem) { problems.emplace_back(problem); });
            // Returning true asks the reader for the next card; this input holds just one.
            return true;
        });
        EXPECT_EQ(problems, c.problems);
    }
}
