/*
 * Renders the welcome-flow components to PNG files, once for each gallery variant. There are three
 * images: a sheet of buttons, step rows and a step detail; the steps layout with one sample card;
 * and the single-page layout with three permission rows. save calls a factory only after a hidden
 * host window already carries the variant's scheme and text size, then measures, settles and
 * writes the result at twice the resolution. The login item from main is passed through to the
 * single-page layout.
 */
#include "WelcomePages.hpp"

#include "MurvelUI/Brand/BrandBackground.hpp"
#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/MurvelBrand.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Cards/PermissionRow.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelStack.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Welcome/WelcomeButton.hpp"
#include "MurvelUI/Welcome/WelcomeLayout.hpp"
#include "MurvelUI/Welcome/WelcomeStepDetail.hpp"
#include "MurvelUI/Welcome/WelcomeStepRow.hpp"
#include "MurvelUI/Welcome/WelcomeStepsLayout.hpp"
#include "tests/MurvelUI/gallery/GalleryVariants.hpp"
#include "tests/MurvelUI/gallery/SampleColumn.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace MurvelUI;

namespace Gallery {

namespace {

// Samples on the brand background, 496 points wide like the welcome page.
class Sheet final : public SampleColumn {
public:
    // The width is fixed, so save's clamp of the size hint between minimum and maximum width
    // always yields exactly this value.
    Sheet() { setFixedWidth(528); }
};

// Builds the sample inside a window that already has the variant's scheme and text size, so it is
// laid out once at its final fonts, and writes it at twice the resolution.
bool save(const std::function<QWidget*()>& make, const QString& folder, const QString& name,
          const Variant& variant) {
    // The host is a stack object. Once the widget is reparented to it, the widget is deleted along
    // with the host when save returns, so each call builds and frees its own sample.
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    MurvelEnvironment::of(&host)->setForcedColorScheme(variant.scheme);
    MurvelEnvironment::of(&host)->setTypeSize(variant.size);
    QWidget* widget = make();
    widget->setParent(&host);
    const auto size = [&] {
        // A widget of fixed width is measured at that width.
        const int width =
            std::clamp(widget->sizeHint().width(), widget->minimumWidth(), widget->maximumWidth());
        return QSize(width, widget->hasHeightForWidth() ? widget->heightForWidth(width)
                                                        : widget->sizeHint().height());
    };
    // The host takes the widget's size, so showing the host does not stretch or cut the sample.
    widget->resize(size());
    host.resize(widget->size());
    host.show();
    // processEvents runs ten times rather than once, so events posted while earlier ones are
    // handled get more rounds to run before the sample is measured again.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    // The sample is measured again after the events have run, and the host follows, so the image
    // matches the settled layout.
    widget->resize(size());
    host.resize(widget->size());
    QCoreApplication::processEvents();
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget->render(&image);
    const QString file = folder + QLatin1Char('/') + name + QLatin1Char('-') + QLatin1String(variant.suffix) +
                         QStringLiteral(".png");
    if (!image.save(file)) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// Lays the given widgets side by side, centred and 12 points apart, for the pairs of welcome
// buttons.
QWidget* buttonRow(const QList<QWidget*>& buttons) {
    auto* row =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center);
    for (QWidget* button : buttons)
        row->stack()->addWidget(button, {});
    return row;
}

// A line with the shortcut's key caps and a label that takes the remaining width. The minimum
// cross extent keeps this horizontal line at least 32 points tall.
QWidget* shortcutLine() {
    auto* line =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center);
    line->stack()->setMinimumCrossExtent(32);
    line->stack()->addWidget(
        new KeyCaps({QStringLiteral("\u2303"), QStringLiteral("\u2325"), QStringLiteral("K")}), {});
    line->stack()->addWidget(new MurvelText(QStringLiteral("Opens the search in any app")),
                             MurvelStackLayout::Options::filling());
    return line;
}

// The same text is passed to every step row built in this file.
const QString celebration = QStringLiteral("All set! Press the shortcut in any app to search.");

// Each button row pairs two buttons that differ only in the flag inside their inputs, and the two
// rows differ in the last argument to make.
void fillSheet(Sheet& sheet) {
    sheet.caption(
        QStringLiteral("Welcome buttons: prominent, prominent disabled, bordered, bordered disabled"));
    sheet.add(buttonRow({WelcomeButton::make({QStringLiteral("Let\u2019s go"), false, {}}, brand, true),
                         WelcomeButton::make({QStringLiteral("Let\u2019s go"), true, {}}, brand, true)}),
              false);
    sheet.add(
        buttonRow({WelcomeButton::make({QStringLiteral("Start without setup"), false, {}}, brand, false),
                   WelcomeButton::make({QStringLiteral("Back"), true, {}}, brand, false)}),
        false);
    sheet.caption(
        QStringLiteral("Step rows: todo with action, attention with action, attention without, done"));
    // Wraps a text in a new MurvelText for the last argument of each step row.
    const auto detail = [](const QString& text) { return new MurvelText(text); };
    sheet.add(new WelcomeStepRow(
        WelcomeStepState::todo, brand, celebration,
        WelcomeStepsButton{QStringLiteral("Allow Access"), false, {}},
        detail(QStringLiteral("Dialcove only reads: it never creates, changes or deletes a contact."))));
    sheet.add(new WelcomeStepRow(WelcomeStepState::attention, brand, celebration,
                                 WelcomeStepsButton{QStringLiteral("Open Contacts Access"), false, {}},
                                 detail(QStringLiteral("Allow Dialcove to read your contacts in the Contacts "
                                                       "Access window."))));
    // std::nullopt for the button shows the attention state without an action, next to the same
    // state with one above.
    sheet.add(new WelcomeStepRow(
        WelcomeStepState::attention, brand, celebration, std::nullopt,
        detail(QStringLiteral("~/contacts, set by DIALCOVE_CONTACTS_DIR, does not exist or "
                              "cannot be read. Start Dialcove without DIALCOVE_CONTACTS_DIR, "
                              "or set it to a folder you can read."))));
    sheet.add(new WelcomeStepRow(
        WelcomeStepState::done, brand, celebration,
        WelcomeStepsButton{QStringLiteral("Allow Access"), false, {}},
        detail(QStringLiteral("Dialcove only reads: it never creates, changes or deletes a contact."))));
    sheet.caption(QStringLiteral("Step detail, lined up with the rows above"));
    // The detail holds the shortcut line, so it can be compared with the rows above.
    sheet.add(new WelcomeStepDetail(8, {shortcutLine()}));
}

// The step number, step count and label text are set separately, so "Step 2 of 3" only agrees with
// step 2 and stepCount 3 because all three are written out by hand.
WelcomeStepsLayout* stepsLayout() {
    WelcomeStepsLayout::Inputs in;
    in.brand = brand;
    in.title = QStringLiteral("Your contacts, one shortcut away");
    in.lead = QStringLiteral("Find a number from any app and get back to what you were doing.");
    in.step = 2;
    in.stepCount = 3;
    in.stepLabel = QStringLiteral("Step 2 of 3");
    in.stepTitle = QStringLiteral("Allow access to your contacts");
    in.privacy = QStringLiteral("Your contacts, read only");
    in.privacySymbol = QStringLiteral("person.crop.rectangle");
    in.skip = WelcomeStepsButton{QStringLiteral("Start without setup"), false, {}};
    in.back = WelcomeStepsButton{QStringLiteral("Back"), false, {}};
    in.primary = {QStringLiteral("Continue"), false, {}};
    in.note = QStringLiteral("You can change all of this later in Preferences.");
    // The card is a vertical stack without spacing, holding one step row and one step detail, both
    // filling its width.
    auto* card = new MurvelStack(MurvelStackLayout::Axis::vertical, 0, MurvelStackLayout::Alignment::leading);
    card->stack()->addWidget(
        new WelcomeStepRow(WelcomeStepState::todo, brand, celebration,
                           WelcomeStepsButton{QStringLiteral("Allow Access"), false, {}},
                           new MurvelText(QStringLiteral(
                               "Dialcove only reads: it never creates, changes or deletes a contact."))),
        MurvelStackLayout::Options::filling());
    card->stack()->addWidget(new WelcomeStepDetail(8, {shortcutLine()}),
                             MurvelStackLayout::Options::filling());
    return new WelcomeStepsLayout(in, card);
}

// Three permission rows numbered 1 to 3, each with a different pair of flags. All of them share
// one fixed RGB accent instead of the brand's, and each action does nothing. The login item is
// passed by address and must outlive the layout; main keeps it alive for the whole run.
WelcomeLayout* singlePage(LoginItem& login) {
    const QColor accent(15, 138, 125);
    auto* extra = new MurvelText(QStringLiteral("Three things to set up, one minute in all."));
    extra->setTextAlignment(Qt::AlignHCenter);
    return new WelcomeLayout(
        brand, QStringLiteral("Welcome to Dialcove"),
        QStringLiteral("Your contacts, one shortcut away. Set up the three permissions below to start."),
        QStringLiteral("Your contacts, read only"), QStringLiteral("person.crop.rectangle"), [] {}, extra,
        {new PermissionRow(
             1, true, false, QStringLiteral("Contacts"),
             QStringLiteral("Dialcove only reads: it never creates, changes or deletes a contact."),
             QStringLiteral("Allow Access"), accent, [] {}),
         new PermissionRow(2, false, false, QStringLiteral("Accessibility"),
                           QStringLiteral("Lets the shortcut paste a number into the app in front."),
                           QStringLiteral("Open Settings"), accent, [] {}),
         new PermissionRow(3, false, true, QStringLiteral("Notifications"),
                           QStringLiteral("Tells you when a copied number is ready."),
                           QStringLiteral("Allow"), accent, [] {})},
        &login);
}

} // namespace

// Three images for each variant. Each factory is called inside save, after the host has the
// variant's settings, and `save(...) && ok` writes every file even after a failure.
bool renderWelcomePages(const QString& folder, LoginItem& login) {
    bool ok = true;
    for (const Variant& variant : variants) {
        ok = save(
                 [] {
                     // A new sheet is built on each call, because save hands the widget to a host
                     // that deletes it.
                     auto* sheet = new Sheet;
                     fillSheet(*sheet);
                     return sheet;
                 },
                 folder, QStringLiteral("welcome-kit"), variant) &&
             ok;
        ok = save(stepsLayout, folder, QStringLiteral("welcome-steps"), variant) && ok;
        ok =
            save([&login] { return singlePage(login); }, folder, QStringLiteral("welcome-layout"), variant) &&
            ok;
    }
    return ok;
}

} // namespace Gallery
