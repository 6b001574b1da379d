// Renders every component of the UI kit, in the light and the dark scheme, to PNG files, so that a
// person can look at the kit without running the app. Usage: MurvelUIGallery <output folder>.

#include "MurvelUI/Brand/BrandBackground.hpp"
#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/MurvelBrand.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Brand/MurvelSymbols.hpp"
#include "MurvelUI/Brand/MurvelTextStyle.hpp"
#include "MurvelUI/Brand/PrivacyGreen.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Cards/ActionRow.hpp"
#include "MurvelUI/Cards/GlassCard.hpp"
#include "MurvelUI/Cards/InlineNotice.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Cards/NoticeCard.hpp"
#include "MurvelUI/Cards/OpenAtLoginRow.hpp"
#include "MurvelUI/Cards/PanelActionRow.hpp"
#include "MurvelUI/Cards/PanelCard.hpp"
#include "MurvelUI/Cards/PanelShortcutKeys.hpp"
#include "MurvelUI/Cards/PrivacyLine.hpp"
#include "MurvelUI/Cards/SettingRow.hpp"
#include "MurvelUI/Cards/UpdateCard.hpp"
#include "MurvelUI/Controls/AppIcon.hpp"
#include "MurvelUI/Controls/BrandFocusRing.hpp"
#include "MurvelUI/Controls/ChoiceMenu.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelSymbolView.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "PreferencesPages.hpp"
#include "WelcomePages.hpp"
#include "tests/MurvelUI/Support/OffscreenSetup.hpp"
#include "tests/MurvelUI/gallery/SampleColumn.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace MurvelUI;

namespace {

using Gallery::brand;

// A page of the gallery: the brand background behind a column of labelled samples, 368 points wide
// like the search panel.
class Page final : public Gallery::SampleColumn {
public:
    // WA_DontShowOnScreen lets renderPage call show(), so layout and polish run and the rings can
    // follow their controls, without any window appearing. The detail font is applied to the page
    // before any sample is added.
    Page() {
        setAttribute(Qt::WA_DontShowOnScreen);
        applyFont(this, MurvelFont::detail);
    }
};

// A row of colour squares with their names.
class Swatches final : public QWidget {
public:
    using Entry = std::pair<QString, QColor (*)(MurvelColorScheme)>;
    // Entries are a name and a function of the scheme, so each colour is looked up when painting.
    // Two squares share each 28-point row, and the height rounds the count up: 8 entries give 4
    // rows or 112 points, and 7 would also give 4.
    explicit Swatches(QList<Entry> entries) : entries_(std::move(entries)) {
        setFixedHeight(int((entries_.size() + 1) / 2) * 28);
    }

protected:
    // The scheme is read from the environment on each paint, so the same widget draws light or
    // dark colours under whichever scheme is in force when it is rendered.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const MurvelColorScheme scheme = MurvelEnvironment::of(this)->colorScheme();
        painter.setFont(font());
        for (int i = 0; i < entries_.size(); ++i) {
            // Entries fill two columns 168 points apart, left to right and then down, with a
            // 2-point top inset. Entry 3 lands at x 168, y 30, which is row 1 at 28 points plus 2.
            const QRectF square((i % 2) * 168.0, (i / 2) * 28.0 + 2, 22, 22);
            // A 0.5-point outline in the primary colour keeps the edge of each square visible
            // against the background.
            QPen pen(SystemPalette::primary(scheme));
            pen.setWidthF(0.5);
            painter.setPen(pen);
            painter.setBrush(entries_[i].second(scheme));
            painter.drawRoundedRect(square, 5, 5);
            painter.setPen(SystemPalette::primary(scheme));
            // The label starts 30 points right of the 22-point square, in a box widened by 120
            // points and centred vertically on the square.
            painter.drawText(square.translated(30, 0).adjusted(0, 0, 120, 0), Qt::AlignVCenter,
                             entries_[i].first);
        }
    }

private:
    QList<Entry> entries_;
};

