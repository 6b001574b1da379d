// One search through the contacts worker, as a keystroke makes it, over a generated book of
// 20,000 one-card files (see GeneratedCards.hpp) that also holds one card of 50,000 e-mail
// addresses and 50,000 phone numbers, as a broken export or a mailing tool may write. A contact
// keeps only the first values of each kind, so the card costs no more than any other: each query
// walks every contact's values, and the one that names the crowded card returns it.
//   `crowded` 0: the book without that card; 1: with it.
#include "Dialcove/Adapters/ContactsWorker.hpp"
#include "GeneratedCards.hpp"
#include "Platform/Contacts/AddressBook.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kCards = 20000;
constexpr int kCrowdedValues = 50000;

// The worker's thread runs an event loop, which wants an application object.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "CrowdedCardBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

class Book {
public:
    explicit Book(bool crowded) {
        const QString folder = home_.filePath("contacts");
        QDir().mkpath(folder + "/collection");
        const std::string root = QFile::encodeName(folder).toStdString();
        for (int n = 0; n < kCards; ++n)
            BenchCards::writeCard(root, n);
        if (crowded) {
            std::ofstream out(root + "/collection/crowded.vcf", std::ios::binary);
            out << "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:crowded\r\nFN:Crowded Mailer\r\n";
            for (int i = 0; i < kCrowdedValues; ++i)
                out << "EMAIL:subscriber" << i << "@lists.example.org\r\nTEL:+1 555 " << 100000 + i << "\r\n";
            out << "END:VCARD\r\n";
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath("config")));
        settings_ = Platform::AddressBookSettings(home_.filePath("config/dialcove/addressbook.conf"));
        settings_.setFolder(folder);
        settings_.setConsent(Platform::AddressBookSettings::Consent::given);
    }

    Platform::AddressBook book() const { return Platform::AddressBook(settings_); }

private:
    QTemporaryDir home_;
    Platform::AddressBookSettings settings_;
};

void BM_CrowdedCardSearch(benchmark::State& state) {
    ensureApplication();
    const int kind = static_cast<int>(state.range(0));
    const bool crowded = state.range(1) != 0;
    // One loaded worker per book, kept for the whole run, as a panel keeps its session while typing.
    static std::map<bool, std::unique_ptr<Book>> books;
    static std::map<bool, std::unique_ptr<Dialcove::ContactsWorker>> workers;
    const DialcoveCore::SessionID session("search");
    auto& worker = workers[crowded];
    if (!worker) {
        books[crowded] = std::make_unique<Book>(crowded);
        worker = std::make_unique<Dialcove::ContactsWorker>(books[crowded]->book());
        worker->load(session, {}).waitForFinished();
    }
    const std::array<QString, 4> queries{
        QStringLiteral("Crowded"),       // its name: the crowded contact among the results
        QStringLiteral("lists.example"), // a part of its addresses: text mode walks every address
        QStringLiteral("zqxw@"),         // an address nobody has
        QStringLiteral("5559999"),       // digits nobody has: phone mode walks every number
    };
    std::size_t found = 0;
    for (auto _ : state) {
        const auto contacts = worker->search(session, queries[kind], {}, {}).result();
        found = contacts.size();
        benchmark::DoNotOptimize(contacts);
    }
    if (crowded && kind < 2 && found == 0)
        state.SkipWithError("the crowded card was not found");
    state.SetLabel(std::array{"its name", "its addresses", "no address", "no number"}[kind]);
}

} // namespace

// The worker answers on its thread while this one waits: wall-clock time is what counts.
BENCHMARK(BM_CrowdedCardSearch)
    ->ArgNames({"query", "crowded"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
