/*
 * Renders the welcome window for each of seven authorization setups in three looks, writing one
 * PNG per pair as welcome-window-<setup>-<suffix>.png. For each setup it sets or clears the
 * address book's folder variable, records the setup's consent in the address book's settings,
 * builds a panel from the real adapters over that address book, and picks the desktop whose words
 * the texts use. Each look then gets a fresh window that is shown, settled, rendered at twice its
 * size and closed. A failed save is reported and the rest still run. At the end the folder
 * variable is cleared and the desktop reset, so later code starts clean.
 */
#include "WelcomeViewPages.hpp"

#include "Dialcove/Adapters/ContactOutputAdapter.hpp"
#include "Dialcove/Services/ContactsPanel.hpp"
#include "Dialcove/Adapters/ContactsPermissionAdapter.hpp"
#include "Dialcove/Adapters/ContactsWorker.hpp"
#include "Dialcove/Adapters/LocalRecentStorage.hpp"
#include "Dialcove/Adapters/SystemWorkspace.hpp"
#include "Dialcove/Shell/LinuxStrings.hpp"
#include "Dialcove/Views/ContactsWelcomeView.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Windows/FixedWindow.hpp"
#include "Platform/Contacts/AddressBookAccess.hpp"
#include "Platform/Desktop/SessionDesktop.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <cstdio>

using namespace MurvelUI;

namespace Gallery {

namespace {

struct Variant {
    const char* suffix;
    MurvelColorScheme scheme;
    MurvelTypeSize size;
};

// How each authorization comes about in the address book's own settings.
struct Authorization {
    const char* name;
    Platform::AddressBookSettings::Consent consent;
    // When true, the folder variable points at a "missing" folder under home, which this code
    // never creates.
    bool forcedMissingFolder;
    // No tray, and a desktop whose own settings hold the shortcut.
    bool desktopShortcut = false;
    // Whose words those texts are in.
    Platform::SessionDesktop desktop = Platform::SessionDesktop::other;
};

} // namespace

bool renderWelcomeViewPages(const QString& folder, const QString& home, LoginItem& login) {
    using Consent = Platform::AddressBookSettings::Consent;
    // The "restricted" setup is consent given but with the folder forced missing; the other six
    // leave the folder in place.
    const Authorization authorizations[] = {{"unknown", Consent::none, false},
                                            {"denied", Consent::declined, false},
                                            {"restricted", Consent::given, true},
                                            {"allowed", Consent::given, false},
                                            {"allowed-desktop-shortcut", Consent::given, false, true},
                                            {"allowed-desktop-shortcut-gnome", Consent::given, false, true,
                                             Platform::SessionDesktop::gnome},
                                            {"allowed-desktop-shortcut-sway", Consent::given, false, true,
                                             Platform::SessionDesktop::sway}};
    const Variant variants[] = {{"light", MurvelColorScheme::light, MurvelTypeSize::large},
                                {"dark", MurvelColorScheme::dark, MurvelTypeSize::large},
                                {"accessibility5", MurvelColorScheme::light, MurvelTypeSize::accessibility5}};
    // Makes sure the default folder exists, so that setups which clear the variable find a folder
    // that is there.
    QDir().mkpath(Platform::AddressBookSettings::defaultFolder());
    bool ok = true;
    for (const Authorization& authorization : authorizations) {
        if (authorization.forcedMissingFolder)
            qputenv(Platform::AddressBookSettings::kFolderVariable,
                    (home + QStringLiteral("/missing")).toUtf8());
        else
            qunsetenv(Platform::AddressBookSettings::kFolderVariable);
        // Consent is written before AddressBookAccess is built, so the access sees the value for
        // this setup.
        Platform::AddressBookSettings().setConsent(authorization.consent);
        Platform::AddressBookAccess access{Platform::AddressBook(Platform::AddressBookSettings())};
        // Every setup's recent storage uses the same welcome.ini under home, so recents written by
        // one panel can be read by the next.
        const auto defaults = std::make_shared<Platform::UserDefaults>(home + QStringLiteral("/welcome.ini"));
        const auto panel = Dialcove::makePanel(
            std::make_shared<Dialcove::ContactSettings>(nullptr),
            std::make_shared<Dialcove::ContactsWorker>(access.book()),
            std::make_shared<Dialcove::ContactsPermissionAdapter>(access),
            std::make_shared<Dialcove::ContactOutputAdapter>(std::make_shared<Dialcove::SystemWorkspace>(
                [](const DialcoveCore::ContactID&) { return QString(); })),
            std::make_shared<Dialcove::LocalRecentStorage>(defaults));
        // Set before any window of this setup is built, so each of its three looks uses this
        // desktop's words.
        Dialcove::LinuxStrings::setDesktop(authorization.desktop);
        if (authorization.desktopShortcut) {
            panel->routes().setTrayAvailable(false);
            panel->routes().setHotKeyRoute(Dialcove::DesktopRoutes::HotKeyRoute::desktopSettings);
        }
        for (const Variant& variant : variants) {
            // The welcome-steps window's kind: non-scrolling, sized by its page's report.
            FixedWindow window(true, true, false);
            QWidget* native = window.makeWindow(QStringLiteral("Dialcove"), 560, {}, [&] {
                return new Dialcove::ContactsWelcomeView(
                    *panel, false, [] {}, &login);
            });
            MurvelEnvironment::of(native)->setForcedColorScheme(variant.scheme);
            MurvelEnvironment::of(native)->setTypeSize(variant.size);
            window.show(QStringLiteral("Dialcove"), 560, {}, {});
            // Twenty turns of the event loop, twice the main gallery's settle, before the window
            // is rendered.
            for (int turn = 0; turn < 20; ++turn)
                QCoreApplication::processEvents();
            // A double-size image with pixel ratio 2, so a 560-wide window gives a 1120-pixel-wide
            // PNG; the transparent fill stays clear wherever the window paints nothing.
            QImage image(native->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            native->render(&image);
            const QString file = folder + QStringLiteral("/welcome-window-") +
                                 QLatin1String(authorization.name) + QLatin1Char('-') +
                                 QLatin1String(variant.suffix) + QStringLiteral(".png");
            // A failed save is reported and marks the result false, but the loop goes on to the
            // remaining files.
            if (!image.save(file)) {
                std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
                ok = false;
            } else {
                std::printf("%s\n", qPrintable(file));
            }
            native->close();
        }
    }
    // Clears the variable a forcing setup may have left set, so it does not reach code that runs
    // after this returns.
    qunsetenv(Platform::AddressBookSettings::kFolderVariable);
    Dialcove::LinuxStrings::setDesktop(Platform::SessionDesktop::other);
    return ok;
}

} // namespace Gallery