// brand.accent belongs to an object, so it cannot be taken as a plain function pointer. This free
// function wraps it for Swatches entries and MurvelColor::of.
QColor accentOf(MurvelColorScheme scheme) {
    return brand.accent(scheme);
}

// Builds a button at the small control size for the trailing slots of notices and rows.
MurvelButton* smallButton(const QString& title) {
    auto* button = new MurvelButton(title);
    button->setControlSize(MurvelControlSize::small);
    return button;
}

// Shows colour swatches, then one text sample per font role, each label set in the font it names.
void brandPage(Page& page) {
    page.caption(QStringLiteral("BrandPalette, PrivacyGreen, brand accent"));
    page.add(new Swatches({{QStringLiteral("focusRing"), &BrandPalette::focusRing},
                           {QStringLiteral("secondary"), &BrandPalette::secondary},
                           {QStringLiteral("fill"), &BrandPalette::fill},
                           {QStringLiteral("strongFill"), &BrandPalette::strongFill},
                           {QStringLiteral("attention"), &BrandPalette::attention},
                           {QStringLiteral("PrivacyGreen"), &PrivacyGreen::color},
                           {QStringLiteral("accent"), &accentOf},
                           {QStringLiteral("quaternary"), &SystemPalette::quaternary}}));
    page.caption(QStringLiteral("MurvelFont roles"));
    // The labels are matched with allMurvelFonts by index, so they must follow its order and have
    // an entry for each font; the loop reads names[i] for every font. The last label adds digits
    // so the readout role's figures show.
    const char* names[] = {"title",           "text",
                           "textSemibold",    "support",
                           "supportSemibold", "heading",
                           "welcomeTitle",    "mark",
                           "detail",          "detailSemibold",
                           "keyCap",          "versionLine",
                           "footerSymbol",    "readout 0123456789"};
    for (std::size_t i = 0; i < allMurvelFonts.size(); ++i) {
        auto* sample = new MurvelText(QString::fromLatin1(names[i]));
        applyFont(sample, allMurvelFonts[i]);
        page.add(sample, false);
    }
}

// One row per symbol: the symbol in the support font, then again in the title font, then its name,
// all lined up on the first baseline.
void symbolsPage(Page& page) {
    page.caption(QStringLiteral("Symbols, by name (secondary and accent)"));
    const QStringList names = {"person.crop.rectangle",
                               "person.crop.rectangle.fill",
                               "exclamationmark.triangle",
                               "exclamationmark.triangle.fill",
                               "exclamationmark.circle",
                               "checkmark",
                               "checkmark.circle",
                               "checkmark.circle.fill",
                               "circle",
                               "2.circle",
                               "3.circle.fill",
                               "info.circle",
                               "clock",
                               "pencil",
                               "hand.raised",
                               "network.slash",
                               "arrow.up.forward.app",
                               "arrow.down.circle",
                               "gearshape",
                               "questionmark.circle",
                               "power",
                               "magnifyingglass",
                               "chevron.left",
                               "birthday.cake"};
    for (int i = 0; i < names.size(); ++i) {
        auto* row = new MurvelStack(MurvelStackLayout::Axis::horizontal, 8,
                                    MurvelStackLayout::Alignment::firstBaseline);
        applyFont(row, MurvelFont::support);
        // Odd indexes use the accent and even ones the secondary colour, so "checkmark" (index 5)
        // is drawn in the accent and "checkmark.circle" (index 6) in the secondary colour. The
        // second symbol gets no colour, only the title font.
        row->stack()->addWidget(
            new MurvelSymbolView(names[i], MurvelColor::of(i % 2 ? &accentOf : &BrandPalette::secondary)),
            MurvelStackLayout::Options::framed(20));
        auto* big = new MurvelSymbolView(names[i]);
        applyFont(big, MurvelFont::title);
        row->stack()->addWidget(big, MurvelStackLayout::Options::framed(30));
        row->stack()->addWidget(new MurvelText(names[i]), {});
        page.add(row);
    }
}

