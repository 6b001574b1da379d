#include "Platform/Contacts/AddressBookCache.hpp"

#include "DialcoveCore/TextFolding.hpp"
#include "Platform/Contacts/AddressBookError.hpp"
#include "Platform/Contacts/AddressBookLogging.hpp"
#include "Platform/Contacts/CardFileReader.hpp"
#include "Platform/Contacts/FilePrefetcher.hpp"
#include "Platform/VCard/VCardConversion.hpp"
#include "Platform/VCard/VCardReading.hpp"
#include "Platform/VCard/VCardText.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/statfs.h>
#include <tuple>
#include <unistd.h>
#include <limits>
#include <unordered_map>

namespace Platform {

namespace {

// Problems logged per file before the rest are only counted.
constexpr int kProblemsLoggedPerFile = 3;
// From this many files to read, a thread reads them ahead of the parser.
constexpr std::size_t kPrefetchFrom = 16;
// The coarsest file system clock there is (FAT's), in seconds: an inode changed this close to a
// reading may change again with the same identity.
constexpr std::int64_t kClockReach = 2;

std::atomic<std::uint64_t> nextSerial{1};

// The folder held open while its files are read.
struct OpenFolder {
    explicit OpenFolder(const std::string& path)
        : descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor < 0)
            throw AddressBookError(std::string("cannot open the contacts folder: ") + std::strerror(errno));
    }
    ~OpenFolder() { ::close(descriptor); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    int descriptor;
};

// The card files of the folder and of its immediate sub-folders, by path, bytewise; those that
// are symbolic links also in `links`, in the same order.
std::vector<std::string> listCardFiles(int root, std::vector<std::string>& links) {
    std::vector<std::string> files;
    std::vector<std::string> collections;
    const bool listed = listFolder(root, [&](std::string_view name, bool regular, bool folder, bool link) {
        if (regular && isCardFileName(name)) {
            files.emplace_back(name);
            if (link)
                links.emplace_back(name);
        } else if (folder) {
            collections.emplace_back(name);
        }
    });
    if (!listed)
        throw AddressBookError(std::string("cannot list the contacts folder: ") + std::strerror(errno));
    for (const std::string& collection : collections) {
        const int descriptor = ::openat(root, collection.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool read = descriptor >= 0 &&
                          listFolder(descriptor, [&](std::string_view name, bool regular, bool, bool link) {
                              if (regular && isCardFileName(name)) {
                                  files.push_back(collection + "/" + std::string(name));
                                  if (link)
                                      links.push_back(files.back());
                              }
                          });
        if (descriptor >= 0)
            ::close(descriptor);
        if (!read)
            qCWarning(lcAddressBook) << "skipped unreadable collection" << displayPath(collection);
    }
    std::sort(files.begin(), files.end());
    std::sort(links.begin(), links.end());
    return files;
}

// A path the journal may name: a card file in the folder or in one of its sub-folders.
bool isBookPath(std::string_view relative) {
    const std::size_t slash = relative.find('/');
    if (slash == std::string_view::npos)
        return isCardFileName(relative);
    const std::string_view collection = relative.substr(0, slash);
    const std::string_view name = relative.substr(slash + 1);
    return !isHiddenName(collection) && name.find('/') == std::string_view::npos && isCardFileName(name);
}

// File systems whose files change without this machine's kernel seeing it (network and FUSE
// mounts): the watcher cannot vouch for them.
bool watcherSeesEverything(int folder) {
    struct statfs info {};
    if (::fstatfs(folder, &info) != 0)
        return false;
    switch (static_cast<std::uint32_t>(info.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE
    case 0x01021997: // 9P
    case 0x5346414F: // AFS
    case 0x00C36400: // Ceph
    case 0x73757245: // Coda
    case 0x564C:     // NCP
    case 0x01161970: // GFS2
    case 0x7461636F: // OCFS2
        return false;
    default:
        return true;
    }
}

// Eight bytes a step: only to tell one content from another, so speed counts over spread.
std::uint64_t hashOf(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    for (; i < bytes.size(); ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return hash | 1; // never 0, which means none
}

// File names are bytes: keep what is valid UTF-8 and percent-encode the rest (and "%" itself), so
// the identifier is text and two names never share one.
std::string escapedPath(const std::string& relative) {
    std::string out;
    std::size_t i = 0;
    while (i < relative.size()) {
        const auto byte = static_cast<unsigned char>(relative[i]);
        const std::size_t length = utf8SequenceLength(relative, i);
        if (length == 0 || byte == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
            ++i;
            continue;
        }
        out.append(relative, i, length);
        i += length;
    }
    return out;
}

// The first eight bytes of a text as one number (zeros past its end), which orders texts as their
// bytes do wherever it differs: most comparisons of a sort end there, without a call to compare.
std::uint64_t leadingBytes(std::string_view text) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = head << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return head;
}

// The fixed order: folded family name (the display name standing in when there is none), folded
// given name, folded formatted name, then identifier, bytewise. The four texts become one key that
// compares as they do in that order, so a comparison is one memcmp: each text's NUL bytes written
// as NUL 1, each text ended by NUL NUL.
void appendOrderKey(const DialcoveCore::ContactView& contact, std::string& keys) {
    const auto append = [&](std::string_view text) {
        for (const char c : text) {
            keys.push_back(c);
            if (c == '\0')
                keys.push_back('\1');
        }
        keys.append(2, '\0');
    };
    const std::string_view family = contact.familyName().empty() ? contact.displayName() : contact.familyName();
    append(DialcoveCore::foldedForm(family));
    append(DialcoveCore::foldedForm(contact.givenName()));
    append(DialcoveCore::foldedForm(contact.formattedName()));
    append(contact.id());
}

} // namespace

// One reading: the open folder, the poll, the clock and what it has read.
struct AddressBookCache::Pass {
    int folder;
    const std::function<bool()>& stopped;
    std::int64_t second; // when it began, in seconds since the epoch
    CardFileReader reader;
    std::vector<bool> fresh;   // per entry of the new list: read in this pass
    bool sameAsBefore = false; // the last file read held the very bytes read from it before
    // Reused from file to file, keeping their room.
    DialcoveCore::PackedContacts::Builder builder;
    DialcoveCore::PackedContacts::Draft draft;
    TextArena arena;

    bool stop() const { return stopped && stopped(); }
};

AddressBookCache::AddressBookCache() : journal_(std::make_shared<AddressBookJournal>()) {}

std::shared_ptr<const AddressBookSnapshot> AddressBookCache::latest() const {
    const std::lock_guard lock(latestMutex_);
    return latest_;
}

void AddressBookCache::setLatest(std::shared_ptr<const AddressBookSnapshot> book) {
    std::shared_ptr<const AddressBookSnapshot> replaced;
    const std::lock_guard lock(latestMutex_);
    replaced = std::move(latest_); // freed outside the lock, after it is released
    latest_ = std::move(book);
}

std::shared_ptr<const AddressBookSnapshot> AddressBookCache::read(const std::string& root,
                                                                  const std::function<bool()>& stopped) {
    const std::lock_guard reading(reading_);
    struct stat info {};
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw AddressBookError("cannot list the contacts folder: it is not there");
    const AddressBookJournal::FolderIdentity identity(info.st_dev, info.st_ino);
    if (root != root_ || identity != identity_) {
        // Another folder, or another in its place: nothing read before is of it.
        entries_.clear();
        scanned_ = false;
        root_ = root;
        identity_ = identity;
        setLatest(nullptr);
    }
    const OpenFolder opened(root);
    const AddressBookJournal::Changes changes = journal_->take(root, identity);
    const bool named = scanned_ && changes.complete && watcherSeesEverything(opened.descriptor);
    // Until this reading ends whole, the next one looks at every file.
    scanned_ = false;

    Pass pass{
        opened.descriptor, stopped, static_cast<std::int64_t>(std::time(nullptr)), {}, {}, false, {}, {}, {}};
    const bool hadBook = latest() != nullptr;
    const std::optional<bool> changed = named ? updateNamed(pass, changes.paths) : updateAll(pass);
    if (!changed)
        return nullptr;
    scanned_ = true;
    if (*changed || !hadBook)
        setLatest(assemble(pass.fresh));
    if (pass.stop())
        return nullptr;
    return latest();
}

std::optional<bool> AddressBookCache::updateAll(Pass& pass) {
    std::vector<std::string> links;
    const std::vector<std::string> files = listCardFiles(pass.folder, links);
    // The new list: each file's old entry where it is still the same, else a place to read into.
    std::vector<Entry> next;
    next.reserve(files.size());
    std::vector<std::size_t> toRead; // into files and next alike
    bool changed = false;
    auto old = entries_.begin();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& relative = files[i];
        while (old != entries_.end() && old->file->relative < relative) {
            changed = true; // gone
            ++old;
        }
        if (old != entries_.end() && old->file->relative == relative) {
            struct stat info {};
            if (old->trusted && ::fstatat(pass.folder, relative.c_str(), &info, 0) == 0 &&
                S_ISREG(info.st_mode) && CardFileIdentity::of(info) == old->identity) {
                next.push_back(std::move(*old));
                ++old;
                continue;
            }
            next.push_back(std::move(*old)); // kept should the reading stop before it
            ++old;
        } else {
            next.push_back({});
        }
        toRead.push_back(i);
    }
    if (old != entries_.end())
        changed = true;
    pass.fresh.assign(next.size(), false);

    // Reads what must be read; on a stop, the entries not read yet keep what they had, or go.
    const auto finish = [&](std::size_t readCount) {
        std::vector<Entry> kept;
        kept.reserve(next.size());
        std::size_t pending = readCount;
        for (std::size_t i = 0; i < next.size(); ++i) {
            const bool unread = pending < toRead.size() && toRead[pending] == i;
            if (unread)
                ++pending;
            if (unread && !next[i].file)
                continue;
            kept.push_back(std::move(next[i]));
        }
        entries_ = std::move(kept);
    };
    std::vector<std::string> names;
    names.reserve(toRead.size());
    for (const std::size_t i : toRead)
        names.push_back(std::move(files[i])); // not looked at again
    std::optional<FilePrefetcher> prefetcher;
    if (names.size() >= kPrefetchFrom)
        prefetcher.emplace(names, pass.folder);
    std::size_t done = 0;
    FilePrefetcher::Batch batch;
    std::size_t inBatch = 0;
    while (done < names.size()) {
        if (pass.stop()) {
            finish(done);
            return std::nullopt;
        }
        Entry& entry = next[toRead[done]];
        // Each name is handed on to its parsed file: the thread reading ahead is past it already.
        bool read = false;
        if (prefetcher) {
            if (inBatch == batch.files.size()) {
                prefetcher->recycle(std::move(batch));
                batch = prefetcher->next();
                inBatch = 0;
            }
            PrefetchedFile& ahead = batch.files[inBatch++];
            switch (ahead.state) {
            case PrefetchedFile::State::read:
                read = readFile(pass, std::move(names[done]), entry, batch.bytesOf(ahead), ahead.identity,
                                false);
                break;
            case PrefetchedFile::State::unreadable:
                read = readFile(pass, std::move(names[done]), entry, std::nullopt, {}, false);
                break;
            case PrefetchedFile::State::leftToParser:
                read = readFile(pass, std::move(names[done]), entry, std::nullopt, {}, true);
                break;
            }
        } else {
            read = readFile(pass, std::move(names[done]), entry, std::nullopt, {}, true);
        }
        if (!read) {
            finish(done);
            return std::nullopt;
        }
        if (!pass.sameAsBefore) {
            pass.fresh[toRead[done]] = true;
            changed = true;
        }
        ++done;
    }
    for (Entry& entry : next)
        entry.linked =
            entry.identity.links > 1 || std::binary_search(links.begin(), links.end(), entry.file->relative);
    entries_ = std::move(next);
    return changed;
}

std::optional<bool> AddressBookCache::updateNamed(Pass& pass, std::vector<std::string> paths) {
    // Files read within their clock's reach of the last reading may have changed unreported, and
    // so may linked ones, whatever their times say.
    for (const Entry& entry : entries_) {
        struct stat info {};
        if (!entry.trusted ||
            (entry.linked && (::fstatat(pass.folder, entry.file->relative.c_str(), &info, 0) != 0 ||
                              !S_ISREG(info.st_mode) || !(CardFileIdentity::of(info) == entry.identity))))
            paths.push_back(entry.file->relative);
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    const auto byPath = [](const Entry& entry, const std::string& relative) {
        return entry.file->relative < relative;
    };
    bool changed = false;
    std::vector<std::string> freshPaths;
    for (const std::string& relative : paths) {
        if (!isBookPath(relative))
            continue;
        if (pass.stop())
            return std::nullopt;
        auto at = std::lower_bound(entries_.begin(), entries_.end(), relative, byPath);
        const bool known = at != entries_.end() && at->file->relative == relative;
        struct stat info {};
        const bool link = ::fstatat(pass.folder, relative.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISLNK(info.st_mode);
        if ((link && ::fstatat(pass.folder, relative.c_str(), &info, 0) != 0) || !S_ISREG(info.st_mode)) {
            if (known) {
                entries_.erase(at);
                changed = true;
            }
            continue;
        }
        Entry entry = known ? *at : Entry{};
        if (!readFile(pass, relative, entry, std::nullopt, {}, true))
            return std::nullopt;
        entry.linked = link || entry.identity.links > 1;
        const bool same = pass.sameAsBefore;
        if (known)
            *at = std::move(entry);
        else
            entries_.insert(at, std::move(entry));
        if (!same) {
            freshPaths.push_back(relative);
            changed = true;
        }
    }
    // Each found by a binary search: walking the list would look at every file's path.
    pass.fresh.assign(entries_.size(), false);
    for (const std::string& relative : freshPaths) {
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), relative, byPath);
        if (at != entries_.end() && at->file->relative == relative)
            pass.fresh[static_cast<std::size_t>(at - entries_.begin())] = true;
    }
    return changed;
}

bool AddressBookCache::readFile(Pass& pass, std::string path, Entry& entry,
                                std::optional<std::string_view> bytes, CardFileIdentity identity,
                                bool readHere) {
    const char* failure = "skipped unreadable file";
    if (readHere)
        bytes = pass.reader.read(path, pass.folder, identity, failure);
    if (identity.inode == 0) {
        // It could not be opened; its inode still says when that may change.
        struct stat info {};
        if (::fstatat(pass.folder, path.c_str(), &info, 0) == 0)
            identity = CardFileIdentity::of(info);
    }
    if (!bytes) {
        // Said once while it stays as it was.
        if (!(entry.file && entry.unread && entry.identity == identity && identity.inode != 0))
            qCWarning(lcAddressBook) << failure << displayPath(path);
    }

    auto parsed = std::make_shared<ParsedCardFile>();
    parsed->relative = std::move(path);
    const std::string& relative = parsed->relative;
    parsed->serial = nextSerial++;
    const bool recent = identity.changed.seconds >= pass.second - kClockReach;
    const std::uint64_t hash = bytes && (recent || entry.contentHash != 0) ? hashOf(*bytes) : 0;
    // Read again unchanged (as a file whose clock could not vouch for it is): said once already.
    const bool quiet = hash != 0 && hash == entry.contentHash;
    pass.sameAsBefore = quiet && entry.file && !entry.unread;
    if (pass.sameAsBefore) {
        // What was made of these bytes stands, and so does the book assembled from it.
        entry.identity = identity;
        entry.trusted = identity.inode != 0 && !recent;
        entry.contentHash = recent ? hash : 0;
        return true;
    }

    bool stopped = false;
    if (bytes) {
        DialcoveCore::PackedContacts::Builder& builder = pass.builder;
        DialcoveCore::PackedContacts::Draft& draft = pass.draft;
        TextArena& arena = pass.arena;
        std::string fallbackPrefix; // "vcf:<path>#", made on the first card without a UID
        int problems = 0;
        const auto report = [&](std::size_t position, std::string_view problem) {
            if (++problems <= kProblemsLoggedPerFile && !quiet)
                qCWarning(lcAddressBook).nospace()
                    << displayPath(relative) << " card " << position << ": "
                    << QString::fromUtf8(problem.data(), static_cast<qsizetype>(problem.size()));
        };
        const auto onCard = [&](const VCardView& card) {
            arena.clear();
            std::string_view id = contactIDOf(card, arena);
            if (id.empty()) {
                if (fallbackPrefix.empty())
                    fallbackPrefix = "vcf:" + escapedPath(relative) + "#";
                id = arena.keep(fallbackPrefix + std::to_string(card.position));
            }
            if (draftFromVCard(card, id, draft, arena,
                               [&](std::string_view problem) { report(card.position, problem); }))
                builder.add(draft);
            stopped = pass.stop();
            return !stopped;
        };
        // Handed on by reference: a copy of either would be allocated anew for each file.
        readVCardViews(*bytes, std::cref(onCard), std::cref(report), contactProperties(),
                       [&](std::size_t consumed) { pass.reader.consumed(consumed); });
        if (problems > kProblemsLoggedPerFile && !quiet)
            qCWarning(lcAddressBook) << displayPath(relative) << "had" << problems - kProblemsLoggedPerFile
                                     << "more problems";
        if (stopped) {
            builder.finish();
            return false;
        }
        parsed->contacts = builder.finish();
    }
    entry.file = std::move(parsed);
    entry.unread = !bytes;
    entry.identity = identity;
    entry.trusted = identity.inode != 0 && !recent;
    entry.contentHash = recent ? hash : 0;
    return true;
}

std::shared_ptr<const AddressBookSnapshot> AddressBookCache::assemble(const std::vector<bool>& fresh) {
    if (const std::shared_ptr<const AddressBookSnapshot> last = latest())
        if (auto changed = assembleChanged(*last))
            return changed;
    return assembleWhole(fresh);
}

std::shared_ptr<const AddressBookSnapshot> AddressBookCache::assembleWhole(const std::vector<bool>& fresh) {
    auto keep = std::make_shared<AddressBookSnapshot::Keep>();
    std::vector<const ParsedCardFile*> files;
    std::vector<bool> freshFile;
    std::size_t cards = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].file->contacts.size() > 0) {
            keep->files.push_back(entries_[i].file);
            files.push_back(entries_[i].file.get());
            freshFile.push_back(i < fresh.size() && fresh[i]);
            cards += entries_[i].file->contacts.size();
        }

    // Of several cards with one identifier the first read wins: files by path, cards in file order.
    // Every card by identifier, then by where it was read: the first of each run wins, and the
    // winners come out in identifier order, which the lookup by identifier wants anyway.
    struct Card {
        std::uint64_t head; // of the identifier
        std::string_view id;
        std::uint32_t file;
        std::uint32_t card;
    };
    std::vector<Card> byIdentifier;
    byIdentifier.reserve(cards);
    for (std::uint32_t f = 0; f < files.size(); ++f) {
        const DialcoveCore::PackedContacts& contacts = files[f]->contacts;
        for (std::uint32_t c = 0; c < contacts.size(); ++c) {
            const std::string_view id = contacts.view(c).id();
            byIdentifier.push_back({leadingBytes(id), id, f, c});
        }
    }
    std::sort(byIdentifier.begin(), byIdentifier.end(), [](const Card& a, const Card& b) {
        return std::tie(a.head, a.id, a.file, a.card) < std::tie(b.head, b.id, b.file, b.card);
    });
    contested_.clear();
    std::vector<AddressBookSnapshot::Position> kept; // by identifier
    kept.reserve(cards);
    for (std::size_t i = 0; i < byIdentifier.size(); ++i) {
        const Card& card = byIdentifier[i];
        if (i == 0 || byIdentifier[i - 1].id != card.id) {
            kept.push_back({card.file, card.card});
            continue;
        }
        const std::uint32_t winner = kept.back().file;
        contested_.insert(files[card.file]->serial);
        contested_.insert(files[winner]->serial);
        // Said when either file was read anew: once per change of them.
        if (freshFile[card.file] || freshFile[winner])
            qCDebug(lcAddressBook) << "skipped a second card with one uid in" << displayPath(files[card.file]->relative)
                                   << "after the one in" << displayPath(files[winner]->relative);
    }
    byIdentifier = {};

    std::string keys;
    std::vector<std::uint32_t> ends; // of each contact's key in keys
    ends.reserve(kept.size());
    for (const auto& at : kept) {
        appendOrderKey(files[at.file]->contacts.view(at.card), keys);
        ends.push_back(static_cast<std::uint32_t>(keys.size()));
    }
    const auto keyOf = [&](std::uint32_t i) {
        const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(keys).substr(begin, ends[i] - begin);
    };
    struct Key {
        std::uint64_t head;
        std::uint32_t contact; // in kept
    };
    std::vector<Key> byKey(kept.size());
    for (std::uint32_t i = 0; i < byKey.size(); ++i)
        byKey[i] = {leadingBytes(keyOf(i)), i};
    std::sort(byKey.begin(), byKey.end(), [&](const Key& a, const Key& b) {
        return a.head != b.head ? a.head < b.head : keyOf(a.contact) < keyOf(b.contact);
    });
    keys = {};
    ends = {};
    std::vector<std::uint32_t> order(byKey.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = byKey[i].contact;
    byKey = {};
    std::vector<AddressBookSnapshot::Position> sorted;
    sorted.reserve(order.size());
    // kept is in identifier order: its place in the book, in that order, is the lookup.
    std::vector<std::uint32_t> byID(order.size());
    for (std::uint32_t position = 0; position < order.size(); ++position) {
        sorted.push_back(kept[order[position]]);
        byID[order[position]] = position;
    }
    return std::make_shared<AddressBookSnapshot>(std::move(files), std::move(keep), std::move(sorted),
                                                 std::move(byID));
}

