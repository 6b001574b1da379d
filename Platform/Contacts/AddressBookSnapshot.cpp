/*
 * Serves the book from one snapshot: each position goes through order_ to a file and card, whose
 * packed contacts give the view, the content key, the file's path or, through byID_, a lookup by
 * identifier.
 */
#include "Platform/Contacts/AddressBookSnapshot.hpp"

#include <algorithm>
#include <atomic>

namespace Platform {

namespace {
// Starts at 1, so no snapshot's generation equals Origin's default 0.
std::atomic<std::uint64_t> nextGeneration{1};
} // namespace

AddressBookSnapshot::AddressBookSnapshot(std::vector<const ParsedCardFile*> files, std::shared_ptr<const Keep> keep,
                                         std::vector<Position> order, std::vector<std::uint32_t> byID,
                                         std::optional<Origin> origin)
    : files_(std::move(files)), keep_(std::move(keep)), order_(std::move(order)), byID_(std::move(byID)), generation_(nextGeneration++),
      origin_(std::move(origin)) {}

DialcoveCore::ContactView AddressBookSnapshot::view(std::size_t position) const {
    const Position& at = order_[position];
    return files_[at.file]->contacts.view(at.card);
}

std::uint64_t AddressBookSnapshot::contentKey(std::size_t position) const {
    const Position& at = order_[position];
    constexpr int kCardBits = 24;
    // The card index has 24 bits; a larger one gets 0 rather than spilling into the serial's bits.
    if (at.card >= (std::uint32_t{1} << kCardBits))
        return 0;
    // Serial 3, card 5 gives (3 << 24) | 5 = 50331653.
    return (files_[at.file]->serial << kCardBits) | at.card;
}

const DialcoveCore::BookChange* AddressBookSnapshot::changeSince(const DialcoveCore::ContactBook& earlier) const {
    const auto* snapshot = dynamic_cast<const AddressBookSnapshot*>(&earlier);
    // Only the snapshot this one was made from gets the change; any other book gets null.
    if (!origin_ || !snapshot || snapshot->generation_ != origin_->generation)
        return nullptr;
    return &origin_->change;
}

const std::string& AddressBookSnapshot::fileOf(std::size_t position) const {
    return files_[order_[position].file]->relative;
}

std::optional<std::size_t> AddressBookSnapshot::find(std::string_view id) const {
    // A binary search, so byID_ must be sorted by identifier.
    const auto found = std::lower_bound(byID_.begin(), byID_.end(), id, [this](std::uint32_t position, std::string_view wanted) {
        return view(position).id() < wanted;
    });
    if (found == byID_.end() || view(*found).id() != id)
        return std::nullopt;
    return *found;
}

} // namespace Platform
