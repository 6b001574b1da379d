/*
 * Builds the welcome page, a single step asking for access to contacts, on top of
 * WelcomeStepsLayout. The public constructor builds the card's widgets inside an immediately run
 * lambda and passes them as Parts to a private constructor. That way the widgets exist before the
 * base layout that holds the card is constructed, while pageInputs supplies the page's texts,
 * buttons and login switch. Afterwards showAuthorization follows the session's permission, and
 * showShortcut follows the settings, the keyboard's conflict state and the desktop routes. Both
 * run again on a language change, and the view must be built on the application's main thread.
 */
#include "Dialcove/Views/ContactsWelcomeView.hpp"

#include "Dialcove/Services/ContactsPanel.hpp"
#include "Dialcove/Views/AppBrand.hpp"
#include "Dialcove/Views/ContactPermissionTexts.hpp"
#include "Dialcove/Views/DesktopRouteTexts.hpp"
#include "Dialcove/Views/ShortcutCaps.hpp"
#include "MurvelUI/Brand/MurvelAccessibility.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Welcome/WelcomeStepDetail.hpp"
#include "MurvelUI/Welcome/WelcomeStepRow.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace Dialcove {

using MurvelUI::MurvelStack;
using MurvelUI::MurvelStackLayout;
using MurvelUI::WelcomeStepsButton;
using MurvelUI::WelcomeStepState;

namespace {

// Uses the "Dialcove" context, the same one DesktopRouteTexts uses.
QString tr(const char* text) {
    return QCoreApplication::translate("Dialcove", text);
}

WelcomeStepState stateFor(ContactPermission permission) {
    switch (permission) {
    case ContactPermission::unknown:
        return WelcomeStepState::todo;
    case ContactPermission::allowed:
        return WelcomeStepState::done;
    case ContactPermission::denied:
    case ContactPermission::restricted:
        break;
    }
    return WelcomeStepState::attention;
}

// unknown gets "Allow Access" and denied gets "Open System Settings", and both call
// requestPermission; restricted and allowed get no button. The captured QPointer makes a click
// after the panel is gone do nothing.
std::optional<WelcomeStepsButton> actionFor(ContactPermission permission, QPointer<ContactsPanel> panel) {
    const auto request = [panel] {
        if (panel)
            panel->requestPermission();
    };
    switch (permission) {
    case ContactPermission::unknown:
        return WelcomeStepsButton{tr("Allow Access"), false, request};
    case ContactPermission::denied:
        return WelcomeStepsButton{tr("Open System Settings"), false, request};
    case ContactPermission::restricted:
    case ContactPermission::allowed:
        break;
    }
    return std::nullopt;
}

// The shortcut item's row: the caps and what they do, read as one element.
class ShortcutLine final : public MurvelStack, public MurvelUI::MurvelAccessibleElement {
public:
    // The caps keep their own width and the text takes the rest of the line; the line is at least
    // 32 on its cross axis.
    ShortcutLine(MurvelUI::KeyCaps* caps, MurvelUI::MurvelText* text)
        : MurvelStack(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center),
          caps_(caps), text_(text) {
        setFillsWidth(true);
        stack()->setMinimumCrossExtent(32);
        stack()->addWidget(caps, {});
        stack()->addWidget(text, MurvelStackLayout::Options::filling());
    }
    // Read as one static text: the keys joined by spaces, a comma, then the line's text, e.g. keys
    // "Ctrl" and "Space" with "Opens the search in any app" read as "Ctrl Space, Opens the search
    // in any app".
    MurvelUI::MurvelAccessibility accessibility() const override {
        return MurvelUI::MurvelAccessibility::combined(QAccessible::StaticText,
                                                       caps_->keys().join(QLatin1Char(' ')) +
                                                           QStringLiteral(", ") + text_->text());
    }

private:
    // The two widgets this line was built with; the constructor adds them to its stack.
    MurvelUI::KeyCaps* caps_;
    MurvelUI::MurvelText* text_;
};

} // namespace

// What the page is built from, made before the layout that holds it.
struct ContactsWelcomeView::Parts {
    // card is handed to the base layout; the other fields become members so the show methods can
    // update them.
    MurvelUI::WelcomeStepRow* row;
    MurvelUI::MurvelText* message;
    MurvelUI::MurvelText* path;
    MurvelUI::KeyCaps* caps;
    MurvelUI::MurvelText* shortcutText;
    QWidget* card;
};

