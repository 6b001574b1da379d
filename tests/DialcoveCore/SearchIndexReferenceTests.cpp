// The index prepares a lot at build time and skips work at query time; this compares it with a
// plain reading of the ranking rules over a varied address book, so no shortcut changes a result.
#include "DialcoveCore/FuzzyMatching.hpp"
#include "DialcoveCore/SearchIndex.hpp"
#include "DialcoveCore/TextFolding.hpp"
#include "DialcoveCore/UnicodeText.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace DialcoveCore;

namespace {

// True when offset falls on a grapheme boundary of text, so a match never splits a base character
// from a following combining mark. All boundaries are recomputed on every call.
bool onBoundary(std::string_view text, std::size_t offset) {
    const auto boundaries = graphemeBoundaries(text);
    return std::find(boundaries.begin(), boundaries.end(), offset) != boundaries.end();
}

// A byte prefix counts only if it ends on a boundary, so a query that stops inside a cluster does
// not match.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix) && onBoundary(text, prefix.size());
}

// Tries each byte occurrence, restarting one byte past each start so overlapping occurrences are
// seen. A match counts only if both of its ends lie on boundaries.
bool contains(std::string_view text, std::string_view needle) {
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
        if (onBoundary(text, at) && onBoundary(text, at + needle.size()))
            return true;
    return false;
}

// Scores one contact for a folded query by the first rule that holds, lower being better. 0 is a
// prefix of the whole name, 1 a prefix of a name word, and 2 means two or more query words each
// prefix some name or company word. 3 is a substring of the name or company, 4 a substring of a
// folded email, and 6 means every query word fuzzily matches a name word. -1 means no match; 5
// belongs to phone mode in referenceSearch.
int referenceScore(const Contact& contact, const std::string& q) {
    const std::string name = foldedForm(contact.displayName());
    const auto nameWords = searchWords(contact.displayName());
    const std::string company = foldedForm(contact.organization());
    // Pooling name and company words lets "acme ana" match with one word from each.
    const auto combined = searchWords(contact.displayName() + " " + contact.organization());
    const auto queryWords = searchWords(q);
    const auto anyOf = [](const auto& list, auto predicate) {
        return std::any_of(list.begin(), list.end(), predicate);
    };
    const auto allOf = [](const auto& list, auto predicate) {
        return std::all_of(list.begin(), list.end(), predicate);
    };

    if (startsWith(name, q))
        return 0;
    if (anyOf(nameWords, [&](const std::string& w) { return startsWith(w, q); }))
        return 1;
    if (queryWords.size() >= 2 && allOf(queryWords, [&](const std::string& qw) {
            return anyOf(combined, [&](const std::string& w) { return startsWith(w, qw); });
        }))
        return 2;
    if (contains(name, q) || contains(company, q))
        return 3;
    for (const auto& field : contact.fields())
        if (field.kind == FieldKind::email && contains(foldedForm(field.value), q))
            return 4;
    // The fuzzy rule looks only at name words, never at the company or email.
    if (!queryWords.empty() && allOf(queryWords, [&](const std::string& qw) {
            return anyOf(nameWords, [&](const std::string& w) {
                return isFuzzyMatch(FuzzyWord(qw).view(), FuzzyWord(w).view());
            });
        }))
        return 6;
    return -1;
}

// Folds and trims the query, and an empty query finds nothing. Digits without letters make a phone
// search, which needs at least 3 digits, so "12" finds nothing, and scores 5 when a phone field's
// digits contain them. Hits sort by score and then by position, and at most 8 ids are returned.
std::vector<std::string> referenceSearch(const std::vector<Contact>& contacts, std::string_view raw) {
    const std::string q = foldedForm(trimmedWhitespace(raw));
    if (q.empty())
        return {};
    const std::string queryDigits = digits(q);
    // "+55 11" gives digits "5511" with no letter, so it is a phone search. "..." and "-" have no
    // digits and go through referenceScore.
    const bool phoneMode = !queryDigits.empty() && !containsLetter(q);
    if (phoneMode && queryDigits.size() < 3)
        return {};
    std::vector<std::pair<int, std::size_t>> hits;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        int score = -1;
        if (phoneMode) {
            for (const auto& field : contacts[i].fields())
                if (field.kind == FieldKind::phone &&
                    digits(field.value).find(queryDigits) != std::string::npos)
                    score = 5;
        } else {
            score = referenceScore(contacts[i], q);
        }
        if (score >= 0)
            hits.emplace_back(score, i);
    }
    // Pairs sort by score and then by index, so ties keep address-book order.
    std::sort(hits.begin(), hits.end());
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < hits.size() && i < 8; ++i)
        ids.push_back(contacts[hits[i].second].id().rawValue);
    return ids;
}

