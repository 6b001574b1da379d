/*
 * Turns vCards, either borrowed as a VCardView or owned as a VCard, into contact drafts and
 * Contacts. CardFields finds the first of each property it reads in one walk, GroupLabels maps a
 * property group to its X-ABLabel, and draftFromVCard builds names, fields and birthday from
 * those. Unescaped and joined text goes into a TextArena, so a draft's views point into the card
 * or the arena, and both must outlive it. Each field gets an ID built from the contact ID, its
 * kind, a hash of its value and how many earlier fields of that kind had the same hash.
 * contactFromVCard copies a draft into an owning Contact.
 */
#include "Platform/VCard/VCardConversion.hpp"

#include "DialcoveCore/UnicodeText.hpp"
#include "Platform/VCard/VCardText.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

using DialcoveCore::Birthday;
using DialcoveCore::Contact;
using DialcoveCore::ContactField;
using DialcoveCore::ContactID;
using DialcoveCore::FieldID;
using DialcoveCore::FieldKind;

namespace {

std::string_view trimmed(std::string_view text) {
    return DialcoveCore::trimmedWhitespace(text);
}

// A text value unescaped and trimmed.
std::string_view textValue(std::string_view value, TextArena& arena) {
    return trimmed(unescapedText(value, arena));
}

std::string_view textOf(const VCardView::Property* property, TextArena& arena) {
    return property ? textValue(property->value, arena) : std::string_view();
}

// Words joined by single spaces, empty ones left out. One word is handed back as it is; only a
// joined text is copied, into the arena.
class SpaceJoined {
public:
    // Empty words are skipped and the first word is kept as a view without copying. Only a second
    // word starts the owned text, which then copies the first: add("Dr"), add(""), add("Ann")
    // gives "Dr Ann" with a count of 2.
    void add(std::string_view word) {
        if (word.empty())
            return;
        if (++count_ == 1) {
            first_ = word;
            return;
        }
        if (count_ == 2)
            joined_.assign(first_);
        joined_.push_back(' ');
        joined_.append(word);
    }
    // No words gives an empty view, one word gives that word's view, and two or more move the
    // joined text into the arena.
    std::string_view text(TextArena& arena) { return count_ > 1 ? arena.keep(std::move(joined_)) : first_; }

private:
    std::string_view first_;
    std::string joined_;
    int count_ = 0;
};

// A component of a structured value: its comma-separated values unescaped, blanks dropped,
// joined by spaces ("Quinlan,Q." in N gives "Quinlan Q.").
std::string_view componentText(std::string_view component, TextArena& arena) {
    // Each comma-separated piece is unescaped and trimmed before joining, so a piece of spaces
    // alone counts as blank and is dropped.
    SpaceJoined joined;
    std::string_view rest = component;
    std::string_view piece;
    bool done = false;
    while (nextUnescapedPiece(rest, done, ',', piece))
        joined.add(textValue(piece, arena));
    return joined.text(arena);
}

bool valueIs(const VCardView::Property* property, std::string_view expected) {
    // A missing property never matches. Only surrounding whitespace is trimmed, with no
    // unescaping, and the comparison ignores case.
    return property && equalsIgnoringCase(DialcoveCore::trimmedWhitespace(property->value), expected);
}

std::string_view joinedWords(std::initializer_list<std::string_view> parts, TextArena& arena) {
    SpaceJoined joined;
    for (std::string_view part : parts)
        joined.add(part);
    return joined.text(arena);
}

// The known names behind the store's "_$!<...>!$_" label wrapper.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kKnownLabels{{
    {"Mobile", "mobile"},
    {"Home", "home"},
    {"Work", "work"},
    {"Main", "main"},
    {"HomeFAX", "home fax"},
    {"WorkFAX", "work fax"},
    {"OtherFAX", "other fax"},
    {"Pager", "pager"},
    {"Other", "other"},
    {"iPhone", "iPhone"},
    {"School", "school"},
}};

