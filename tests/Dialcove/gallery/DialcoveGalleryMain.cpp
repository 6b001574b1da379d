// Renders the app's views, light, dark and at the largest text size, to PNG files, so that a person
// can look at them without running the app: the search panel in the states a user meets, and the
// preferences window as it opens (its height capped by the screen) and its whole content.
// Usage: DialcoveGallery <output folder>.

#include "Dialcove/Services/ContactSettings.hpp"
#include "Dialcove/Shell/LinuxStrings.hpp"
#include "Dialcove/Views/ContactDetailView.hpp"
#include "Dialcove/Views/ContactListSection.hpp"
#include "Dialcove/Views/ContactsPreferencesView.hpp"
#include "MurvelCommerceUpdates/UpdateChecker.hpp"
#include "MurvelCommerceUpdates/UpdateFeed.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelTypeSize.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Update/SampleUpdateNotifier.hpp"
#include "MurvelUI/Windows/FixedWindow.hpp"
#include "Platform/Desktop/SessionDesktop.hpp"
#include "Platform/Installation/AutostartEntry.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "WelcomeViewPages.hpp"
#include "tests/Dialcove/Support/ShownPanelView.hpp"
#include "tests/MurvelUI/Support/OffscreenSetup.hpp"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace MurvelUI;
using Dialcove::ContactPermission;