std::vector<Contact> variedContacts() {
    const char* names[] = {"Ana Silva",
                           "Anabela Sousa",
                           "João Ânderson",
                           "Émile Zola",
                           "Zoë O'Neil-Smith",
                           "Łukasz Kowalski",
                           "Søren Kierkegaard",
                           "किरण शर्मा",
                           "कि",
                           "Ｆｕｌｌ Ｗｉｄｔｈ",
                           "Catherine Earnshaw",
                           "Katharine Hepburn",
                           "Philip Glass",
                           "Filipa Reis",
                           "Michelle Yeoh",
                           "Micheal Caine",
                           "Andrew Daniel",
                           "Daniel Andrews",
                           "Ιωάννης Παπαδόπουλος",
                           "Иван Петров",
                           "   ",
                           "",
                           "ＡＣＭＥ",
                           "Straße Weiß",
                           "Ñandú Pérez",
                           "Nguyễn Văn An",
                           "가나 다라",
                           "José\u0301"};
    const char* companies[] = {"",          "Acme Labs", "Café Lumière", "Globex", "\u0301Odd Mark",
                               "शर्मा & Co", "Acme"};
    // A fixed seed gives the same address book on every run, so a failing query can be reproduced.
    std::mt19937 random(7);
    std::vector<Contact> contacts;
    // Enough that a build sizes its arrays by the first contacts and the rest overrun or fall short.
    constexpr int kContacts = 1200;
    for (int i = 0; i < kContacts; ++i) {
        const auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
        std::vector<ContactField> fields;
        if (random() % 4 != 0)
            fields.push_back({FieldID("p" + std::to_string(i)), FieldKind::phone, "mobile",
                              "+55 11 9" + std::to_string(1000 + random() % 9000) + "-" +
                                  std::to_string(1000 + random() % 9000)});
        if (random() % 2 == 0)
            fields.push_back(
                {FieldID("e" + std::to_string(i)), FieldKind::email, "home",
                 std::string(random() % 2 ? "zoë" : "ana") + std::to_string(i % 17) + "@Example.org"});
        // Identifiers wrap at kContacts - 20, so contacts 1180 to 1199 reuse the identifiers c0 to
        // c19.
        contacts.emplace_back(ContactID("c" + std::to_string(i % (kContacts - 20))), pick(names), "", "", pick(companies),
                              "", std::move(fields));
    }
    return contacts;
}

TEST(SearchIndexReference, AgreesWithThePlainRules) {
    const auto contacts = variedContacts();
    // The index keeps the first of duplicate identifiers; so does the reference list given to it.
    std::vector<Contact> unique;
    std::vector<std::string> seen;
    for (const auto& contact : contacts)
        if (std::find(seen.begin(), seen.end(), contact.id().rawValue) == seen.end()) {
            seen.push_back(contact.id().rawValue);
            unique.push_back(contact);
        }
    // The index gets the full list with duplicates, and the reference gets only the first of each
    // identifier.
    const SearchIndex index(contacts);
    const char* queries[] = {
        "a",       "an",     "ana s",    "ana silva", "silva",    "joao",    "ander",   "émile",
        "zoe",     "o'neil", "neil smi", "lukasz",    "łuk",      "soren",   "क",       "कि",
        "शर्मा",    "full",   "ｆｕｌｌ", "filip",     "katerine", "michele", "micheal", "andrea",
        "danile",  "acme",   "acme ana", "lumi",      "cafe",     "example", "zoe3@",   "@example.org",
        "9123",    "+55 11", "12",       "ana 2",     "...",      "-",       "ιωαννης", "иван",
        "strasse", "weiss",  "nandu",    "nguyen",    "가나",     "다",      "odd",     "mark",
        "jose",    "qqq",    "ab cd ef", "silva ana"};
    for (const char* query : queries) {
        std::vector<std::string> found;
        for (const auto& id : index.search(query))
            found.push_back(id.rawValue);
        // Compares whole ordered lists, so both the ranking and the cut at 8 must agree.
        EXPECT_EQ(found, referenceSearch(unique, query)) << "query: " << query;
    }
}

} // namespace
