#pragma once

#include "DialcoveCore/Contact.hpp"
#include "DialcoveCore/PackedContacts.hpp"
#include "Platform/VCard/VCardConversion.hpp"
#include "Platform/VCard/VCardReading.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Platform {
// A property as a failing expectation shows it.
inline void PrintTo(const VCard::Property& property, std::ostream* out) {
    *out << (property.group.empty() ? "" : property.group + ".") << property.name << "=" << property.value;
}
} // namespace Platform

// Reading fixtures and cards in the reader's tests.
namespace VCardTestSupport {

inline std::string fixturePath(const std::string& name) {
    return std::string(DIALCOVE_FIXTURES) + "/" + name;
}

inline std::string fixture(const std::string& name) {
    std::ifstream file(fixturePath(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct Reading {
    std::vector<Platform::VCard> cards;
    std::vector<std::pair<std::size_t, std::string>> problems;
};

inline Reading read(std::string_view bytes) {
    Reading reading;
    Platform::readVCards(
        bytes,
        [&](Platform::VCard&& card) {
            reading.cards.push_back(std::move(card));
            return true;
        },
        [&](std::size_t position, std::string_view problem) {
            reading.problems.emplace_back(position, problem);
        });
    return reading;
}

// The contacts of the cards in `bytes`, in file order, with fallback identifiers "card<position>",
// as the address book reads them: in place, passing over what the conversion does not read, into
// packed contacts. Each must equal the contact of the whole reading.
inline std::vector<DialcoveCore::Contact> contacts(std::string_view bytes) {
    std::vector<DialcoveCore::Contact> whole;
    for (const auto& card : read(bytes).cards)
        if (auto contact = Platform::contactFromVCard(card, "card" + std::to_string(card.position)))
            whole.push_back(std::move(*contact));

    DialcoveCore::PackedContacts::Builder builder;
    DialcoveCore::PackedContacts::Draft draft;
    Platform::TextArena arena;
    std::string fallback;
    Platform::readVCardViews(
        bytes,
        [&](const Platform::VCardView& view) {
            arena.clear();
            std::string_view id = Platform::contactIDOf(view, arena);
            if (id.empty())
                id = fallback = "card" + std::to_string(view.position);
            if (Platform::draftFromVCard(view, id, draft, arena))
                builder.add(draft);
            return true;
        },
        {}, Platform::contactProperties());
    const DialcoveCore::PackedContacts packed = builder.finish();
    std::vector<DialcoveCore::Contact> read;
    for (std::size_t i = 0; i < packed.size(); ++i)
        read.push_back(packed.contact(i));
    EXPECT_EQ(read, whole) << "the address book's reading and the whole reading differ";
    return read;
}

// One card around the given content lines (LF ends), as a 3.0 file unless said otherwise.
inline std::string card(const std::string& lines, const std::string& version = "3.0") {
    return "BEGIN:VCARD\nVERSION:" + version + "\n" + lines + "END:VCARD\n";
}

} // namespace VCardTestSupport