// Each NoticeKind appears once, the second with text long enough to wrap and the third with a
// trailing button. NoticeCard appears with two actions and then without the actions argument.
void noticesPage(Page& page) {
    page.caption(QStringLiteral("InlineNotice: warning, waiting, info with a trailing button"));
    page.add(new InlineNotice(NoticeKind::warning, QStringLiteral("The shortcut is taken by another app.")));
    page.add(
        new InlineNotice(NoticeKind::waiting, QStringLiteral("Waiting for Contacts access. This can take a "
                                                             "moment while the address book is read.")));
    page.add(new InlineNotice(NoticeKind::info, QStringLiteral("Sync is off."),
                              smallButton(QStringLiteral("Retry"))));
    page.caption(QStringLiteral("NoticeCard with actions, and without"));
    page.add(new NoticeCard(
        QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Contacts access is off"),
        QStringLiteral("Dialcove needs to read your address book to search it. It never changes "
                       "a contact."),
        {new MurvelButton(QStringLiteral("Open Settings")), new MurvelButton(QStringLiteral("Try Again"))}));
    page.add(new NoticeCard(QStringLiteral("exclamationmark.triangle.fill"),
                            QStringLiteral("Could not open the app"),
                            QStringLiteral("No app handles this link.")));
}

// KeyCaps is given three keys, two, a repeated pair and an empty list, so the duplicate and empty
// cases show up in the images.
void keysAndLinesPage(Page& page) {
    page.caption(QStringLiteral("KeyCaps: \u2303\u2325K, Space \u2318, K K, none"));
    page.add(new KeyCaps({QStringLiteral("\u2303"), QStringLiteral("\u2325"), QStringLiteral("K")}), false);
    page.add(new KeyCaps({QStringLiteral("Space"), QStringLiteral("\u2318")}), false);
    page.add(new KeyCaps({QStringLiteral("K"), QStringLiteral("K")}), false);
    page.add(new KeyCaps(QStringList()), false);
    page.caption(QStringLiteral("AppIcon 24, 40, 88 (no application icon: the generic image)"));
    auto* icons =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center);
    // AppIcon is built at three sizes in one centred row, 12 points apart, so scaling can be
    // compared side by side.
    for (qreal size : {24.0, 40.0, 88.0})
        icons->stack()->addWidget(new AppIcon(size), {});
    page.add(icons, false);
    page.caption(QStringLiteral("PrivacyLine: the brand's line, a custom one, a long one"));
    // The first line takes both text and symbol from the brand; the others pass them explicitly,
    // the last with text long enough to test wrapping at 368 points.
    page.add(new PrivacyLine(brand.privacyLine()));
    page.add(
        new PrivacyLine(QStringLiteral("Your contacts, read only"), QStringLiteral("person.crop.rectangle")));
    page.add(
        new PrivacyLine(QStringLiteral("No internet, no data collected, nothing leaves this computer, ever, "
                                       "not even a crash report"),
                        QStringLiteral("network.slash")));
}

// A row of the search panel; `configure` sets what differs from a plain clickable row.
PanelActionRow* actionRow(const QString& title, const std::function<void(PanelActionRow::Inputs&)>& configure,
                          QWidget* trailing = nullptr) {
    // These defaults describe a plain row: the brand, a magnifying-glass symbol and an action that
    // does nothing. configure runs after them, so it can override any field, as the static sample
    // does by clearing perform to nullptr.
    PanelActionRow::Inputs inputs;
    inputs.title = title;
    inputs.brand = brand;
    inputs.symbol = QStringLiteral("magnifyingglass");
    inputs.perform = [] {};
    configure(inputs);
    return new PanelActionRow(inputs, trailing);
}

// The same three keys as the KeyCaps sample, used by every shortcut-keys sample on these pages.
QStringList defaultKeys() {
    return {QStringLiteral("\u2303"), QStringLiteral("\u2325"), QStringLiteral("K")};
}