namespace {

// One look to render in: suffix becomes the last part of the file name, and scheme and size are
// forced on the view's environment.
struct Variant {
    const char* suffix;
    MurvelColorScheme scheme;
    MurvelTypeSize size;
};

// Builds "<folder>/<name>-<suffix>.png", e.g. folder "gallery", name "preferences-view" and suffix
// "dark" give gallery/preferences-view-dark.png. It prints the path on success, or an error on
// stderr and returns false.
bool save(const QImage& image, const QString& folder, const QString& name, const Variant& variant) {
    const QString file = folder + QLatin1Char('/') + name + QLatin1Char('-') + QLatin1String(variant.suffix) +
                         QStringLiteral(".png");
    if (!image.save(file)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

QImage renderAt2x(QWidget& widget) {
    // Twice the widget's logical size with pixel ratio 2, so render draws in logical coordinates
    // at double density: a 560x400 widget gives a 1120x800 image.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // Transparent, so any area the widget leaves unpainted stays clear in the PNG.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

void settle() {
    // A fixed ten passes of the event loop let posted layout, resize and zero-delay work run
    // before rendering; anything posted after the tenth pass is not seen.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
}

// The search panel.

// A maker's site that publishes `manifest`, answered on the next turn as the network would.
class PublishedManifest final : public MurvelCommerceUpdates::UpdateFeed {
public:
    explicit PublishedManifest(QByteArray manifest) : manifest_(std::move(manifest)) {}

    void fetch(QObject* context, std::function<void(MurvelCommerceUpdates::FeedResult)> done) override {
        // The answer comes on a later event-loop turn, never inside fetch, and Qt drops it if
        // context is destroyed first. The lambda captures its own copy of the bytes, so the feed
        // can be fetched more than once.
        QTimer::singleShot(0, context, [done = std::move(done), bytes = manifest_] { done(bytes); });
    }

private:
    QByteArray manifest_;
};

// The app's own update checker, as it stands after the site published 99.0: the offer the card
// shows is the checker's, not a sample's. Its defaults live in a folder of their own.
MurvelUI::UpdateNotifier* checkerOffering99(QObject* parent) {
    // Static: one folder for the program's whole run. The counter gives each checker its own file,
    // defaults-1.ini then defaults-2.ini, so no checker reads what an earlier one saved.
    static QTemporaryDir home;
    static int made = 0;
    auto defaults = std::make_shared<Platform::UserDefaults>(
        home.filePath(QStringLiteral("defaults-%1.ini").arg(++made)));
    // main sets the application version to 1.0.0, so the manifest's 99.0 for "dialcove" is the
    // newer version.
    auto* checker = new MurvelCommerceUpdates::UpdateChecker(
        QStringLiteral("dialcove"), QCoreApplication::applicationVersion(),
        std::make_shared<PublishedManifest>(R"({"format":1,"apps":{"dialcove":"99.0"}})"),
        std::move(defaults), [] { return QDateTime::currentDateTimeUtc(); }, parent);
    // refresh starts a fetch whose answer comes only after the feed's zero-delay timer fires, so
    // the wait that follows must let the event loop run until available() holds an offer.
    checker->refresh();
    TestSupport::waitUntil([checker] { return checker->available().has_value(); });
    return checker;
}

// One state of the search panel. name goes into panel-<name>-<look>.png, maximumHeight caps the
// panel, permission is the contacts permission it starts with, and enter drives it into its state
// after the first settle. plan stays brazil unless a page sets it; only card-national-one-row
// does.
struct Page {
    const char* name;
    int maximumHeight;
    ContactPermission permission;
    std::function<void(ShownPanelView&)> enter;
    DialcoveCore::PhonePlan plan = DialcoveCore::PhonePlan::brazil;
};

std::shared_ptr<Dialcove::ContactSettings> settingsWith(DialcoveCore::PhonePlan plan) {
    // No store is given, and the preferences hold the requested plan and the default shortcut.
    return std::make_shared<Dialcove::ContactSettings>(
        nullptr, DialcoveCore::ContactPreferences{true, plan, DialcoveCore::Shortcut::defaultShortcut()});
}

DialcoveCore::Contact cardContact(std::vector<DialcoveCore::ContactField> fields,
                                  std::optional<DialcoveCore::Birthday> birthday = std::nullopt,
                                  std::string name = "Marina Costa", std::string company = "Acme") {
    // Every card contact gets the ID "card" and empty strings for the three fields between the
    // name and the company.
    return {DialcoveCore::ContactID("card"), name, "", "", company, "", std::move(fields), birthday};
}

DialcoveCore::Contact nationalNumber() {
    // A single home number written without a country prefix; the pages that show it pair it with
    // PhonePlan::other.
    return cardContact({Contacts::field("card-home", DialcoveCore::FieldKind::phone, "home", "030 1234567")});
}

// Lists `contact` alone and opens it, as Return does.
void openCard(ShownPanelView& p, const DialcoveCore::Contact& contact) {
    p.graph.openWith({contact});
    p.graph.navigation().openSelected();
}

void selectNext(ShownPanelView& p, int times) {
    // Moves the selection one row per step; zero or a negative count leaves it where it is.
    for (int i = 0; i < times; ++i)
        p.graph.navigation().move(DialcoveCore::MoveDirection::next);
}

const std::vector<Page>& pages() {
    // Built once, on the first call; its order is the order in which the panel files are written.
    static const std::vector<Page> all = {
        {"results-selected", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             // Types "a" and answers with every sample contact, then moves the selection one row
             // down.
             p.graph.type("a", Contacts::all());
             selectNext(p, 1);
         }},
        {"recents", 900, ContactPermission::allowed, [](ShownPanelView& p) { p.graph.openWith(); }},
        {"empty-recents", 900, ContactPermission::allowed, [](ShownPanelView& p) { p.graph.openWith({}); }},
        {"empty-results", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             // Types "zzq" and answers with no contacts, which leaves an empty result list.
             p.graph.type("zzq", {});
         }},
        {"loading", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.panel->open();
             // The load is awaited but left unanswered, so the panel stays in the loading state;
             // the failure page answers the same load with an error.
             p.graph.awaitLoad();
         }},
        {"permission-unknown", 900, ContactPermission::unknown,
         [](ShownPanelView& p) { p.graph.panel->open(); }},
        {"permission-denied", 900, ContactPermission::denied,
         [](ShownPanelView& p) { p.graph.panel->open(); }},
        {"permission-restricted", 900, ContactPermission::restricted,
         [](ShownPanelView& p) { p.graph.panel->open(); }},
        {"failure", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.panel->open();
             p.graph.awaitLoad().answer.fail(std::runtime_error("the contacts folder cannot be read"));
             // The failure reaches the session's phase later, so the page waits for that phase
             // before the render.
             TestSupport::waitUntil(
                 [&] { return p.graph.session().phase() == Dialcove::PanelPhase::failure; });
         }},
        {"conflict", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             p.graph.panel->keyboard().setShortcutConflict(true);
         }},
        // No tray: what opens the panel is said where the icon would be named.
        {"no-tray-off", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             p.graph.panel->routes().setTrayAvailable(false);
             // Also turns the enabled preference off.
             p.graph.settings->update(DialcoveCore::PreferenceValue::enabled(false));
         }},
        {"no-tray-conflict", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             p.graph.panel->routes().setTrayAvailable(false);
             p.graph.panel->keyboard().setShortcutConflict(true);
         }},
        // A Wayland desktop: the portal's trigger, or the desktop's own settings.
        {"portal-trigger", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             p.graph.panel->routes().setHotKeyRoute(Dialcove::DesktopRoutes::HotKeyRoute::portal);
             p.graph.panel->routes().setPortalTrigger(QStringLiteral("Meta+Shift+F9"));
         }},
        {"desktop-shortcut", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             p.graph.panel->routes().setTrayAvailable(false);
             p.graph.panel->routes().setHotKeyRoute(Dialcove::DesktopRoutes::HotKeyRoute::desktopSettings);
         }},
        // The same, in the words of GNOME and of sway.
        {"desktop-shortcut-gnome", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             // Set before the panel opens; render resets the desktop to the generic one before
             // every page, so this choice holds for this page only.
             Dialcove::LinuxStrings::setDesktop(Platform::SessionDesktop::gnome);
             p.graph.openWith();
             p.graph.panel->routes().setTrayAvailable(false);
             p.graph.panel->routes().setHotKeyRoute(Dialcove::DesktopRoutes::HotKeyRoute::desktopSettings);
         }},
        {"desktop-shortcut-sway", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             Dialcove::LinuxStrings::setDesktop(Platform::SessionDesktop::sway);
             p.graph.openWith();
             p.graph.panel->routes().setTrayAvailable(false);
             p.graph.panel->routes().setHotKeyRoute(Dialcove::DesktopRoutes::HotKeyRoute::desktopSettings);
         }},
        {"action-failure", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             p.graph.actions().setExternalFailure(true);
         }},
        {"update", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             // A sample notifier owned by the view, against the update-checked page, which uses
             // the real checker's offer.
             p.environment().setUpdateNotifier(new MurvelUI::SampleUpdateNotifier(&p.view));
             p.graph.openWith();
         }},
        {"update-checked", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.environment().setUpdateNotifier(checkerOffering99(&p.view));
             p.graph.openWith();
         }},
        {"capped-648-last-row", 648, ContactPermission::allowed,
         [](ShownPanelView& p) {
             // Eight contacts under a 648-pixel cap, with the selection moved seven rows down.
             p.graph.openWith(Contacts::numbered(8));
             selectNext(p, 7);
         }},
        // Two notices on a 1366x768 screen: at the largest text they scroll in the room the list
        // leaves them.
        {"two-notices-736", 736, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith(Contacts::numbered(8));
             p.graph.actions().setExternalFailure(true);
             p.graph.panel->keyboard().setShortcutConflict(true);
         }},
        {"shortcut-recording", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             p.graph.openWith();
             p.graph.panel->keyboard().setRecordingShortcut(true);
         }},
        // The contact card.
        {"card-international-copy", 900, ContactPermission::allowed,
         [](ShownPanelView& p) { openCard(p, Contacts::ana()); }},
        {"card-national-one-row", 900, ContactPermission::allowed,
         [](ShownPanelView& p) { openCard(p, nationalNumber()); }, DialcoveCore::PhonePlan::other},
        {"card-email", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             openCard(p, cardContact({Contacts::field("card-mail", DialcoveCore::FieldKind::email, "work",
                                                      "marina.costa@example.com")}));
         }},
        {"card-no-fields-edit", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             openCard(p, cardContact({}));
             // With no fields on the card, one step moves the selection onto the next of the
             // card's own rows.
             p.graph.navigation().move(DialcoveCore::MoveDirection::next);
         }},
        {"card-action-running", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             openCard(p, Contacts::ana());
             // The copy waits for its look-up, which the gallery never answers.
             p.graph.actions().performSelectedAction();
         }},
        {"card-birthday", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             openCard(p, cardContact({Contacts::field("card-mobile", DialcoveCore::FieldKind::phone, "mobile",
                                                      "+55 11 91234-5678")},
                                     DialcoveCore::Birthday::make(4, 7, 1990)));
         }},
        {"card-long-name", 900, ContactPermission::allowed,
         [](ShownPanelView& p) {
             openCard(p, cardContact({Contacts::field("card-mobile", DialcoveCore::FieldKind::phone, "mobile",
                                                      "+55 11 91234-5678")},
                                     DialcoveCore::Birthday::make(29, 2),
                                     "Maria Eduarda Albuquerque de Vasconcelos Cavalcanti Sobrinho",
                                     "Companhia Brasileira de Distribuição e Logística Internacional"));
         }},
    };
    return all;
}

