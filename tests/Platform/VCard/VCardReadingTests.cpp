/*
 * Tests the vCard reader: sample files of versions 2.1, 3.0 and 4.0, line-end and byte-order-mark
 * variants, malformed, unended, nested and embedded cards, the parameter forms, repair to valid
 * UTF-8, stopping early, reading only wanted properties, and the consumed-bytes callback. read()
 * collects every card with its problems as pairs of card position and message, where positions
 * count cards from 1 and 0 stands for the file as a whole. contacts() converts the same bytes into
 * core contacts. The later tests call readVCards directly with a receiver, a problem sink, a list
 * of wanted properties and a consumed callback, and compare the result with the plain reading.
 */
#include "VCardTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Platform;
using namespace VCardTestSupport;
using DialcoveCore::Birthday;
using DialcoveCore::FieldKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// "label=value" strings, so one ElementsAre checks label, value and order together.
std::vector<std::string> labels(const DialcoveCore::Contact& contact) {
    std::vector<std::string> out;
    for (const auto& field : contact.fields())
        out.push_back(field.label + "=" + field.value);
    return out;
}

} // namespace

TEST(VCardReading, Version21QuotedPrintableWithCharsets) {
    // The file is read twice: once for its problems and once, through contacts(), for the
    // converted people.
    const auto reading = read(fixture("reader/v21-quoted-printable.vcf"));
    EXPECT_THAT(reading.problems, IsEmpty());
    const auto people = contacts(fixture("reader/v21-quoted-printable.vcf"));
    ASSERT_EQ(people.size(), 2u);

    const auto& juergen = people[0];
    // Expected values are written as UTF-8 escapes, so the test shows that a declared charset is
    // converted to UTF-8.
    EXPECT_EQ(juergen.formattedName(), "J\xC3\xBCrgen M\xC3\xBCller");
    EXPECT_EQ(juergen.familyName(), "M\xC3\xBCller");
    EXPECT_EQ(juergen.givenName(), "J\xC3\xBCrgen");
    // ISO-8859-1 under quoted-printable, first ORG component only.
    EXPECT_EQ(juergen.organization(), "B\xC3\xA4"
                                      "ckerei Sch\xC3\xB6n");
    // A soft line break joins a continuation that is not indented.
    EXPECT_EQ(juergen.jobTitle(), "Gesch\xC3\xA4"
                                  "ftsf\xC3\xBChrer");
    EXPECT_THAT(labels(juergen),
                ElementsAre("mobile=+49 170 1234567", "home fax=+49 30 7654321", "work=juergen@example.de"));

    // 2.1 folds where white space already stood: unfolding keeps it.
    EXPECT_EQ(people[1].formattedName(), "Anna Maria Schmidt");
    EXPECT_EQ(people[1].givenName(), "Anna Maria");
    EXPECT_THAT(labels(people[1]), ElementsAre("work=030 1111"));
}

TEST(VCardReading, Version30FoldedLinesWithGroupedLabels) {
    const auto people = contacts(fixture("reader/v30-folded-ablabel.vcf"));
    ASSERT_EQ(people.size(), 1u);
    const auto& jonas = people[0];
    // The UID is taken verbatim as the contact identifier.
    EXPECT_EQ(jonas.id().rawValue, "5D1E2C3B-0000-4000-8000-000000000001");
    // 3.0 unfolding drops the one white space character the writer inserted.
    EXPECT_EQ(jonas.formattedName(), "Jonas Lindqvist");
    EXPECT_EQ(jonas.organization(), "Example Corp.");
    EXPECT_EQ(jonas.jobTitle(), "Senior Engineer, Tools");
    EXPECT_THAT(labels(jonas),
                ElementsAre("mobile=+1 (555) 010-0001", "Boat=+1 555 010 0002", "iPhone=+1 555 010 0003",
                            "other=jonas@example.com", "work=j.lindqvist@example.com"));
    EXPECT_EQ(jonas.birthday(), Birthday::make(4, 7, 1980));
}