// Unwraps the store's label form. "_$!<HomeFAX>!$_" gives "home fax", "_$!<Gym>!$_" gives "Gym",
// and text without the wrapper comes back whole, unescaped and trimmed.
std::string_view customLabel(std::string_view value, TextArena& arena) {
    const std::string_view text = textValue(value, arena);
    constexpr std::string_view prefix = "_$!<";
    constexpr std::string_view suffix = ">!$_";
    // The size check keeps out texts such as "_$!<!$_", where the prefix and suffix would overlap.
    if (text.size() >= prefix.size() + suffix.size() && text.starts_with(prefix) && text.ends_with(suffix)) {
        const std::string_view inner =
            trimmed(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
        for (const auto& [known, label] : kKnownLabels)
            if (equalsIgnoringCase(inner, known))
                return label;
        return inner;
    }
    return text;
}

std::string_view typeLabel(const VCardView::Property& property, FieldKind kind) {
    // The order decides the label. IPHONE wins over CELL, and FAX is tested before HOME or WORK,
    // so TYPE=HOME,FAX gives "home fax" rather than "home". Emails and MAIN-less phones fall
    // through to home, work or other.
    const auto has = [&](std::string_view type) { return property.hasParameter("TYPE", type); };
    if (kind == FieldKind::phone) {
        if (has("IPHONE"))
            return "iPhone";
        if (has("CELL"))
            return "mobile";
        if (has("PAGER"))
            return "pager";
        if (has("FAX"))
            return has("HOME") ? "home fax" : has("WORK") ? "work fax" : "other fax";
        if (has("MAIN"))
            return "main";
    }
    if (has("HOME"))
        return "home";
    if (has("WORK"))
        return "work";
    return "other";
}

// The value as the user would dial or write it: 4.0 gives numbers as "tel:" URIs.
std::string_view fieldValue(std::string_view raw, FieldKind kind, TextArena& arena) {
    // The scheme is matched ignoring case and the rest is trimmed again: "TEL: +1 555" gives "+1
    // 555". An email's "mailto:" is removed the same way.
    std::string_view value = textValue(raw, arena);
    const std::string_view scheme = kind == FieldKind::phone ? "tel:" : "mailto:";
    if (value.size() >= scheme.size() && equalsIgnoringCase(value.substr(0, scheme.size()), scheme))
        value = trimmed(value.substr(scheme.size()));
    return value;
}

// A card in its owning form seen as a view, so one conversion serves both.
struct ViewOfCard {
    // The parameter vector is reserved to its full size before any span takes a pointer into it,
    // so no later push_back can reallocate it and leave those spans dangling. That is why
    // parameters are counted in a first pass. The view's text points into `card`, which must
    // outlive this object.
    explicit ViewOfCard(const VCard& card) {
        std::size_t count = 0;
        for (const auto& property : card.properties)
            count += property.parameters.size();
        parameters.reserve(count);
        properties.reserve(card.properties.size());
        for (const auto& property : card.properties) {
            const std::size_t first = parameters.size();
            for (const auto& parameter : property.parameters)
                parameters.push_back({parameter.name, parameter.value});
            properties.push_back(
                {property.group, property.name,
                 std::span<const VCardView::Parameter>(parameters.data() + first, property.parameters.size()),
                 property.value});
        }
        view.position = card.position;
        view.version = card.version;
        view.properties = properties;
    }

    std::vector<VCardView::Parameter> parameters;
    std::vector<VCardView::Property> properties;
    VCardView view;
};

// Labels of grouped properties (item1.X-ABLabel) by group, the first of each group, groups
// compared ignoring case. A card has one or two: a short list, until a card of many fields needs
// them hashed rather than scanned once per field.
class GroupLabels {
public:
    // Only properties with a group and the X-ABLABEL name are kept. Their values stay raw, and
    // customLabel unescapes them when a field uses one.
    explicit GroupLabels(const VCardView& card) {
        for (const auto& property : card.properties)
            if (!property.group.empty() && property.is("X-ABLABEL"))
                add(property.group, property.value);
    }
    std::optional<std::string_view> find(std::string_view group) const {
        // Once the map is in use it holds every group, including those first kept in the short
        // array, so the array is no longer searched.
        if (!many_.empty()) {
            const auto found = many_.find(group);
            return found == many_.end() ? std::nullopt : std::optional(found->second);
        }
        for (std::size_t i = 0; i < count_; ++i)
            if (equalsIgnoringCase(few_[i].first, group))
                return few_[i].second;
        return std::nullopt;
    }

private:
    static constexpr std::size_t kFew = 8;
    struct Hash {
        std::size_t operator()(std::string_view text) const {
            // FNV-1a over the text with ASCII letters upper-cased, so that groups equal under
            // Equal, such as "item1" and "ITEM1", hash alike.
            std::size_t hash = 14695981039346656037ull;
            for (char c : text)
                hash = (hash ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) *
                       1099511628211ull;
            return hash;
        }
    };
    struct Equal {
        bool operator()(std::string_view a, std::string_view b) const { return equalsIgnoringCase(a, b); }
    };

    // The first label of a group wins. Duplicates are dropped by find while the array is in use,
    // and by emplace, which does not overwrite a key, once the map is. The ninth distinct group
    // moves all eight array entries into the map and then adds itself.
    void add(std::string_view group, std::string_view value) {
        if (many_.empty() && find(group))
            return;
        if (many_.empty() && count_ < kFew) {
            few_[count_++] = {group, value};
            return;
        }
        if (many_.empty())
            for (std::size_t i = 0; i < count_; ++i)
                many_.emplace(few_[i].first, few_[i].second);
        many_.emplace(group, value);
    }

    std::array<std::pair<std::string_view, std::string_view>, kFew> few_{};
    std::size_t count_ = 0;
    std::unordered_map<std::string_view, std::string_view, Hash, Equal> many_;
};

// The first of each property the conversion reads, found in one walk over the card.
struct CardFields {
    explicit CardFields(const VCardView& card) {
        // The switch on name length spares most properties any name comparison. A slot is filled
        // only while empty, so a card with two FN lines keeps the first.
        for (const auto& property : card.properties) {
            const VCardView::Property** slot = nullptr;
            switch (property.name.size()) {
            case 1:
                slot = property.is("N") ? &name : nullptr;
                break;
            case 2:
                slot = property.is("FN") ? &formattedName : nullptr;
                break;
            case 3:
                slot = property.is("UID") ? &uid : property.is("ORG") ? &organization : nullptr;
                break;
            case 4:
                slot = property.is("KIND") ? &kind : property.is("BDAY") ? &birthday : nullptr;
                break;
            case 5:
                slot = property.is("TITLE") ? &title : nullptr;
                break;
            case 10:
                slot = property.is("X-ABSHOWAS") ? &showAs : nullptr;
                break;
            case 24:
                slot = property.is("X-ADDRESSBOOKSERVER-KIND") ? &serverKind : nullptr;
                break;
            default:
                break;
            }
            if (slot && !*slot)
                *slot = &property;
        }
    }

    // Group and company status both come from the first KIND property, with the Apple server kind
    // or X-ABShowAs as the alternative, compared after trimming and ignoring case.
    bool isGroup() const { return valueIs(kind, "group") || valueIs(serverKind, "group"); }
    bool isCompany() const { return valueIs(kind, "org") || valueIs(showAs, "COMPANY"); }

    const VCardView::Property* uid = nullptr;
    const VCardView::Property* name = nullptr;
    const VCardView::Property* formattedName = nullptr;
    const VCardView::Property* organization = nullptr;
    const VCardView::Property* title = nullptr;
    const VCardView::Property* birthday = nullptr;
    const VCardView::Property* kind = nullptr;
    const VCardView::Property* serverKind = nullptr;
    const VCardView::Property* showAs = nullptr;
};

std::uint32_t fnv1a(std::string_view text) {
    // 32-bit FNV-1a over the bytes as they are, case-sensitive, used for field IDs and duplicate
    // counting.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Reads `count` ASCII digits at `offset`; -1 when any is not a digit.
int digitsAt(std::string_view text, std::size_t offset, std::size_t count) {
    // Checked before any read, so a short text gives -1 rather than reading past its end.
    if (offset + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = offset; i < offset + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// As fieldID, into `id`, which keeps its room for the next.
void writeFieldID(std::string& id, std::string_view contactID, FieldKind kind, std::string_view value,
                  std::size_t occurrence) {
    // The ID reads contactID/kind/eight lower-case hex digits of the value's hash, most
    // significant first with leading zeros/occurrence. The string is reassigned, not rebuilt, so
    // its capacity carries over between calls.
    static constexpr char kHex[] = "0123456789abcdef";
    const std::uint32_t hash = fnv1a(value);
    id.assign(contactID);
    id.push_back('/');
    id.append(DialcoveCore::rawValue(kind));
    id.push_back('/');
    for (int shift = 28; shift >= 0; shift -= 4)
        id.push_back(kHex[(hash >> shift) & 0xF]);
    id.push_back('/');
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, occurrence).ptr;
    id.append(digits, end);
}

} // namespace

std::span<const std::string_view> contactProperties() {
    // The property names the conversion reads, with VERSION added.
    static constexpr std::array<std::string_view, 13> kProperties{"UID",
                                                                  "FN",
                                                                  "N",
                                                                  "ORG",
                                                                  "TITLE",
                                                                  "TEL",
                                                                  "EMAIL",
                                                                  "BDAY",
                                                                  "KIND",
                                                                  "X-ABSHOWAS",
                                                                  "X-ADDRESSBOOKSERVER-KIND",
                                                                  "X-ABLABEL",
                                                                  "VERSION"};
    return kProperties;
}

bool isGroupCard(const VCardView& card) {
    return CardFields(card).isGroup();
}

bool isCompanyCard(const VCardView& card) {
    return CardFields(card).isCompany();
}

// The temporary view lives until the end of the full expression, long enough for the check.
bool isGroupCard(const VCard& card) {
    return isGroupCard(ViewOfCard(card).view);
}

bool isCompanyCard(const VCard& card) {
    return isCompanyCard(ViewOfCard(card).view);
}

std::optional<Birthday> birthdayFromVCard(std::string_view value) {
    // Any time part from 'T' on is dropped first; with no 'T', find gives npos and the whole text
    // stays. Accepted dates are "--MMDD", "--MM-DD", "YYYY-MM-DD" and "YYYYMMDD":
    // "1985-04-12T08:00Z" gives 12 April 1985, and "--0412" gives 12 April with no year. Month and
    // day ranges are left to Birthday::make.
    std::string_view date = DialcoveCore::trimmedWhitespace(value);
    date = date.substr(0, date.find('T'));
    int year = -1;
    int month = -1;
    int day = -1;
    if (date.size() == 6 && date.substr(0, 2) == "--") {
        month = digitsAt(date, 2, 2);
        day = digitsAt(date, 4, 2);
    } else if (date.size() == 7 && date.substr(0, 2) == "--" && date[4] == '-') {
        month = digitsAt(date, 2, 2);
        day = digitsAt(date, 5, 2);
    } else if (date.size() == 10 && date[4] == '-' && date[7] == '-') {
        year = digitsAt(date, 0, 4);
        month = digitsAt(date, 5, 2);
        day = digitsAt(date, 8, 2);
    } else if (date.size() == 8) {
        year = digitsAt(date, 0, 4);
        month = digitsAt(date, 4, 2);
        day = digitsAt(date, 6, 2);
    } else {
        return std::nullopt;
    }
    // A year that is there must be read; "--" forms have none.
    if (month < 0 || day < 0 || (date.size() >= 8 && year < 0))
        return std::nullopt;
    return Birthday::make(day, month, year >= 0 ? std::optional<int>(year) : std::nullopt);
}

std::string fieldID(std::string_view contactID, FieldKind kind, std::string_view value,
                    std::size_t occurrence) {
    std::string id;
    writeFieldID(id, contactID, kind, value, occurrence);
    return id;
}

std::string_view contactIDOf(const VCardView& card, TextArena& arena) {
    // Empty when the card has no UID or its value is blank after unescaping and trimming.
    return textOf(card.first("UID"), arena);
}

std::string contactIDOf(const VCard& card, const std::string& fallbackID) {
    TextArena arena;
    const std::string_view id = contactIDOf(ViewOfCard(card).view, arena);
    // The fallback is used for a missing UID and for a blank one alike.
    return id.empty() ? fallbackID : std::string(id);
}

bool draftFromVCard(const VCardView& card, std::string_view id, DialcoveCore::PackedContacts::Draft& draft,
                    TextArena& arena, const std::function<void(std::string_view)>& onProblem) {
    // A group card returns false before the draft is touched, so the caller's draft keeps whatever
    // it held.
    const CardFields found(card);
    if (found.isGroup())
        return false;
    // Emptied, keeping the room of its field list for the next card.
    draft.fields.clear();
    draft.birthday.reset();
    draft.id = id;
    draft.organization = {};

    std::string_view family, given, additional, prefix, suffix;
    if (const VCardView::Property* name = found.name) {
        // N components go in order to family, given, additional, prefix and suffix. Components
        // beyond the fifth are ignored, and missing ones stay empty.
        std::string_view* targets[] = {&family, &given, &additional, &prefix, &suffix};
        std::string_view rest = name->value;
        std::string_view component;
        bool done = false;
        for (std::size_t i = 0; i < std::size(targets) && nextUnescapedPiece(rest, done, ';', component); ++i)
            *targets[i] = componentText(component, arena);
    }
    draft.familyName = family;
    draft.givenName = given;

    if (const VCardView::Property* org = found.organization) {
        std::string_view rest = org->value;
        std::string_view first;
        bool done = false;
        // Only the first ORG component, the organization name, is kept; unit components after ';'
        // are dropped.
        nextUnescapedPiece(rest, done, ';', first);
        draft.organization = textValue(first, arena);
    }

    draft.formattedName = textOf(found.formattedName, arena);
    // FN is tried first, then the N parts in display order, then the organization for a company
    // card. "N:Quinlan;Ann;;Dr.;" with no FN gives "Dr. Ann Quinlan".
    if (draft.formattedName.empty())
        draft.formattedName = joinedWords({prefix, given, additional, family, suffix}, arena);
    if (draft.formattedName.empty() && found.isCompany())
        draft.formattedName = draft.organization;
    draft.jobTitle = textOf(found.title, arena);

    const GroupLabels groupLabels(card);
    // How many earlier fields had each kind and value hash; a card has few, so a short list does
    // until it has many.
    std::array<std::pair<std::pair<FieldKind, std::uint32_t>, std::size_t>, 16> counted{};
    std::size_t countedSize = 0;
    std::map<std::pair<FieldKind, std::uint32_t>, std::size_t> many;
    // Returns a reference to the counter for one kind and hash. Up to sixteen pairs live in the
    // array; the seventeenth copies them into the map, and every later lookup uses the map. Values
    // whose hashes collide share a counter, yet still get distinct IDs through the occurrence
    // number.
    const auto occurrence = [&](FieldKind kind, std::uint32_t hash) -> std::size_t& {
        const std::pair key(kind, hash);
        if (many.empty()) {
            for (std::size_t i = 0; i < countedSize; ++i)
                if (counted[i].first == key)
                    return counted[i].second;
            if (countedSize < counted.size()) {
                counted[countedSize] = {key, 0};
                return counted[countedSize++].second;
            }
            for (std::size_t i = 0; i < countedSize; ++i)
                many.emplace(counted[i].first, counted[i].second);
        }
        return many[key];
    };
    std::size_t phones = 0;
    std::size_t emails = 0;
    for (const auto& property : card.properties) {
        FieldKind kind;
        if (property.is("TEL"))
            kind = FieldKind::phone;
        else if (property.is("EMAIL"))
            kind = FieldKind::email;
        else
            continue;
        // Every TEL and EMAIL is counted, even past the cap, so the problem message can report
        // totals. Only the first kFieldsKeptPerKind of each kind become fields.
        if (++(kind == FieldKind::phone ? phones : emails) > kFieldsKeptPerKind)
            continue;
        const std::string_view value = fieldValue(property.value, kind, arena);
        std::string_view label;
        // A group's X-ABLabel takes precedence, and TYPE parameters give the label only when there
        // is none or it comes out empty.
        if (!property.group.empty())
            if (const auto found = groupLabels.find(property.group))
                label = customLabel(*found, arena);
        if (label.empty())
            label = typeLabel(property, kind);
        // Two TEL lines of "555" get occurrences 0 and 1. Their IDs therefore differ, and stay the
        // same across reads while the duplicates keep their order.
        std::size_t& seen = occurrence(kind, fnv1a(value));
        // One buffer per thread, reused across cards so that building an ID keeps its capacity.
        thread_local std::string idText;
        writeFieldID(idText, id, kind, value, seen);
        draft.fields.push_back({arena.keep(idText), kind, label, value});
        ++seen;
    }

    if (onProblem && (phones > kFieldsKeptPerKind || emails > kFieldsKeptPerKind)) {
        std::string said = "kept";
        // "kept" is four characters, so a longer text already names one kind and the next is
        // joined with " and ". The result reads like "kept K of 25 phone numbers and K of 30
        // e-mail addresses", with K being kFieldsKeptPerKind.
        for (const auto& [count, what] :
             {std::pair(phones, "phone numbers"), std::pair(emails, "e-mail addresses")})
            if (count > kFieldsKeptPerKind)
                said += (said.size() > 4 ? " and " : " ") + std::to_string(kFieldsKeptPerKind) + " of " +
                        std::to_string(count) + " " + what;
        onProblem(said);
    }

    // A birthday that does not parse leaves the draft's birthday empty, as it was reset above.
    if (const VCardView::Property* bday = found.birthday)
        draft.birthday = birthdayFromVCard(bday->value);
    return true;
}

std::optional<Contact> contactFromVCard(const VCard& card, const std::string& fallbackID) {
    // The draft's views point into this view's card and into the local arena, so every one is
    // copied into an owning string before both go out of scope at return.
    const ViewOfCard view(card);
    TextArena arena;
    const std::string_view uid = contactIDOf(view.view, arena);
    DialcoveCore::PackedContacts::Draft draft;
    if (!draftFromVCard(view.view, uid.empty() ? std::string_view(fallbackID) : uid, draft, arena))
        return std::nullopt;
    std::vector<ContactField> fields;
    fields.reserve(draft.fields.size());
    for (const auto& field : draft.fields)
        fields.push_back(
            {FieldID(std::string(field.id)), field.kind, std::string(field.label), std::string(field.value)});
    return Contact(ContactID(std::string(draft.id)), std::string(draft.formattedName),
                   std::string(draft.givenName), std::string(draft.familyName),
                   std::string(draft.organization), std::string(draft.jobTitle), std::move(fields),
                   draft.birthday);
}

} // namespace Platform
