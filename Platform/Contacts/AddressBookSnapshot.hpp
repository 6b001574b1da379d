#pragma once

#include "DialcoveCore/BookChange.hpp"
#include "DialcoveCore/ContactBook.hpp"
#include "Platform/Contacts/ParsedCardFile.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// The address book as one reading found it: every contact in the book's fixed order, read in
// place from the files' packed contacts, which it shares with the store's cache. Immutable; the
// store hands out the same snapshot again while nothing changed. A snapshot made from the last one
// by the few files that changed says how it differs from it (changeSince), so what was built for
// that one can be mended rather than built again.
class AddressBookSnapshot final : public DialcoveCore::ContactBook {
public:
    struct Position {
        std::uint32_t file; // in files
        std::uint32_t card; // in that file's contacts
    };
    // What keeps its files alive: those read for it, and the snapshot's it was made from, so that
    // a snapshot made from the last by a few files shares the rest without touching each. Files
    // that left stay alive along the chain until a snapshot holds its files whole again.
    struct Keep {
        std::vector<std::shared_ptr<const ParsedCardFile>> files;
        std::shared_ptr<const Keep> earlier;
        std::size_t depth = 0; // links to the one that holds every file
        std::size_t held = 0;  // files held along the chain, beyond the first link's
    };
    // The snapshot it was made from, by number, and how it differs from it.
    struct Origin {
        std::uint64_t generation = 0;
        DialcoveCore::BookChange change;
    };

    // `files` by path, each kept alive by `keep`; `byID`: every position, ordered by the contacts'
    // identifiers, which are unique.
    AddressBookSnapshot(std::vector<const ParsedCardFile*> files, std::shared_ptr<const Keep> keep,
                        std::vector<Position> order, std::vector<std::uint32_t> byID,
                        std::optional<Origin> origin = std::nullopt);

    std::size_t size() const override { return order_.size(); }
    DialcoveCore::ContactView view(std::size_t position) const override;
    // The same for the same card of the same reading of a file.
    std::uint64_t contentKey(std::size_t position) const override;
    const DialcoveCore::BookChange* changeSince(const DialcoveCore::ContactBook& earlier) const override;
    const std::vector<std::uint32_t>* byIdentifier() const override { return &byID_; }

    // The file of the contact at `position`, below the folder.
    const std::string& fileOf(std::size_t position) const;
    // The position of the contact with this identifier, if any.
    std::optional<std::size_t> find(std::string_view id) const;

    // One number per snapshot made in this process, never reused.
    std::uint64_t generation() const { return generation_; }
    const std::vector<const ParsedCardFile*>& files() const { return files_; }
    const std::shared_ptr<const Keep>& keep() const { return keep_; }
    const std::vector<Position>& order() const { return order_; }

private:
    std::vector<const ParsedCardFile*> files_; // by path, bytewise; none empty
    std::shared_ptr<const Keep> keep_;
    std::vector<Position> order_;
    std::vector<std::uint32_t> byID_;
    std::uint64_t generation_;
    std::optional<Origin> origin_;
};

} // namespace Platform
