#pragma once

#include <cstdint>
#include <vector>

namespace DialcoveCore {

// How a book differs from an earlier one it was made from: the contacts that left and the ones
// that came. Every other contact of the earlier book is in the later one, equal to what it was and
// in the same order relative to the others, so whatever was built per contact of the earlier book
// can be kept for them.
struct BookChange {
    std::vector<std::uint32_t> removed; // positions in the earlier book, ascending
    std::vector<std::uint32_t> added;   // positions in the later book, ascending
};

} // namespace DialcoveCore