// Delegates to the private constructor with the card's widgets already built by the lambda below.
ContactsWelcomeView::ContactsWelcomeView(ContactsPanel& panel, bool isSnapshot, std::function<void()> finish,
                                         MurvelUI::LoginItem* login, QWidget* parent)
    : ContactsWelcomeView(
          panel, isSnapshot, std::move(finish), login,
          [&panel] {
              // The permission is read once here for the initial texts; showAuthorization reads it
              // again right after construction.
              const ContactPermission permission = panel.session().authorization();
              auto* message = new MurvelUI::MurvelText(Dialcove::message(permission));
              // Its visibility is set in showAuthorization, which shows it only while access is
              // denied.
              auto* path =
                  new MurvelUI::MurvelText(tr("System Settings \u203A Privacy & Security \u203A Contacts"));
              auto* detail = new MurvelStack(MurvelStackLayout::Axis::vertical, 8,
                                             MurvelStackLayout::Alignment::leading);
              detail->setFillsWidth(true);
              detail->stack()->addWidget(message, MurvelStackLayout::Options::filling());
              detail->stack()->addWidget(path, MurvelStackLayout::Options::filling());
              // The celebration line starts with the key's text; showShortcut replaces it with
              // routeCelebration.
              auto* row = new MurvelUI::WelcomeStepRow(
                  stateFor(permission), appBrand(), tr("All set! Press the shortcut in any app to search."),
                  actionFor(permission, &panel), detail);
              // Starts with the stored shortcut; showShortcut switches to the caps for the
              // desktop's route.
              auto* caps = new MurvelUI::KeyCaps(Dialcove::shortcutCaps(panel.settings().values().shortcut));
              auto* shortcutText = new MurvelUI::MurvelText(tr("Opens the search in any app"));
              auto* shortcut = new MurvelUI::WelcomeStepDetail(8, {new ShortcutLine(caps, shortcutText)});
              auto* card = new MurvelStack(MurvelStackLayout::Axis::vertical, 0,
                                           MurvelStackLayout::Alignment::leading);
              card->setFillsWidth(true);
              card->stack()->addWidget(row, MurvelStackLayout::Options::filling());
              card->stack()->addWidget(shortcut, MurvelStackLayout::Options::filling());
              return Parts{row, message, path, caps, shortcutText, card};
          }(),
          parent) {}

namespace {

// One step of one, marked done only while access is allowed; the skip and primary buttons both run
// finish.
MurvelUI::WelcomeStepsLayout::Inputs pageInputs(ContactsPanel& panel, bool isSnapshot,
                                                const std::function<void()>& finish,
                                                MurvelUI::LoginItem* login) {
    MurvelUI::WelcomeStepsLayout::Inputs in;
    in.brand = appBrand();
    in.title = tr("Your contacts, one shortcut away");
    in.lead = tr("Find a number from any app and get back to what you were doing.");
    in.step = 1;
    in.stepCount = 1;
    in.stepTitle = tr("Allow access to your contacts");
    in.isStepDone = panel.session().authorization() == ContactPermission::allowed;
    in.privacy = tr("Your contacts, read only");
    in.privacySymbol = QStringLiteral("person.crop.rectangle");
    // In snapshot mode the login fields keep their defaults and login, which may be null here, is
    // not read.
    if (!isSnapshot) {
        in.opensAtLogin = login->enabled();
        // Guarded by a QPointer, so a switch changed after the item is gone does nothing.
        in.requestOpensAtLogin = [item = QPointer<MurvelUI::LoginItem>(login)](bool on) {
            if (item)
                item->setEnabled(on);
        };
    }
    in.skip = WelcomeStepsButton{tr("Start without setup"), false, finish};
    in.primary = WelcomeStepsButton{tr("Let\u2019s go"), false, finish};
    return in;
}

} // namespace