// Each call builds a new ShownPanelView, so no state from an earlier page or look carries over.
// Scheme and size are set and the panel settled before enter runs, so the page acts on a panel
// already laid out. The file is panel-<name>-<look>.png, e.g. panel-loading-dark.png, and a failed
// save returns false.
bool render(const QString& folder, const Page& page, MurvelColorScheme scheme, MurvelTypeSize size,
            const QString& variant) {
    // Each page picks the desktop whose words it shows; the generic ones unless it does.
    Dialcove::LinuxStrings::setDesktop(Platform::SessionDesktop::other);
    ShownPanelView shown(page.maximumHeight, page.permission, settingsWith(page.plan));
    shown.environment().setForcedColorScheme(scheme);
    shown.environment().setTypeSize(size);
    shown.settle();
    page.enter(shown);
    // Renders at a scale of 2, as the other galleries do.
    const QImage image = shown.render(2);
    const QString file = folder + QStringLiteral("/panel-") + QString::fromLatin1(page.name) +
                         QLatin1Char('-') + variant + QStringLiteral(".png");
    if (!image.save(file)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The card of a national number at a narrow width, where its three buttons take two rows.
bool renderNarrowCard(const QString& folder) {
    const Variant variants[] = {{"light", MurvelColorScheme::light, MurvelTypeSize::large},
                                {"dark", MurvelColorScheme::dark, MurvelTypeSize::large},
                                {"largest", MurvelColorScheme::light, MurvelTypeSize::accessibility5}};
    bool ok = true;
    for (const Variant& variant : variants) {
        // A new graph per look, with PhonePlan::other so the number stays national.
        PanelGraph graph(settingsWith(DialcoveCore::PhonePlan::other));
        graph.openWith({nationalNumber()});
        graph.navigation().openSelected();
        // The card is built at a width of 340 with a height callback that ignores what it is told;
        // the loop below then sets the real size.
        Dialcove::ContactDetailView card(*graph.panel, *graph.navigation().contact(), 340, [](qreal) {});
        // show() then lays the card out without putting a window on screen.
        card.setAttribute(Qt::WA_DontShowOnScreen);
        MurvelEnvironment::of(&card)->setForcedColorScheme(variant.scheme);
        MurvelEnvironment::of(&card)->setTypeSize(variant.size);
        card.show();
        // Five rounds of resizing to the card's height at width 200, settling after each one,
        // because wrapping the buttons can change the height the next layout reports. The count is
        // fixed; the loop does not check that the height has stopped changing.
        for (int round = 0; round < 5; ++round) {
            card.resize(200, card.heightForWidth(200));
            settle();
        }
        QImage image(card.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // Only DrawChildren is passed to render, so the card's own background is not drawn; this
        // fill stands in for it: dark grey for dark, near-white otherwise.
        image.fill(variant.scheme == MurvelColorScheme::dark ? QColor(40, 40, 40) : QColor(246, 246, 246));
        card.render(&image, {}, {}, QWidget::DrawChildren);
        // save comes first in the && so it still runs after an earlier failure; ok && save would
        // skip every later file once one failed.
        ok = save(image, folder, QStringLiteral("card-national-narrow"), variant) && ok;
    }
    return ok;
}

bool renderPreferences(const QString& folder, const QTemporaryDir& home) {
    // No sync folder: the note and its button show.
    Dialcove::ContactSettings settings(
        std::make_shared<Platform::UserDefaults>(home.filePath(QStringLiteral("defaults.ini"))), std::nullopt,
        Dialcove::ContactSettings::Sources{std::make_shared<Platform::SyncFolderStore>(std::nullopt),
                                           [] { return std::optional<std::string>("DE"); }});
    LoginItem login(Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove.gallery"),
                                             QStringLiteral("Gallery"),
                                             QCoreApplication::applicationFilePath()));

    const Variant variants[] = {{"light", MurvelColorScheme::light, MurvelTypeSize::large},
                                {"dark", MurvelColorScheme::dark, MurvelTypeSize::large},
                                {"accessibility5", MurvelColorScheme::light, MurvelTypeSize::accessibility5}};
    bool ok = true;
    for (const Variant& variant : variants) {
        // The third flag is true here; the welcome window passes false for it.
        FixedWindow window(true, true, true);
        // The same pointer is set by each window's factory and then read for that window's render.
        Dialcove::ContactsPreferencesView* view = nullptr;
        QWidget* native = window.makeWindow(QStringLiteral("Preferences"), 560, {}, [&] {
            view = new Dialcove::ContactsPreferencesView(
                settings, false, [](QWidget*) {}, &login);
            return view;
        });
        MurvelEnvironment::of(native)->setForcedColorScheme(variant.scheme);
        MurvelEnvironment::of(native)->setTypeSize(variant.size);
        window.show(QStringLiteral("Preferences"), 560, {}, {});
        settle();
        // The native window's image has the window's size, capped as it opens; the view's image is
        // the view's own size, so it holds the whole content.
        ok = save(renderAt2x(*native), folder, QStringLiteral("preferences-window"), variant) && ok;
        ok = save(renderAt2x(*view), folder, QStringLiteral("preferences-view"), variant) && ok;
        // Each window is closed before the next one is built.
        native->close();

        // A chosen folder that cannot be reached: the note, and the folder's row to change it.
        FixedWindow unreachable(true, true, true);
        QWidget* unreachableNative = unreachable.makeWindow(QStringLiteral("Preferences"), 560, {}, [&] {
            view = new Dialcove::ContactsPreferencesView(
                settings, false, [](QWidget*) {}, &login);
            // Shows a chosen folder path, with a callback that does nothing.
            view->setSyncFolderPlace({[] { return std::optional<QString>("/media/usb/Sync/Dialcove"); }, [] {}});
            return view;
        });
        MurvelEnvironment::of(unreachableNative)->setForcedColorScheme(variant.scheme);
        MurvelEnvironment::of(unreachableNative)->setTypeSize(variant.size);
        unreachable.show(QStringLiteral("Preferences"), 560, {}, {});
        settle();
        ok = save(renderAt2x(*view), folder, QStringLiteral("preferences-view-folder-unreachable"), variant) &&
             ok;
        unreachableNative->close();

        // The longest country name: the row keeps its room, and at the largest text size the menu
        // wraps its title inside the window.
        QTemporaryDir longHome;
        Dialcove::ContactSettings northAmerica(
            std::make_shared<Platform::UserDefaults>(longHome.filePath(QStringLiteral("defaults.ini"))),
            std::nullopt,
            Dialcove::ContactSettings::Sources{std::make_shared<Platform::SyncFolderStore>(std::nullopt),
                                               [] { return std::optional<std::string>("US"); }});
        FixedWindow longCountry(true, true, true);
        QWidget* longNative = longCountry.makeWindow(QStringLiteral("Preferences"), 560, {}, [&] {
            view = new Dialcove::ContactsPreferencesView(northAmerica, false, [](QWidget*) {}, &login);
            return view;
        });
        MurvelEnvironment::of(longNative)->setForcedColorScheme(variant.scheme);
        MurvelEnvironment::of(longNative)->setTypeSize(variant.size);
        longCountry.show(QStringLiteral("Preferences"), 560, {}, {});
        settle();
        ok = save(renderAt2x(*view), folder, QStringLiteral("preferences-view-longest-country"), variant) && ok;
        longNative->close();

        // A Wayland GNOME without the portal: no key, the desktop's own shortcut named instead.
        Dialcove::DesktopRoutes routes;
        routes.setTrayAvailable(false);
        routes.setHotKeyRoute(Dialcove::DesktopRoutes::HotKeyRoute::desktopSettings);
        Dialcove::LinuxStrings::setDesktop(Platform::SessionDesktop::gnome);
        FixedWindow gnome(true, true, true);
        QWidget* gnomeNative = gnome.makeWindow(QStringLiteral("Preferences"), 560, {}, [&] {
            view = new Dialcove::ContactsPreferencesView(settings, false, [](QWidget*) {}, &login);
            view->setShortcutRoutes(&routes, nullptr);
            return view;
        });
        MurvelEnvironment::of(gnomeNative)->setForcedColorScheme(variant.scheme);
        MurvelEnvironment::of(gnomeNative)->setTypeSize(variant.size);
        gnome.show(QStringLiteral("Preferences"), 560, {}, {});
        settle();
        ok = save(renderAt2x(*view), folder, QStringLiteral("preferences-view-desktop-shortcut-gnome"), variant) &&
             ok;
        gnomeNative->close();
        // Restores the generic desktop, so the next look and the welcome pages do not inherit
        // GNOME's words.
        Dialcove::LinuxStrings::setDesktop(Platform::SessionDesktop::other);
    }
    // The welcome pages share main's temporary home and the same login item.
    ok = Gallery::renderWelcomeViewPages(folder, home.path(), login) && ok;
    return ok;
}

// Each page is rendered three times: light and dark at the large size, then light at
// accessibility5 under the name "largest".
bool renderPanels(const QString& folder) {
    bool ok = true;
    for (const Page& page : pages()) {
        ok = render(folder, page, MurvelColorScheme::light, MurvelTypeSize::large, QStringLiteral("light")) &&
             ok;
        ok = render(folder, page, MurvelColorScheme::dark, MurvelTypeSize::large, QStringLiteral("dark")) &&
             ok;
        ok = render(folder, page, MurvelColorScheme::light, MurvelTypeSize::accessibility5,
                    QStringLiteral("largest")) &&
             ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Runs on the temporary home before QApplication is constructed.
    KitTest::prepareOffscreen(home);
    QApplication app(argc, argv);
    KitTest::pinRendering();
    Dialcove::LinuxStrings::install();
    // Must be set before the update-checked page, whose checker compares this version with the
    // 99.0 it is offered.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    // With no argument, images go to "gallery" under the working directory.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    // mkpath creates any missing parent folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    const bool panels = renderPanels(folder) && renderNarrowCard(folder);
    // The preferences run whatever the panels returned; the exit status is 0 only if both
    // succeeded.
    const bool preferences = renderPreferences(folder, home);
    return panels && preferences ? 0 : 1;
}