TEST(VCardReading, Version40CompanyCardAndBirthdayWithoutYear) {
    const auto people = contacts(fixture("reader/v40-company-birthday.vcf"));
    ASSERT_EQ(people.size(), 2u);

    const auto& company = people[0];
    EXPECT_EQ(company.formattedName(), "Northwind Traders");
    EXPECT_EQ(company.organization(), "Northwind Traders");
    EXPECT_EQ(company.id().rawValue, "urn:uuid:0c6a0d2e-0000-4000-8000-000000000002");
    // A tel: URI is shown as the number it names.
    EXPECT_THAT(labels(company), ElementsAre("work=+1-555-010-0100", "work=info@northwind.example"));

    const auto& mia = people[1];
    ASSERT_TRUE(mia.birthday());
    EXPECT_EQ(mia.birthday()->day(), 29);
    EXPECT_EQ(mia.birthday()->month(), 2);
    // A 4.0 date without a year keeps February 29 as it is.
    EXPECT_EQ(mia.birthday()->year(), std::nullopt);
    EXPECT_THAT(labels(mia), ElementsAre("mobile=+1 555 010 0200"));
}

TEST(VCardReading, GroupCardsAreNotContacts) {
    const auto reading = read(fixture("reader/group-cards.vcf"));
    // The reading keeps group cards as cards; only the conversion leaves them out.
    ASSERT_EQ(reading.cards.size(), 3u);
    EXPECT_TRUE(isGroupCard(reading.cards[0]));
    EXPECT_TRUE(isGroupCard(reading.cards[1]));
    const auto people = contacts(fixture("reader/group-cards.vcf"));
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].formattedName(), "Ola Nordmann");
}

TEST(VCardReading, LineEndsAndByteOrderMarksReadAlike) {
    const std::string lf = "BEGIN:VCARD\nVERSION:3.0\nFN:R\xC3\xA9ka\nTEL:1\n folded\nEND:VCARD\n";
    // The same text with every line feed replaced by the given line end.
    const auto replaced = [&](const std::string& end) {
        std::string out;
        for (char c : lf)
            out += c == '\n' ? end : std::string(1, c);
        return out;
    };
    // A byte-order mark followed by each UTF-16 unit in the chosen byte order; every character
    // here fits in one unit.
    const auto utf16 = [&](bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        const std::u16string text =
            u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:R\u00E9ka\r\nTEL:1\r\n folded\r\nEND:VCARD\r\n";
        for (char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            out += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return out;
    };
    const std::vector<std::pair<std::string, std::string>> files{
        {"LF", lf},
        {"CRLF", replaced("\r\n")},
        {"CR", replaced("\r")},
        {"CR CR LF, as phones write folded photos", replaced("\r\r\n")},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + replaced("\r\n")},
        {"UTF-16LE BOM", utf16(false)},
        {"UTF-16BE BOM", utf16(true)},
        {"no final line end", lf.substr(0, lf.size() - 1)},
    };
    for (const auto& [name, bytes] : files) {
        const auto people = contacts(bytes);
        ASSERT_EQ(people.size(), 1u) << name;
        EXPECT_EQ(people[0].formattedName(), "R\xC3\xA9ka") << name;
        ASSERT_EQ(people[0].fields().size(), 1u) << name;
        // The indented continuation joins "1" and "folded" with its one leading space removed.
        EXPECT_EQ(people[0].fields()[0].value, "1folded") << name;
        // None of these variants, line ends or byte-order marks alike, counts as a problem.
        EXPECT_THAT(read(bytes).problems, IsEmpty()) << name;
    }
}