std::shared_ptr<const AddressBookSnapshot> AddressBookCache::assembleChanged(const AddressBookSnapshot& last) const {
    using Position = AddressBookSnapshot::Position;
    constexpr std::uint32_t kGone = std::numeric_limits<std::uint32_t>::max();
    const auto& lastFiles = last.files();
    const auto& lastOrder = last.order();

    // The files of the new book, and which of the last one's are still there (where), by
    // walking both in path order: a file read again is another file of the same path.
    std::vector<const ParsedCardFile*> files;
    files.reserve(entries_.size());
    std::vector<std::shared_ptr<const ParsedCardFile>> cameFiles;
    std::vector<std::uint32_t> fileNow(lastFiles.size(), kGone);
    std::vector<std::uint32_t> addedFiles; // in files
    std::size_t removedCards = 0;
    std::size_t addedCards = 0;
    std::size_t l = 0;
    const auto gone = [&](std::size_t lastFile) {
        removedCards += lastFiles[lastFile]->contacts.size();
        return contested_.count(lastFiles[lastFile]->serial) == 0;
    };
    for (const Entry& entry : entries_) {
        // Most files are the very ones of the last book: told by their pointer alone, without
        // touching what they hold.
        if (l < lastFiles.size() && lastFiles[l] == entry.file.get()) {
            fileNow[l++] = static_cast<std::uint32_t>(files.size());
            files.push_back(entry.file.get());
            continue;
        }
        if (entry.file->contacts.size() == 0)
            continue;
        while (l < lastFiles.size() && lastFiles[l]->relative < entry.file->relative)
            if (!gone(l++))
                return nullptr;
        if (l < lastFiles.size() && lastFiles[l] == entry.file.get()) {
            fileNow[l++] = static_cast<std::uint32_t>(files.size());
        } else {
            if (l < lastFiles.size() && lastFiles[l]->relative == entry.file->relative && !gone(l++))
                return nullptr;
            addedFiles.push_back(static_cast<std::uint32_t>(files.size()));
            addedCards += entry.file->contacts.size();
            cameFiles.push_back(entry.file);
        }
        files.push_back(entry.file.get());
    }
    while (l < lastFiles.size())
        if (!gone(l++))
            return nullptr;
    // Past this, sorting the whole book costs less than placing each card.
    const std::size_t limit = std::max<std::size_t>(kChangedCardsFrom, lastOrder.size() / 8);
    if (removedCards + addedCards > limit)
        return nullptr;

    // The cards that came, each with an identifier no card of the book keeps has.
    struct Came {
        Position at;
        std::string_view id;
        std::string key;
        std::uint32_t position = 0; // in the new order
    };
    std::vector<Came> came;
    came.reserve(addedCards);
    for (const std::uint32_t f : addedFiles)
        for (std::uint32_t c = 0; c < files[f]->contacts.size(); ++c)
            came.push_back({{f, c}, files[f]->contacts.view(c).id(), {}, 0});
    std::sort(came.begin(), came.end(), [](const Came& a, const Came& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < came.size(); ++i)
        if (came[i - 1].id == came[i].id)
            return nullptr;
    for (const Came& card : came)
        if (const std::optional<std::size_t> held = last.find(card.id))
            if (fileNow[lastOrder[*held].file] != kGone)
                return nullptr;

    // The cards that stay, in their order, and those that left.
    DialcoveCore::BookChange change;
    std::vector<Position> stay;
    stay.reserve(lastOrder.size());
    std::vector<std::uint32_t> stayedAt(lastOrder.size(), kGone); // last position: place in stay
    for (std::uint32_t p = 0; p < lastOrder.size(); ++p) {
        const std::uint32_t file = fileNow[lastOrder[p].file];
        if (file == kGone) {
            change.removed.push_back(p);
            continue;
        }
        stayedAt[p] = static_cast<std::uint32_t>(stay.size());
        stay.push_back({file, lastOrder[p].card});
    }

    // Each card that came goes where the fixed order puts it among those that stay.
    for (Came& card : came)
        appendOrderKey(files[card.at.file]->contacts.view(card.at.card), card.key);
    std::vector<std::uint32_t> byKey(came.size());
    for (std::uint32_t i = 0; i < byKey.size(); ++i)
        byKey[i] = i;
    std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) { return came[a].key < came[b].key; });
    std::string probe;
    const auto stayKey = [&](const Position& at) -> const std::string& {
        probe.clear();
        appendOrderKey(files[at.file]->contacts.view(at.card), probe);
        return probe;
    };
    std::vector<Position> order;
    order.reserve(stay.size() + came.size());
    std::vector<std::uint32_t> stayNow(stay.size()); // place in stay: new position
    std::size_t next = 0;
    for (const std::uint32_t i : byKey) {
        const auto place = std::lower_bound(stay.begin() + static_cast<std::ptrdiff_t>(next), stay.end(),
                                            came[i].key,
                                            [&](const Position& at, const std::string& key) { return stayKey(at) < key; });
        for (const std::size_t end = static_cast<std::size_t>(place - stay.begin()); next < end; ++next) {
            stayNow[next] = static_cast<std::uint32_t>(order.size());
            order.push_back(stay[next]);
        }
        came[i].position = static_cast<std::uint32_t>(order.size());
        change.added.push_back(came[i].position);
        order.push_back(came[i].at);
    }
    for (; next < stay.size(); ++next) {
        stayNow[next] = static_cast<std::uint32_t>(order.size());
        order.push_back(stay[next]);
    }

    // The identifier order: the last one's without the cards that left, with those that came
    // (already by identifier) each put where a binary search over the last order finds its place.
    const std::vector<std::uint32_t>& lastByID = *last.byIdentifier();
    std::vector<std::uint32_t> byID;
    byID.reserve(order.size());
    const auto lastID = [&](std::uint32_t position) {
        const Position& at = lastOrder[position];
        return lastFiles[at.file]->contacts.view(at.card).id();
    };
    std::size_t from = 0;
    for (const Came& card : came) {
        const auto place = std::lower_bound(lastByID.begin() + static_cast<std::ptrdiff_t>(from), lastByID.end(),
                                            card.id, [&](std::uint32_t position, std::string_view id) {
                                                return lastID(position) < id;
                                            });
        for (const std::size_t end = static_cast<std::size_t>(place - lastByID.begin()); from < end; ++from)
            if (stayedAt[lastByID[from]] != kGone)
                byID.push_back(stayNow[stayedAt[lastByID[from]]]);
        byID.push_back(card.position);
    }
    for (; from < lastByID.size(); ++from)
        if (stayedAt[lastByID[from]] != kGone)
            byID.push_back(stayNow[stayedAt[lastByID[from]]]);
    // The files that came are kept by a link of their own onto the last book's; past a few links,
    // or when the files that left and are still held grow many, one link holds them all again.
    auto keep = std::make_shared<AddressBookSnapshot::Keep>();
    const AddressBookSnapshot::Keep& lastKeep = *last.keep();
    if (lastKeep.depth < kKeepLinks && lastKeep.held + cameFiles.size() <= limit) {
        keep->files = std::move(cameFiles);
        keep->earlier = last.keep();
        keep->depth = lastKeep.depth + 1;
        keep->held = lastKeep.held + keep->files.size();
    } else {
        for (const Entry& entry : entries_)
            if (entry.file->contacts.size() > 0)
                keep->files.push_back(entry.file);
    }
    return std::make_shared<AddressBookSnapshot>(
        std::move(files), std::move(keep), std::move(order), std::move(byID),
        AddressBookSnapshot::Origin{last.generation(), std::move(change)});
}

} // namespace Platform