// The row samples differ only in the Inputs fields their lambdas set, plus an optional trailing
// PanelShortcutKeys. The second half shows PanelShortcutKeys on its own, with its flags,
// placeholder and editor varied.
void actionRowsPage(Page& page) {
    page.caption(QStringLiteral("PanelActionRow: plain, suggested, hovered, disabled, badge, static"));
    // `[](auto&) {}` converts to the std::function and changes nothing, so this row shows the
    // defaults with trailing keys.
    page.add(actionRow(
        QStringLiteral("Search contacts"), [](auto&) {},
        new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, false)));
    page.add(actionRow(QStringLiteral("Suggested row"), [](auto& in) { in.isSuggested = true; }));
    page.add(actionRow(QStringLiteral("Hovered row (also suggested)"), [](auto& in) {
        in.hovered = true;
        in.isSuggested = true;
    }));
    page.add(actionRow(
        QStringLiteral("Disabled row"),
        [](auto& in) {
            in.isDisabled = true;
            in.isSuggested = true;
        },
        new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, true)));
    page.add(actionRow(QStringLiteral("Recent contacts"), [](auto& in) {
        in.symbol = QStringLiteral("clock");
        in.badge = QStringLiteral("12");
    }));
    // With trailing keys, this title is long enough to show how the row shares its width between
    // the two.
    page.add(actionRow(
        QStringLiteral("A very long title that has to give way to the trailing keys and wraps onto a "
                       "second line before it is cut"),
        [](auto&) {}, new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, false)));
    page.add(actionRow(QStringLiteral("Static label, no action"), [](auto& in) {
        in.symbol = QStringLiteral("info.circle");
        in.perform = nullptr;
    }));
    page.caption(QStringLiteral("PanelShortcutKeys: keys, editing, conflict, both, placeholder, disabled"));
    // One editor shared by the samples that take one; its action does nothing.
    const PanelShortcutKeys::Editor editor{QStringLiteral("Search shortcut"),
                                           QStringLiteral("Records a new shortcut"),
                                           QStringLiteral("Change the shortcut"), [] {}};
    auto* keysRow =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 8, MurvelStackLayout::Alignment::center);
    // Each sample varies only the three flags after brand, taking them in turn as
    // false/false/false, true/false/false, false/true/false and true/true/false.
    keysRow->stack()->addWidget(
        new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, false, false, editor), {});
    keysRow->stack()->addWidget(
        new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, true, false, false, editor), {});
    keysRow->stack()->addWidget(
        new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, true, false, editor), {});
    keysRow->stack()->addWidget(
        new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, true, true, false, editor), {});
    page.add(keysRow, false);
    // The remaining three samples go on a second row: one with a placeholder, one built without an
    // editor, and one with only the last flag set.
    auto* keysRow2 =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 8, MurvelStackLayout::Alignment::center);
    keysRow2->stack()->addWidget(new PanelShortcutKeys(defaultKeys(), QStringLiteral("Type a shortcut"),
                                                       brand, true, false, false, editor),
                                 {});
    keysRow2->stack()->addWidget(new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, true), {});
    keysRow2->stack()->addWidget(
        new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, false, true, editor), {});
    page.add(keysRow2, false);
}