TEST(VCardReading, MalformedLinesAreSkippedAndAnUnendedCardKeepsWhatItHad) {
    const std::string bytes = card("FN:First\n") +
                              "BEGIN:VCARD\nVERSION:3.0\nFN:Cut short\n" + // no END: holds what follows
                              card("FN:Third\nthis line lost its fold\n;;;\nTEL:3\n") +
                              "junk between cards\n" + "BEGIN:VCARD\nVERSION:3.0\nFN:Never ends\n";
    const auto reading = read(bytes);
    // Four cards in all: the junk text is not a card, and the two cards without END are still
    // kept.
    ASSERT_EQ(reading.cards.size(), 4u);
    EXPECT_EQ(reading.cards[0].position, 1u);
    // Positions count every card, so mending one later moves no one.
    EXPECT_EQ(reading.cards[2].position, 3u);
    const auto people = contacts(bytes);
    ASSERT_EQ(people.size(), 4u);
    EXPECT_EQ(people[1].formattedName(), "Cut short");
    EXPECT_EQ(people[2].formattedName(), "Third");
    // Of the third card's lines, only the TEL survives as a field.
    EXPECT_THAT(labels(people[2]), ElementsAre("other=3"));
    EXPECT_EQ(people[3].formattedName(), "Never ends");

    std::vector<std::size_t> where;
    for (const auto& problem : reading.problems)
        where.push_back(problem.first);
    // Card 2: kept without its end, and its junk line; card 3: its broken lines; card 4: kept.
    EXPECT_THAT(where, ElementsAre(2u, 2u, 3u, 4u));
}

TEST(VCardReading, CardsInsideACardAreCardsOfTheirOwnAndTheOuterOneResumes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> names;    // formatted names, in file order
        std::vector<std::string> phones;   // the first phone of each, "" for none
        std::vector<std::size_t> problems; // positions reported
    };
    // In the first case, the parent's TEL after its inner cards still belongs to the parent, and
    // the parent is listed before them.
    const std::vector<Case> cases{
        {"two whole cards inside a card",
         "BEGIN:VCARD\nVERSION:3.0\nN:parent;;;;\n" + card("FN:Inner one\nTEL:2\n") + card("FN:Inner two\n") +
             "TEL:1\nEND:VCARD\n",
         {"parent", "Inner one", "Inner two"},
         {"1", "2", ""},
         {}},
        {"a card without its end before the next",
         card("FN:Ann\n") + "BEGIN:VCARD\nVERSION:3.0\nFN:Bob\nTEL:7\n" + card("FN:Cid\nTEL:8\n"),
         {"Ann", "Bob", "Cid"},
         {"", "7", "8"},
         {2u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = read(c.bytes);
        std::vector<std::size_t> where;
        for (const auto& problem : reading.problems)
            where.push_back(problem.first);
        EXPECT_EQ(where, c.problems);
        const auto people = contacts(c.bytes);
        std::vector<std::string> names;
        std::vector<std::string> phones;
        for (const auto& person : people) {
            names.push_back(person.displayName());
            phones.push_back(person.fields().empty() ? "" : person.fields()[0].value);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(phones, c.phones);
    }

    // Nesting has a bound: a card deeper than eight open ones is skipped, its lines unread.
    std::string deep;
    // Ten cards opened one inside another, then all ten closed.
    for (int i = 1; i <= 10; ++i)
        deep += "BEGIN:VCARD\nVERSION:3.0\nFN:Level " + std::to_string(i) + "\n";
    for (int i = 1; i <= 10; ++i)
        deep += "END:VCARD\n";
    const auto reading = read(deep);
    // Eight cards remain, and the outermost comes first in the output.
    EXPECT_EQ(reading.cards.size(), 8u);
    EXPECT_EQ(contacts(deep).front().formattedName(), "Level 1");
}

TEST(VCardReading, FilesWithoutCardsAreReported) {
    // Bytes that are no text, and an END with no BEGIN: each gives one problem for the file as a
    // whole, at position 0.
    for (const std::string& bytes :
         {std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::string("END:VCARD\nFN:x\n")}) {
        const auto reading = read(bytes);
        EXPECT_THAT(reading.cards, IsEmpty());
        ASSERT_EQ(reading.problems.size(), 1u);
        EXPECT_EQ(reading.problems[0].first, 0u);
    }
    EXPECT_THAT(read("").problems, IsEmpty());
    // Empty or blank input is no problem, just no cards.
    EXPECT_THAT(read("\r\n  \n").problems, IsEmpty());
}

TEST(VCardReading, AgentCardIsSkippedWithItsOwnerKept) {
    // The AGENT value is an embedded card; it is passed over without a problem, and the owner's
    // TEL after it is still read.
    const std::string bytes =
        "BEGIN:VCARD\nVERSION:2.1\nFN:Boss\nAGENT:\nBEGIN:VCARD\nVERSION:2.1\nFN:Assistant\n"
        "END:VCARD\nTEL:5\nEND:VCARD\n" +
        card("FN:Next\n");
    const auto reading = read(bytes);
    EXPECT_THAT(reading.problems, IsEmpty());
    const auto people = contacts(bytes);
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].formattedName(), "Boss");
    EXPECT_THAT(labels(people[0]), ElementsAre("other=5"));
    EXPECT_EQ(people[1].formattedName(), "Next");
}

