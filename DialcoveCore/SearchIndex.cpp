/*
 * Builds a packed search index over a contact book and ranks contacts against a query. Storage
 * keeps every folded text in one byte string and addresses it by offset and length spans. Entries
 * reach texts, words and phones the same way, so an entry can be copied or moved without touching
 * the bytes. The constructor adds one entry per distinct identifier. update applies a BookChange
 * by editing or rebuilding the entry list, while the texts of departed contacts stay behind in the
 * arrays and are counted as stale. search folds the query, chooses phone or text mode, scores each
 * entry from class 0 (best) to 7 (none), and keeps the best kResultLimit by score, then position.
 */
#include "DialcoveCore/SearchIndex.hpp"

#include "DialcoveCore/CharacterView.hpp"
#include "DialcoveCore/FuzzyMatching.hpp"
#include "DialcoveCore/PackedContacts.hpp"
#include "DialcoveCore/TextFolding.hpp"
#include "DialcoveCore/UnicodeText.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unicode/uchar.h>
#include <unordered_set>

namespace DialcoveCore {

namespace {

// The classes, lower being better: 0 name prefix, 1 name-word prefix, 2 every query word prefixes
// a name or company word, 3 substring of name or company, 4 email substring, 5 phone digits, 6
// fuzzy name words, 7 no match. Class 5 is only given in phone mode.
constexpr int kPhoneScore = 5;
constexpr int kNoScore = 7;
// A phone query with fewer digits finds nothing, rather than matching most numbers.
constexpr std::size_t kPhoneQueryMinimumDigits = 3;
// Up to this many contacts changed, an update moves entries within the arrays.
constexpr std::size_t kChangesInPlace = 64;
// A whole build sizes its arrays by what this many contacts took, once the book has many more.
constexpr std::size_t kSizingSample = 256;

// An offset and length into one of Storage's arrays, which one being named where the span is used.
struct Span {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// A folded text and its character boundaries (none when every byte is a character).
struct Text {
    Span bytes;
    Span boundaries;
};

struct Word {
    Text text;
    Span base;
    // Spans of the word's phonetic codes; when a code equals the word, or soft equals base, the
    // span is shared instead of storing the bytes again.
    Span soft;
    std::uint32_t baseHash;
    std::uint32_t softHash;
};

// Which byte values occur in a text, folded into 64 bits. A text can only contain a needle whose
// bytes all occur in it, so one AND rules out most substring and prefix tests before they run.
using ByteMask = std::uint64_t;

ByteMask byteMask(std::string_view text) {
    ByteMask mask = 0;
    for (unsigned char c : text)
        mask |= ByteMask{1} << (c & 63);
    return mask;
}

bool mayContain(ByteMask text, ByteMask needle) {
    // Example: a needle setting bits {1, 5} fits a text with bits {1, 5, 9}, since needle & ~text
    // is 0; bit 7 in the needle would make it non-zero.
    return (needle & ~text) == 0;
}

struct Entry {
    // Name and company share one mask because classes 0 to 3 search them; emails get their own for
    // class 4.
    ByteMask nameAndCompanyBytes;
    ByteMask emailBytes;
    Text name;
    Span nameWords; // into words
    Text company;
    Span combinedWords; // into texts
    Span emails;        // into texts
    Span phones;        // into phones
};

// A byte range [begin, end) of a folded text that is one search word.
struct Piece {
    std::size_t begin;
    std::size_t end;
};

char32_t firstCodePoint(std::string_view text) {
    std::size_t offset = 0;
    return text.empty() ? 0 : decodeUtf8(text, offset);
}

char32_t lastCodePoint(std::string_view text) {
    std::size_t start = text.size();
    // Steps back over continuation bytes (10xxxxxx) until start - 1 is the lead byte of the last
    // character. An empty text gives 0 through firstCodePoint.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    return start == 0 ? firstCodePoint(text) : firstCodePoint(text.substr(start - 1));
}

int graphemeBreak(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

// The words of a folded text, as splitWords finds them, read off boundaries already known.
std::vector<Piece> wordPieces(std::string_view text, const std::vector<std::uint32_t>& boundaries) {
    std::vector<Piece> pieces;
    std::size_t wordStart = 0;
    bool inWord = false;
    // Without boundaries each byte is one character, so there are size() characters; otherwise n
    // boundaries bound n - 1 characters.
    const std::size_t count = boundaries.empty() ? text.size() : boundaries.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = boundaries.empty() ? i : boundaries[i];
        const std::size_t end = boundaries.empty() ? i + 1 : boundaries[i + 1];
        const char32_t first = firstCodePoint(text.substr(begin, end - begin));
        // ASCII is tested directly; other characters are judged by their first code point alone,
        // so a letter with combining marks counts as a word character.
        const bool wordCharacter = first < 0x80
                                       ? ((first >= 'a' && first <= 'z') || (first >= '0' && first <= '9') ||
                                          (first >= 'A' && first <= 'Z'))
                                       : (isLetter(first) || isNumber(first));
        if (wordCharacter && !inWord)
            wordStart = begin;
        // A word ends where the first non-word character begins, so separators are never part of a
        // piece.
        if (!wordCharacter && inWord)
            pieces.push_back({wordStart, begin});
        inWord = wordCharacter;
    }
    // A word that runs to the end of the text closes at its last byte.
    if (inWord)
        pieces.push_back({wordStart, text.size()});
    return pieces;
}

struct Query {
    std::string folded;
    ByteMask foldedBytes = 0;
    std::vector<ByteMask> wordBytes;
    // Name words hold only letters and numbers, so only a query made of one such word can be a
    // name word's prefix.
    bool isOneWord = false;
    std::vector<FuzzyWord> words;
    std::vector<FuzzyWordView> wordViews;
};

} // namespace

struct SearchIndex::Storage {
    std::string bytes;
    std::vector<std::uint32_t> boundaries;
    std::vector<Text> texts;
    std::vector<Word> words;
    std::vector<Span> phones;
    std::vector<Entry> entries;
    std::vector<Span> ids; // into bytes
    std::size_t stale = 0; // entries whose texts are still in the arrays, though they left