// The login items are created once by main and passed by reference, so these rows and the
// preference and welcome pages show the same two items.
void cardsPage(Page& page, LoginItem& loginOff, LoginItem& loginOn) {
    page.caption(QStringLiteral("PanelCard and GlassCard (spacing 8), an empty PanelCard"));
    page.add(new PanelCard(8, {new MurvelText(QStringLiteral("Loading your contacts\u2026")),
                               new MurvelText(QStringLiteral("Search for a name to get started."))}));
    page.add(new GlassCard(8, {new MurvelText(QStringLiteral("A glass card")),
                               new MurvelText(QStringLiteral("Flat fill of the glass material."))}));
    // An empty PanelCard, built without content.
    page.add(new PanelCard(8), false);
    page.caption(QStringLiteral("SettingRow, ActionRow, OpenAtLoginRow (off, on), ChoiceMenu"));
    // A card with zero spacing that holds the rows, so they sit directly against each other.
    auto* settings = new PanelCard(0);
    auto* sw = new MurvelSwitch;
    sw->setControlSize(MurvelControlSize::small);
    sw->setChecked(true);
    // The tint is built from the accent for each scheme up front, while the rows below pass
    // accentOf for a lookup by scheme.
    sw->setTint(MurvelColor(brand.accent(MurvelColorScheme::light), brand.accent(MurvelColorScheme::dark)));
    settings->addContent(
        new SettingRow(QStringLiteral("Search contacts"), QStringLiteral("magnifyingglass"), sw));
    // The second switch keeps its default state and size, next to the small, checked one above.
    settings->addContent(new SettingRow(QStringLiteral("A setting whose title is far too long for one line"),
                                        QStringLiteral("gearshape"), new MurvelSwitch));
    settings->addContent(new ActionRow(QStringLiteral("Getting Started"),
                                       QStringLiteral("questionmark.circle"), MurvelColor::of(&accentOf),
                                       smallButton(QStringLiteral("Open"))));
    settings->addContent(new OpenAtLoginRow(MurvelColor::of(&accentOf), loginOff));
    settings->addContent(new OpenAtLoginRow(MurvelColor::of(&accentOf), loginOn));
    const std::vector<QString> plans = {QStringLiteral("Brazil"), QStringLiteral("United States / Canada"),
                                        QStringLiteral("Portugal")};
    // plans[0] is the current choice, and the lambda turns each option into its label, here the
    // string unchanged.
    settings->addContent(
        new SettingRow(QStringLiteral("Country code"), QStringLiteral("info.circle"),
                       ChoiceMenu::make<QString>(plans[0], plans, [](const QString& s) { return s; })));
    page.add(settings);
}

void updateAndFocusPage(Page& page) {
    page.caption(QStringLiteral("UpdateCard"));
    // Two update cards: a plain version and one with extra text after the number. Their actions do
    // nothing.
    page.add(new UpdateCard(
        brand, {QStringLiteral("1.1"), QUrl(QStringLiteral("https://murvel.works/downloads/"))}, [] {}));
    page.add(new UpdateCard(
        brand, {QStringLiteral("2.0 beta"), QUrl(QStringLiteral("https://murvel.works/"))}, [] {}));
    page.caption(QStringLiteral("Focus rings after keyboard use: button, switch, shortcut keys"));
    auto* row =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 16, MurvelStackLayout::Alignment::center);
    row->setPadding(4);
    auto* button = new MurvelButton(QStringLiteral("Focused"));
    auto* sw = new MurvelSwitch;
    auto* keys = new PanelShortcutKeys(defaultKeys(), std::nullopt, brand, false, false);
    row->stack()->addWidget(button, {});
    row->stack()->addWidget(sw, {});
    row->stack()->addWidget(keys, {});
    // The rings are created only after the row is on the page, each with a shape for its control,
    // and switched on directly rather than through keyboard focus. The show() in renderPage then
    // lets them follow their controls.
    page.add(row, false);
    (new BrandFocusRing(button, MurvelShape::roundedRectangle(6)))->setOn(true);
    (new BrandFocusRing(sw, MurvelShape::capsule()))->setOn(true);
    (new BrandFocusRing(keys, MurvelShape::roundedRectangle(8)))->setOn(true);
}