TEST(VCardReading, ParametersInEveryForm) {
    // The same TYPE in four forms: a comma list, a repeated parameter, bare 2.1 names, and a
    // quoted list.
    const auto reading = read(card("TEL;TYPE=work,cell:1\n"
                                   "TEL;TYPE=work;TYPE=cell:2\n"
                                   "TEL;WORK;CELL:3\n"
                                   "TEL;type=\"work,cell\":4\n"
                                   "item9.EMAIL;X-NOTE=\"a;b:c\";TYPE=WORK:x@example.com\n"));
    ASSERT_EQ(reading.cards.size(), 1u);
    const auto& properties = reading.cards[0].properties;
    ASSERT_EQ(properties.size(), 6u); // VERSION, four TEL, EMAIL
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_TRUE(properties[i].hasParameter("TYPE", "WORK")) << i;
        // Parameter lookup ignores case in both name and value.
        EXPECT_TRUE(properties[i].hasParameter("type", "Cell")) << i;
        EXPECT_EQ(properties[i].value, std::to_string(i));
    }
    const auto& email = properties[5];
    // Group names are upper-cased, and a quoted parameter value keeps its ";" and ":".
    EXPECT_EQ(email.group, "ITEM9");
    EXPECT_EQ(email.parameter("X-NOTE"), "a;b:c");
    EXPECT_EQ(email.value, "x@example.com");
}