    // Building

    Span addBytes(std::string_view text) {
        const Span span{static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(text.size())};
        bytes.append(text);
        return span;
    }

    Span addBoundaries(const std::vector<std::uint32_t>& source, std::size_t from, std::size_t to,
                       std::uint32_t shift) {
        // Each copied boundary is reduced by shift, so a word's boundaries start from 0 at its
        // first byte.
        const Span span{static_cast<std::uint32_t>(boundaries.size()), static_cast<std::uint32_t>(to - from)};
        for (std::size_t i = from; i < to; ++i)
            boundaries.push_back(source[i] - shift);
        return span;
    }

    Text addText(std::string_view text, const std::vector<std::uint32_t>& textBoundaries) {
        return {addBytes(text), addBoundaries(textBoundaries, 0, textBoundaries.size(), 0)};
    }

    // One word of a stored text: its bytes are the text's own, its boundaries rebased to its start.
    Text pieceOf(const Text& text, std::string_view bytesOfText,
                 const std::vector<std::uint32_t>& textBoundaries, const Piece& piece) {
        const Span bytesOfPiece{text.bytes.offset + static_cast<std::uint32_t>(piece.begin),
                                static_cast<std::uint32_t>(piece.end - piece.begin)};
        const std::string_view pieceText = bytesOfText.substr(piece.begin, piece.end - piece.begin);
        // An ASCII piece without CR LF has one byte per character, so it needs no boundaries. CR
        // LF is one character of two bytes, hence the test.
        if (textBoundaries.empty() ||
            (isAscii(pieceText) && pieceText.find("\r\n") == std::string_view::npos))
            return {bytesOfPiece, {}};
        // Takes every boundary from the piece's start through its end. For example, boundaries
        // {0,2,5,7} and piece [2,7) give {2,5,7}, rebased to {0,3,5}.
        const auto first = std::lower_bound(textBoundaries.begin(), textBoundaries.end(), piece.begin);
        const auto last = std::upper_bound(textBoundaries.begin(), textBoundaries.end(), piece.end);
        return {bytesOfPiece,
                addBoundaries(textBoundaries, static_cast<std::size_t>(first - textBoundaries.begin()),
                              static_cast<std::size_t>(last - textBoundaries.begin()),
                              static_cast<std::uint32_t>(piece.begin))};
    }

    // A code equal to the word itself (no rule applied) shares the word's bytes.
    Span addCode(const std::string& code, std::string_view word, Span wordBytes) {
        return code == word ? wordBytes : addBytes(code);
    }

