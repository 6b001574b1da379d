#pragma once

#include "DialcoveCore/BookChange.hpp"
#include "DialcoveCore/Contact.hpp"
#include "DialcoveCore/ContactBook.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace DialcoveCore {

// The contacts of one session, folded once, answering a query with at most eight contacts, best
// first. Ranking tries a fixed ladder of classes (name prefix, name-word prefix, every word a
// prefix, name or company substring, e-mail substring, fuzzy name words); queries of three or more
// digits without letters search phone numbers instead. Ties keep the order the contacts were given.
// A changed book updates it in place (update), touching only the contacts that changed.
class SearchIndex {
public:
    static constexpr std::size_t kResultLimit = 8;

    // Contacts after the first with the same identifier are left out.
    explicit SearchIndex(const std::vector<Contact>& contacts = {});
    // The same over a book's contacts, in its order.
    explicit SearchIndex(const ContactBook& book);
    ~SearchIndex();
    SearchIndex(SearchIndex&&) noexcept;
    SearchIndex& operator=(SearchIndex&&) noexcept;

    std::vector<ContactID> search(std::string_view query) const;

    // Makes it the index of `book`, which `change` says how it differs from the book this index
    // was built from (or last updated to), both holding each identifier once: the entries of the
    // contacts that left go, those of the contacts that came are built, the rest are kept. False,
    // leaving it as it was, when the change does not fit the index.
    bool update(const ContactBook& book, const BookChange& change);
    // Entries left behind in its arrays by updates; building it anew gives their room back.
    std::size_t staleEntries() const;

    std::size_t size() const;
    // The bytes the index holds.
    std::size_t memoryUsage() const;

private:
    struct Storage;
    // Every folded text of every entry lives in a few flat arrays, so a search streams through
    // memory instead of chasing a pointer per string.
    std::unique_ptr<Storage> storage_;
};

} // namespace DialcoveCore