TEST(VCardReading, TextReachesTheCoreAsValidUtf8) {
    const auto people = contacts(card("FN:Bad\xFF\xFEName\n"
                                      "ORG;CHARSET=windows-1252:\x80uro\n"
                                      "TITLE;ENCODING=QUOTED-PRINTABLE:=FF=C3\n"
                                      "TEL;X-\xFF=\xFE:1\n",
                                      "2.1"));
    ASSERT_EQ(people.size(), 1u);
    // Each invalid byte becomes one replacement character, so two bad bytes give two.
    EXPECT_EQ(people[0].formattedName(), "Bad\xEF\xBF\xBD\xEF\xBF\xBDName");
    // The declared windows-1252 charset is honoured for the ORG value.
    EXPECT_EQ(people[0].organization(), "\xE2\x82\xACuro");
    // Bytes that quoted-printable decoding yields are repaired in the same way, and the broken
    // parameter name does not cost the card.
    EXPECT_EQ(people[0].jobTitle(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(VCardReading, StopsWhenTheReceiverSaysSo) {
    int seen = 0;
    // The receiver returns false on the second card, so the third is never delivered.
    readVCards(card("FN:1\n") + card("FN:2\n") + card("FN:3\n"), [&](VCard&&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

TEST(VCardReading, PassesOverPropertiesNobodyWants) {
    const std::string bytes = card("PHOTO;ENCODING=b;TYPE=JPEG:AAAA\n BBBB\n CCCC\n"
                                   "NOTE;ENCODING=QUOTED-PRINTABLE:soft=\nbreak=\nTEL:not a phone\n"
                                   "FN:Kept\n"
                                   "X-UNKNOWN:x\n"
                                   "this line is no property\n"
                                   "TEL:1\n",
                                   "2.1");
    // Only these names are kept; everything else is passed over.
    const std::vector<std::string_view> wanted{"FN", "TEL"};
    std::vector<VCard> cards;
    std::vector<std::size_t> problems;
    readVCards(
        bytes,
        [&](VCard&& card) {
            cards.push_back(std::move(card));
            return true;
        },
        [&](std::size_t position, std::string_view) { problems.push_back(position); }, wanted);
    ASSERT_EQ(cards.size(), 1u);
    std::vector<std::string> kept;
    for (const auto& property : cards[0].properties)
        kept.push_back(property.name + ":" + property.value);
    // The soft breaks of the passed-over note still swallow its continuation lines.
    EXPECT_THAT(kept, ElementsAre("FN:Kept", "TEL:1"));
    // Passing over unwanted properties still reports the one problem, in card 1.
    EXPECT_THAT(problems, ElementsAre(1u));

    // What the conversion reads is all there: the contact is the same either way.
    const auto full = contacts(bytes);
    ASSERT_EQ(full.size(), 1u);
    // The filtered card converts to the very contact the full reading gives.
    EXPECT_EQ(contactFromVCard(cards[0], "card1"), full[0]);
}

// Which lines make one value is read from the lines alone: the reading that passes over what the
// conversion does not read (the address book's) keeps every other property as the whole reading
// has it.
TEST(VCardReading, ValuesSpanTheSameLinesWhetherOrNotOthersArePassedOver) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> properties; // of the whole reading, VERSION left out
        std::size_t problems;
    } cases[] = {
        {"a blank line after a soft line break ends the value",
         card("N:Lee;Ada\nNOTE;ENCODING=QUOTED-PRINTABLE:abc x==\n\nEMAIL:a@b.c\n", "2.1"),
         {"N=Lee;Ada", "NOTE=abc x=", "EMAIL=a@b.c"},
         0},
        {"soft line breaks go on over lines that are not indented",
         card("NOTE;ENCODING=QUOTED-PRINTABLE:one=\ntwo=3D=\nthree\nEMAIL:a@b.c\n", "2.1"),
         {"NOTE=onetwo=three", "EMAIL=a@b.c"},
         0},
        {"a 2.1 photo on lines not indented, ended by a blank line",
         card("PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\nSkZJRgAB+Q\nAAD/2wBD==\n\nTEL;CELL:+1 555 0100\n",
              "2.1"),
         {"PHOTO=/9j/4AAQSkZJRgAB+QAAD/2wBD==", "TEL=+1 555 0100"},
         0},
        {"a 2.1 photo on indented lines, ended by a blank line",
         card("PHOTO;ENCODING=BASE64;TYPE=JPEG:\n  /9j/4AAQ\n  AAD/2w==\n\nTEL;CELL:1\n", "2.1"),
         {"PHOTO=  /9j/4AAQ  AAD/2w==", "TEL=1"},
         0},
        {"a 2.1 photo whose encoding is left out, on lines not indented",
         card("PHOTO;TYPE=JPEG:/9j/4AAQ\nSkZJRgAB+Q\nAAD/2wBD==\nTEL;CELL:+1 555 0100\n", "2.1"),
         {"PHOTO=/9j/4AAQSkZJRgAB+QAAD/2wBD==", "TEL=+1 555 0100"},
         0},
        {"a logo so too, ended by a blank line",
         card("LOGO;GIF:R0lGODlh\nAQABAIAA\n\nTEL:1\n", "2.1"),
         {"LOGO=R0lGODlhAQABAIAA", "TEL=1"},
         0},
        {"a photo's lines end at a line that is not base64",
         card("PHOTO;ENCODING=b:AAAA\nBBBB\nnot base64!\nTEL:1\n"),
         {"PHOTO=AAAABBBB", "TEL=1"},
         1},
        {"lines of base64 after a value that is not base64 are no property",
         card("NOTE:x\nAAAA\nTEL:1\n"),
         {"NOTE=x", "TEL=1"},
         1},
        {"a name that a fold splits",
         card("TE\n L:1\nX-PARTED\n -NAME:2\n"),
         {"TEL=1", "X-PARTED-NAME=2"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading whole = read(c.bytes);
        ASSERT_EQ(whole.cards.size(), 1u);
        std::vector<std::string> properties;
        std::vector<VCard::Property> wanted;
        // The expected filtered list is built from the whole reading, keeping only the names
        // contactProperties() lists, in file order.
        for (const auto& property : whole.cards[0].properties) {
            if (property.name != "VERSION")
                properties.push_back(property.name + "=" + property.value);
            for (std::string_view name : contactProperties())
                if (property.name == name)
                    wanted.push_back(property);
        }
        EXPECT_EQ(properties, c.properties);
        // Each case states how many problems it expects: 1 for the two cases whose stray lines are
        // no property, 0 for the rest.
        EXPECT_EQ(whole.problems.size(), c.problems);

        std::vector<VCard> passedOver;
        // The same bytes with the problem sink left empty and only the contact properties wanted.
        readVCards(
            c.bytes,
            [&](VCard&& card) {
                passedOver.push_back(std::move(card));
                return true;
            },
            {}, contactProperties());
        ASSERT_EQ(passedOver.size(), 1u);
        // The filtered reading must hold the same properties, with the same values, as that
        // filtered list.
        EXPECT_EQ(passedOver[0].properties, wanted);
        contacts(c.bytes); // and the contacts either way
    }
}

TEST(VCardReading, NeverLooksAgainAtWhatItReportedConsumed) {
    const std::string tricky =
        card("FN:First\nNOTE;ENCODING=QUOTED-PRINTABLE:soft=\nbreak\nTEL:1\n folded\n", "2.1") +
        "BEGIN:VCARD\nVERSION:3.0\nFN:Cut short\n" + "junk between cards\n" +
        "BEGIN:VCARD\nVERSION:2.1\nFN:Boss\nAGENT:\nBEGIN:VCARD\nVERSION:2.1\nFN:Assistant\nEND:VCARD\n"
        "TEL:5\nEND:VCARD\n" +
        card("FN:Last\nTEL:9\n") + "BEGIN:VCARD\nVERSION:3.0\nFN:Never ends\n";
    // UTF-16LE for plain ASCII: a NUL after each byte, behind the little-endian mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : card("FN:Wide\n"))
        utf16 += std::string{c, '\0'};
    const std::vector<std::pair<const char*, std::string>> files{
        {"UTF-8", tricky},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + tricky},
        {"UTF-16LE BOM", utf16},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // The reading of the untouched bytes, which the run below must match.
        const Reading expected = read(bytes);
        // What was reported consumed is overwritten at once: a reader that looked back would
        // read something else.
        std::string scratch = bytes;
        std::vector<std::size_t> consumed;
        Reading reading;
        // The fifth argument is told how far the reader has consumed the input.
        readVCards(
            scratch,
            [&](VCard&& card) {
                reading.cards.push_back(std::move(card));
                return true;
            },
            [&](std::size_t position, std::string_view problem) {
                reading.problems.emplace_back(position, problem);
            },
            {},
            [&](std::size_t upTo) {
                // Each reported offset lies within the input and never goes backwards.
                ASSERT_LE(upTo, scratch.size());
                ASSERT_TRUE(consumed.empty() || upTo >= consumed.back());
                consumed.push_back(upTo);
                // Everything consumed so far is overwritten, so any later read of those bytes
                // would see 'X' and change the result.
                std::fill(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(upTo), 'X');
            });
        // Matching the reading of the untouched bytes shows that the reader never went back over
        // consumed input.
        EXPECT_EQ(reading.cards, expected.cards);
        EXPECT_EQ(reading.problems, expected.problems);
        // The callback was called at least once for each input.
        EXPECT_FALSE(consumed.empty());
    }
}