    Span addWords(const Text& text, std::string_view bytesOfText,
                  const std::vector<std::uint32_t>& textBoundaries) {
        const Span span{static_cast<std::uint32_t>(words.size()), 0};
        for (const Piece& piece : wordPieces(bytesOfText, textBoundaries)) {
            Word word{};
            word.text = pieceOf(text, bytesOfText, textBoundaries, piece);
            const std::string_view wordText = bytesOfText.substr(piece.begin, piece.end - piece.begin);
            // Each word's phonetic codes and their hashes are worked out once here, for the fuzzy
            // class at search time.
            const PhoneticCodes codes = phoneticCodes(wordText);
            word.base = addCode(codes.base, wordText, word.text.bytes);
            word.soft = codes.soft == codes.base ? word.base : addCode(codes.soft, wordText, word.text.bytes);
            word.baseHash = codeHash(codes.base);
            word.softHash = codeHash(codes.soft);
            words.push_back(word);
        }
        return {span.offset, static_cast<std::uint32_t>(words.size()) - span.offset};
    }

    void addPieces(const Text& text, std::string_view bytesOfText,
                   const std::vector<std::uint32_t>& textBoundaries) {
        // Pieces go to texts only: they are prefix targets for class 2 and get no phonetic codes.
        for (const Piece& piece : wordPieces(bytesOfText, textBoundaries))
            texts.push_back(pieceOf(text, bytesOfText, textBoundaries, piece));
    }

    void addEntry(const ContactView& contact) {
        // makeEntry runs first, so the id's bytes follow the entry's texts in the byte array.
        entries.push_back(makeEntry(contact));
        ids.push_back(addBytes(contact.id()));
    }

    // The entry of one contact, its texts added to the arrays.
    Entry makeEntry(const ContactView& contact) {
        Entry entry;
        const std::string_view displayName = contact.displayName();
        const std::string foldedName = foldedForm(displayName);
        const auto nameBoundaries = characterBoundaries(foldedName);
        // Starts empty; each email field ORs its folded bytes in below.
        entry.nameAndCompanyBytes = byteMask(foldedName);
        entry.emailBytes = 0;
        entry.name = addText(foldedName, nameBoundaries);
        entry.nameWords = addWords(entry.name, foldedName, nameBoundaries);

        const std::string foldedCompany = foldedForm(contact.organization());
        const auto companyBoundaries = characterBoundaries(foldedCompany);
        entry.company = addText(foldedCompany, companyBoundaries);
        entry.nameAndCompanyBytes |= byteMask(foldedCompany);

        // The words of name and organization together. Folding and character breaks act on each
        // side of the joining space alone, unless a mark leans on the space or a prepended
        // character precedes it: only then is the joined text worked out whole.
        entry.combinedWords = {static_cast<std::uint32_t>(texts.size()), 0};
        // With no company, the combined words are the name words' texts, copied as spans.
        if (foldedCompany.empty()) {
            for (std::uint32_t w = 0; w < entry.nameWords.length; ++w)
                texts.push_back(words[entry.nameWords.offset + w].text);
        } else {
            const char32_t companyStart = firstCodePoint(contact.organization());
            // The company's first code point is tested before folding for a mark. The name's last
            // character is tested for Prepend, and the folded company's first for Extend, ZWJ or
            // SpacingMark: any of these can merge characters across the joining space.
            const bool joins = (U_GET_GC_MASK(static_cast<UChar32>(companyStart)) & U_GC_M_MASK) != 0 ||
                               graphemeBreak(lastCodePoint(foldedName)) == U_GCB_PREPEND ||
                               graphemeBreak(firstCodePoint(foldedCompany)) == U_GCB_EXTEND ||
                               graphemeBreak(firstCodePoint(foldedCompany)) == U_GCB_ZWJ ||
                               graphemeBreak(firstCodePoint(foldedCompany)) == U_GCB_SPACING_MARK;
            if (joins) {
                const std::string combined =
                    foldedForm(std::string(displayName) + " " + std::string(contact.organization()));
                const auto combinedBoundaries = characterBoundaries(combined);
                // The joined text is stored without boundaries of its own; each piece gets its
                // boundaries through pieceOf from combinedBoundaries.
                addPieces(addText(combined, {}), combined, combinedBoundaries);
            } else {
                for (std::uint32_t w = 0; w < entry.nameWords.length; ++w)
                    texts.push_back(words[entry.nameWords.offset + w].text);
                addPieces(entry.company, foldedCompany, companyBoundaries);
            }
        }
        entry.combinedWords.length = static_cast<std::uint32_t>(texts.size()) - entry.combinedWords.offset;

        entry.emails = {static_cast<std::uint32_t>(texts.size()), 0};
        entry.phones = {static_cast<std::uint32_t>(phones.size()), 0};
        // Every field that is not an email is stored as a phone, kept as its digits alone; a value
        // with no digits gives an empty span.
        for (std::size_t f = 0; f < contact.fieldCount(); ++f) {
            const ContactView::Field field = contact.field(f);
            if (field.kind == FieldKind::email) {
                const std::string folded = foldedForm(field.value);
                entry.emailBytes |= byteMask(folded);
                texts.push_back(addText(folded, characterBoundaries(folded)));
                ++entry.emails.length;
            } else {
                phones.push_back(addBytes(digits(field.value)));
                ++entry.phones.length;
            }
        }
        return entry;
    }