// The login item chosen for the page is the given one; without one it is null in snapshot mode and
// the shared item otherwise.
ContactsWelcomeView::ContactsWelcomeView(ContactsPanel& panel, bool isSnapshot, std::function<void()> finish,
                                         MurvelUI::LoginItem* login, Parts parts, QWidget* parent)
    : WelcomeStepsLayout(pageInputs(panel, isSnapshot, finish,
                                    login != nullptr || isSnapshot ? login : &MurvelUI::LoginItem::shared()),
                         parts.card, parent),
      panel_(&panel), row_(parts.row), message_(parts.message), path_(parts.path), caps_(parts.caps),
      shortcutText_(parts.shortcutText) {
    // The widgets and connections below are created on the thread running this constructor, which
    // must be the application's main thread.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    row_->setObjectName(QStringLiteral("welcome.accessRow"));
    row_->actionButton()->setObjectName(QStringLiteral("welcome.accessButton"));
    path_->setObjectName(QStringLiteral("welcome.pathLine"));
    caps_->setObjectName(QStringLiteral("welcome.shortcutCaps"));
    loginSwitch()->setObjectName(QStringLiteral("welcome.loginSwitch"));
    skipButton()->setObjectName(QStringLiteral("welcome.skip"));
    primaryButton()->setObjectName(QStringLiteral("welcome.primary"));

    // Follows the same item chosen for pageInputs, so changes made elsewhere move the switch.
    if (!isSnapshot) {
        MurvelUI::LoginItem* item = login != nullptr ? login : &MurvelUI::LoginItem::shared();
        connect(item, &MurvelUI::LoginItem::enabledChanged, this, &ContactsWelcomeView::setOpensAtLogin);
    }
    // Permission, settings, keyboard conflict and route changes each re-run the matching show
    // method.
    connect(&panel.session(), &ContactSession::authorizationChanged, this,
            &ContactsWelcomeView::showAuthorization);
    connect(&panel.settings(), &ContactSettings::valuesChanged, this, &ContactsWelcomeView::showShortcut);
    connect(&panel.keyboard(), &PanelKeyboard::shortcutConflictChanged, this, &ContactsWelcomeView::showShortcut);
    DesktopRoutes& routes = panel.routes();
    connect(&routes, &DesktopRoutes::trayAvailableChanged, this, &ContactsWelcomeView::showShortcut);
    connect(&routes, &DesktopRoutes::hotKeyRouteChanged, this, &ContactsWelcomeView::showShortcut);
    connect(&routes, &DesktopRoutes::portalTriggerChanged, this, &ContactsWelcomeView::showShortcut);
    // Brings the page in line with the current permission and routes straight after construction.
    showAuthorization();
    showShortcut();
}

// Example: denied gives the attention state, "Open System Settings", the path shown, the step not
// done and skip shown; allowed gives done, no button, no path, and skip hidden.
void ContactsWelcomeView::showAuthorization() {
    if (!panel_)
        return;
    const ContactPermission permission = panel_->session().authorization();
    row_->setState(stateFor(permission));
    row_->setAction(actionFor(permission, panel_));
    message_->setText(Dialcove::message(permission));
    // Set again on each call so a language change retranslates it.
    path_->setText(tr("System Settings \u203A Privacy & Security \u203A Contacts"));
    path_->setVisible(permission == ContactPermission::denied);
    setStepDone(permission == ContactPermission::allowed);
    // Once access is given there is no setup left to do without.
    skipButton()->setVisible(permission != ContactPermission::allowed);
}

// The base handles the event first, then every text this view sets itself is rebuilt in the new
// language.
void ContactsWelcomeView::changeEvent(QEvent* event) {
    WelcomeStepsLayout::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        showAuthorization();
        showShortcut();
    }
}

// Always uses the panel's routes, unlike the preferences view, which falls back to the stored
// shortcut while it has no routes.
void ContactsWelcomeView::showShortcut() {
    if (!panel_)
        return;
    const DialcoveCore::ContactPreferences& values = panel_->settings().values();
    const QStringList caps = routeShortcutCaps(panel_->routes(), values.shortcut);
    if (!caps.isEmpty() && caps_->keys() != caps)
        caps_->setKeys(caps);
    caps_->setVisible(!caps.isEmpty());
    // Where the caps do not say how to open Dialcove, the line does.
    const QString note = routeShortcutNote(panel_->routes(), values.enabled, panel_->keyboard().shortcutConflict());
    // An empty note means the caps say enough, so the default line shows.
    const QString text = note.isEmpty() ? tr("Opens the search in any app") : note;
    if (shortcutText_->text() != text)
        shortcutText_->setText(text);
    // Updated only when the text changes.
    const QString celebration =
        routeCelebration(panel_->routes(), values.enabled, panel_->keyboard().shortcutConflict());
    if (row_->celebrationView()->text() != celebration)
        row_->celebrationView()->setText(celebration);
}

} // namespace Dialcove