// Builds a fresh page for one scheme, then sizes, shows, settles, sizes again and renders it at 2x
// to <folder>/<name>-<light|dark>.png. It returns false only when the file cannot be saved.
bool renderPage(const QString& folder, const QString& name, MurvelColorScheme scheme,
                const std::function<void(Page&)>& fill) {
    Page page;
    // The scheme is forced before fill, so every sample is created under it and does not start in
    // the other scheme.
    MurvelEnvironment::of(&page)->setForcedColorScheme(scheme);
    fill(page);
    const int width = 368;
    // The page is measured at the fixed 368-point width, because its height depends on how its
    // text wraps at that width.
    page.resize(width, page.heightForWidth(width));
    page.show(); // lays the children out and lets the rings follow them
    QCoreApplication::processEvents();
    // The height is measured again after pending events have run, because the layout after show()
    // can differ from the first estimate and would leave the image cut off or padded.
    page.resize(width, page.heightForWidth(width));
    QCoreApplication::processEvents();
    // At device pixel ratio 2, a 368x500-point page becomes a 736x1000-pixel image and render()
    // paints in points. The transparent fill clears the image, whose memory Qt leaves
    // uninitialised, so areas the page does not paint stay clear.
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    page.render(&image);
    // For example, the folder "gallery", name "brand" and the dark scheme give
    // gallery/brand-dark.png.
    const QString file =
        folder + QLatin1Char('/') + name + QLatin1Char('-') +
        (scheme == MurvelColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light")) +
        QStringLiteral(".png");
    // A failed write is reported on stderr and returns false; main then carries on with the
    // remaining pages.
    if (!image.save(file)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
        return false;
    }
    // Each written path goes to stdout, one per line.
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The login rows write an autostart entry: keep it away from the real configuration.
    QTemporaryDir home;
    // This runs before QApplication is constructed. home must outlive the whole run, because
    // QTemporaryDir removes its folder when it goes out of scope.
    KitTest::prepareOffscreen(home);
    QApplication app(argc, argv);
    KitTest::pinRendering();

    // Without an argument, the images go to "gallery" under the working directory. mkpath also
    // succeeds when the folder already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // Each item gets its own id but the same display name and this executable's path, so the three
    // entries do not overwrite each other.
    const auto entry = [](const char* id) {
        return Platform::AutostartEntry(QString::fromLatin1(id), QStringLiteral("Gallery"),
                                        QCoreApplication::applicationFilePath());
    };
    LoginItem loginOff(entry("works.murvel.dialcove.gallery-off"));
    LoginItem loginOn(entry("works.murvel.dialcove.gallery-on"));
    // loginOn is switched on here, before any page is built, so every page that shows it shows it
    // on.
    loginOn.setEnabled(true);
    // Its autostart folder is a file: the switch is refused and its row says why.
    LoginItem loginRefused(entry("works.murvel.dialcove.gallery-refused"));
    {
        // XDG_CONFIG_HOME is swapped only for the one setEnabled call and put back straight after,
        // so the other items keep the configuration home. If the temporary folder or the file
        // cannot be made, loginRefused is left as it was. blocked is removed at the end of this
        // block.
        QTemporaryDir blocked;
        QFile folderAsFile(blocked.filePath(QStringLiteral("autostart")));
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        if (blocked.isValid() && folderAsFile.open(QIODevice::WriteOnly)) {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocked.path()));
            loginRefused.setEnabled(true);
            qputenv("XDG_CONFIG_HOME", config);
        }
    }
    // The cards page needs the login items, so it is wrapped in a lambda that captures them by
    // reference. They live until main returns, which is after every page has been rendered.
    const std::pair<QString, std::function<void(Page&)>> pages[] = {
        {QStringLiteral("brand"), brandPage},
        {QStringLiteral("symbols"), symbolsPage},
        {QStringLiteral("notices"), noticesPage},
        {QStringLiteral("keys-icon-privacy"), keysAndLinesPage},
        {QStringLiteral("action-rows"), actionRowsPage},
        {QStringLiteral("cards-rows"), [&](Page& page) { cardsPage(page, loginOff, loginOn); }},
        {QStringLiteral("update-focus"), updateAndFocusPage},
    };
    bool ok = true;
    // Seven pages in two schemes give fourteen files. `renderPage(...) && ok` calls renderPage
    // first, so one failed write does not short-circuit the remaining pages.
    for (const auto& [name, fill] : pages)
        for (MurvelColorScheme scheme : {MurvelColorScheme::light, MurvelColorScheme::dark})
            ok = renderPage(folder, name, scheme, fill) && ok;
    // The preference and welcome pages follow the same pattern, using the login items set up
    // above.
    ok = Gallery::renderPreferencesPages(folder, loginOff, loginOn, loginRefused) && ok;
    ok = Gallery::renderWelcomePages(folder, loginOn) && ok;
    // The exit status is 0 only if every file was written.
    return ok ? 0 : 1;
}