    // Room for `contacts` entries in all, as the `made` entries so far took it, with a sixteenth to
    // spare: growing by doubling would copy each array and leave pages touched behind it.
    void reserveLike(std::size_t made, std::size_t contacts) {
        const auto reserve = [&](auto& array) {
            // Works out size × contacts / made in two parts so the product cannot overflow. For
            // example, size 1000, made 256 and contacts 10000 give 3 × 10000 + 232 × 10000 / 256 =
            // 30000 + 9062 = 39062, then 2441 more to spare.
            const std::size_t expected = array.size() / made * contacts + array.size() % made * contacts / made;
            array.reserve(expected + expected / 16);
        };
        reserve(bytes);
        reserve(boundaries);
        reserve(texts);
        reserve(words);
        reserve(phones);
    }

    // Growing left up to half of an array unused: given back once everything is in, by a copy,
    // unless little is unused (as after reserveLike).
    void shrink() {
        const auto fit = [](auto& array) {
            // Copies only when more than a sixteenth of the capacity is unused, so arrays sized by
            // reserveLike are normally left as they are.
            if (array.capacity() - array.size() > array.capacity() / 16)
                array.shrink_to_fit();
        };
        fit(bytes);
        fit(boundaries);
        fit(texts);
        fit(words);
        fit(phones);
        fit(entries);
        fit(ids);
    }

    std::size_t memoryUsage() const {
        // Counts capacities, so it reports reserved memory, not only what is filled.
        return sizeof(*this) + bytes.capacity() + boundaries.capacity() * sizeof(std::uint32_t) +
               texts.capacity() * sizeof(Text) + words.capacity() * sizeof(Word) +
               phones.capacity() * sizeof(Span) + entries.capacity() * sizeof(Entry) +
               ids.capacity() * sizeof(Span);
    }

    // Reading

    std::string_view view(Span span) const {
        return std::string_view(bytes).substr(span.offset, span.length);
    }

    CharacterView view(const Text& text) const {
        // Hands out the text's bytes with its own slice of the shared boundary array.
        return CharacterView(view(text.bytes),
                             std::span<const std::uint32_t>(boundaries.data() + text.boundaries.offset,
                                                            text.boundaries.length));
    }

    FuzzyWordView view(const Word& word) const {
        return {view(word.text), view(word.base), view(word.soft), word.baseHash, word.softHash};
    }

    // The entry's class for a text query, trying only classes better than `cutoff`.
    int textScore(const Entry& entry, const Query& query, int cutoff) const {
        const std::string_view q = query.folded;
        const bool inNameOrCompany = mayContain(entry.nameAndCompanyBytes, query.foldedBytes);
        const auto nameWordsOf = [&] {
            return std::span<const Word>(words.data() + entry.nameWords.offset, entry.nameWords.length);
        };
        const auto textsOf = [&](Span span) {
            return std::span<const Text>(texts.data() + span.offset, span.length);
        };

        // Each class is tried only if it beats the cutoff. The byte mask is checked before any
        // string test.
        if (cutoff > 0 && inNameOrCompany && view(entry.name).startsWith(q))
            return 0;
        if (cutoff > 1 && inNameOrCompany && query.isOneWord)
            for (const Word& word : nameWordsOf())
                if (view(word.text).startsWith(q))
                    return 1;
        // Needs two or more query words. Every word's mask must fit the name and company, then
        // every word must start some combined word.
        if (cutoff > 2 && query.wordViews.size() >= 2 &&
            std::all_of(query.wordBytes.begin(), query.wordBytes.end(),
                        [&](ByteMask word) { return mayContain(entry.nameAndCompanyBytes, word); }) &&
            std::all_of(query.wordViews.begin(), query.wordViews.end(), [&](const FuzzyWordView& queryWord) {
                const auto combined = textsOf(entry.combinedWords);
                return std::any_of(combined.begin(), combined.end(), [&](const Text& word) {
                    return view(word).startsWith(queryWord.characters.text());
                });
            }))
            return 2;
        if (cutoff > 3 && inNameOrCompany &&
            (view(entry.name).contains(q) || view(entry.company).contains(q)))
            return 3;
        if (cutoff > 4 && mayContain(entry.emailBytes, query.foldedBytes))
            for (const Text& email : textsOf(entry.emails))
                if (view(email).contains(q))
                    return 4;
        // Every query word must fuzzily match at least one name word; words of the company are not
        // tried here.
        if (cutoff > 6 && !query.wordViews.empty() &&
            std::all_of(query.wordViews.begin(), query.wordViews.end(), [&](const FuzzyWordView& queryWord) {
                const auto nameWords = nameWordsOf();
                return std::any_of(nameWords.begin(), nameWords.end(),
                                   [&](const Word& word) { return isFuzzyMatch(queryWord, view(word)); });
            }))
            return 6;
        return kNoScore;
    }

    bool matchesPhone(const Entry& entry, std::string_view queryDigits) const {
        // Any phone whose digits contain the query digits anywhere matches.
        for (std::uint32_t p = 0; p < entry.phones.length; ++p)
            if (view(phones[entry.phones.offset + p]).find(queryDigits) != std::string_view::npos)
                return true;
        return false;
    }
};

// Packs the contacts first, then builds through the book constructor.
SearchIndex::SearchIndex(const std::vector<Contact>& contacts) : SearchIndex(PackedContacts(contacts)) {}

SearchIndex::SearchIndex(const ContactBook& book) {
    auto storage = std::make_unique<Storage>();
    storage->entries.reserve(book.size());
    storage->ids.reserve(book.size());
    const auto sized = [&](std::size_t position) {
        // Checked once, at position 256, and only for books of at least 1024. In the
        // de-duplicating loop fewer than 256 entries may exist by then, which is why it divides by
        // entries.size().
        if (position == kSizingSample && book.size() >= 4 * kSizingSample && !storage->entries.empty())
            storage->reserveLike(storage->entries.size(), book.size());
    };
    if (book.byIdentifier()) {
        // Its identifiers are unique already.
        for (std::size_t position = 0; position < book.size(); ++position) {
            sized(position);
            storage->addEntry(book.view(position));
        }
    } else {
        // The first contact with each identifier is kept and later ones are dropped, so entry
        // positions can differ from book positions. The views stay valid because the book outlives
        // the loop.
        std::unordered_set<std::string_view> seen;
        seen.reserve(book.size());
        for (std::size_t position = 0; position < book.size(); ++position) {
            sized(position);
            const ContactView contact = book.view(position);
            if (seen.insert(contact.id()).second)
                storage->addEntry(contact);
        }
    }
    // Trims before moving in, so memoryUsage reports the trimmed arrays.
    storage->shrink();
    storage_ = std::move(storage);
}

SearchIndex::~SearchIndex() = default;
SearchIndex::SearchIndex(SearchIndex&&) noexcept = default;
SearchIndex& SearchIndex::operator=(SearchIndex&&) noexcept = default;

// Returns false, with nothing changed, when the change cannot describe this index and book; on
// true the entries follow the book's order.
bool SearchIndex::update(const ContactBook& book, const BookChange& change) {
    if (!storage_)
        storage_ = std::make_unique<Storage>();
    Storage& storage = *storage_;
    const std::size_t before = storage.entries.size();
    // Positions must be strictly ascending and below limit, so duplicates are also refused.
    const auto ascendingBelow = [](const std::vector<std::uint32_t>& positions, std::size_t limit) {
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (positions[i] >= limit || (i > 0 && positions[i - 1] >= positions[i]))
                return false;
        return true;
    };
    // Counts must agree: 10 entries with 2 removed and 3 added require a book of 11.
    if (change.removed.size() > before || before - change.removed.size() + change.added.size() != book.size() ||
        !ascendingBelow(change.removed, before) || !ascendingBelow(change.added, book.size()))
        return false;

    // Removed entries' texts remain in the arrays; update only adds to this count.
    storage.stale += change.removed.size();
    if (change.removed.size() + change.added.size() <= kChangesInPlace) {
        // A few: moved within the arrays as they are, which touches no new memory.
        for (auto at = change.removed.rbegin(); at != change.removed.rend(); ++at) {
            storage.entries.erase(storage.entries.begin() + *at);
            storage.ids.erase(storage.ids.begin() + *at);
        }
        // Inserted in ascending order: every later-book position below at is already in its final
        // place, so at is where the new entry belongs.
        for (const std::uint32_t at : change.added) {
            const ContactView contact = book.view(at);
            storage.entries.insert(storage.entries.begin() + at, storage.makeEntry(contact));
            storage.ids.insert(storage.ids.begin() + at, storage.addBytes(contact.id()));
        }
        return true;
    }
    // Many: one pass in the new order, a new entry where a contact came, else the next one kept.
    std::vector<Entry> entries;
    std::vector<Span> ids;
    entries.reserve(book.size());
    ids.reserve(book.size());
    std::size_t old = 0;
    std::size_t removed = 0;
    std::size_t added = 0;
    for (std::size_t position = 0; position < book.size(); ++position) {
        if (added < change.added.size() && change.added[added] == position) {
            const ContactView contact = book.view(position);
            entries.push_back(storage.makeEntry(contact));
            ids.push_back(storage.addBytes(contact.id()));
            ++added;
            continue;
        }
        // Skips every removed old entry that sits just before the next kept one.
        while (removed < change.removed.size() && change.removed[removed] == old) {
            ++old;
            ++removed;
        }
        // Copies the kept entry; its spans still point into the unchanged arrays.
        entries.push_back(storage.entries[old]);
        ids.push_back(storage.ids[old]);
        ++old;
    }
    storage.entries = std::move(entries);
    storage.ids = std::move(ids);
    return true;
}

std::size_t SearchIndex::staleEntries() const {
    return storage_ ? storage_->stale : 0;
}

std::size_t SearchIndex::size() const {
    return storage_ ? storage_->entries.size() : 0;
}

std::size_t SearchIndex::memoryUsage() const {
    return storage_ ? storage_->memoryUsage() : 0;
}

std::vector<ContactID> SearchIndex::search(std::string_view rawQuery) const {
    if (!storage_)
        return {};
    Query query;
    query.folded = foldedForm(trimmedWhitespace(rawQuery));
    if (query.folded.empty())
        return {};

    const std::string queryDigits = digits(query.folded);
    // Digits with no letter mean a phone query; mixed text is searched as text.
    const bool phoneMode = !queryDigits.empty() && !containsLetter(query.folded);
    if (phoneMode && queryDigits.size() < kPhoneQueryMinimumDigits)
        return {};
    if (!phoneMode) {
        query.foldedBytes = byteMask(query.folded);
        for (auto& word : splitWords(query.folded))
            query.words.emplace_back(std::move(word));
        for (const auto& word : query.words) {
            query.wordViews.push_back(word.view());
            query.wordBytes.push_back(byteMask(word.text()));
        }
        // True only when the whole folded query is that single word, with no spaces or punctuation
        // around it.
        query.isOneWord = query.words.size() == 1 && query.words.front().text() == query.folded;
    }

    // The best hits so far, sorted by (score, position). Once it is full, an entry can only
    // enter with a better score than the worst kept, since a later position loses every tie, so
    // classes that cannot do better are not tried.
    struct Hit {
        int score;
        std::size_t position;
    };
    // One extra slot lets a new hit shift the worst kept one past the limit, where it falls off.
    std::array<Hit, kResultLimit + 1> best{};
    std::size_t kept = 0;
    const auto& entries = storage_->entries;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        // Until the list is full any match gets in; after that only a score below the worst kept
        // one can.
        const int cutoff = kept == kResultLimit ? best[kept - 1].score : kNoScore;
        // The worst kept hit is class 0, so no later entry can enter.
        if (cutoff == 0)
            break;
        int score = kNoScore;
        if (phoneMode) {
            if (cutoff > kPhoneScore && storage_->matchesPhone(entries[position], queryDigits))
                score = kPhoneScore;
        } else {
            score = storage_->textScore(entries[position], query, cutoff);
        }
        // An equal score loses to the earlier position already kept.
        if (score >= cutoff)
            continue;
        std::size_t slot = kept;
        // Shifts only past strictly worse hits, so among equal scores the earlier position stays
        // ahead.
        while (slot > 0 && best[slot - 1].score > score) {
            best[slot] = best[slot - 1];
            --slot;
        }
        best[slot] = {score, position};
        kept = std::min(kept + 1, kResultLimit);
    }

    std::vector<ContactID> ids;
    ids.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        ids.emplace_back(std::string(storage_->view(storage_->ids[best[i].position])));
    return ids;
}

} // namespace DialcoveCore
