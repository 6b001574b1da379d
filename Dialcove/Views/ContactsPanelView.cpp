/*
 * Builds the contacts search panel's widgets and keeps them in step with the panel services: a
 * MurvelPanel chrome wraps a content stack of a scrolling notices area, the contact list section,
 * an optional contact card and the shortcut card. Service signals drive showStatus, showNotices,
 * showPhaseContent and the follow* methods, which set texts, visibility and keyboard focus. Sizing
 * runs as a loop: resize and layout events call scheduleChromeMeasurement, measureChrome derives
 * the height of everything but the viewport, and setChromeHeight calls updateViewport, which
 * clamps the viewport and pushes it to the list and the card. The static helpers hold the status
 * and viewport rules apart from any widget.
 */
#include "Dialcove/Views/ContactsPanelView.hpp"

#include "Dialcove/Async/MainThread.hpp"
#include "Dialcove/Services/ContactsPanel.hpp"
#include "Dialcove/Services/PanelGeometry.hpp"
#include "Dialcove/Views/AppBrand.hpp"
#include "Dialcove/Views/ContactDetailView.hpp"
#include "Dialcove/Views/ContactListSection.hpp"
#include "Dialcove/Views/ContactPermissionTexts.hpp"
#include "Dialcove/Views/PanelControlFocus.hpp"
#include "Dialcove/Views/ShortcutSection.hpp"
#include "MurvelPreferences/PreferenceSync.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Cards/NoticeCard.hpp"
#include "MurvelUI/Cards/PanelCard.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Controls/ThinScrollBar.hpp"
#include "MurvelUI/Panel/MurvelPanel.hpp"
#include "MurvelUI/Panel/PanelFooter.hpp"
#include "MurvelUI/Panel/PanelHeader.hpp"
#include "MurvelUI/Update/UpdateNotifier.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Dialcove {

using DialcoveCore::MenuStatus;
using MurvelUI::MurvelStackLayout;
using MurvelUI::PanelStatus;

namespace {

// Every text is looked up under the "ContactsPanelView" context, so translations must be filed
// under that name.
QString translated(const char* text) {
    return QCoreApplication::translate("ContactsPanelView", text);
}

const QString noticeSymbol = QStringLiteral("exclamationmark.triangle.fill");

} // namespace

// Clamped to [88, 496]: maximumHeight 800 with chrome 560 gives 240; 600 with 560 gives 40, raised
// to 88; 1200 with 300 gives 900, cut to 496.
int ContactsPanelView::viewportHeight(int maximumHeight, int chromeHeight) {
    return std::min(std::max(maximumHeight - chromeHeight, minimumViewport), maximumViewport);
}

// With no viewport measured, the chrome cannot be told apart from it, so the last value stays;
// otherwise, for example, 700 measured with a 240 viewport gives 460, never below 0.
int ContactsPanelView::chromeHeightAfter(int chromeHeight, int measuredChrome, int measuredViewport) {
    if (measuredViewport <= 0)
        return chromeHeight;
    return std::max(measuredChrome - measuredViewport, 0);
}

QString ContactsPanelView::statusText(PanelPhase phase, MenuStatus status, bool trayAvailable,
                                      DesktopRoutes::Opening opening) {
    // A failed read outranks every menu status.
    if (phase == PanelPhase::failure)
        return translated("Could not read your contacts");
    switch (status) {
    case MenuStatus::ready:
        // Never a key that does nothing here: what does open the panel.
        switch (opening) {
        // The hot key leaves the inner switch and takes the generic text below it.
        case DesktopRoutes::Opening::hotKey:
            break;
        case DesktopRoutes::Opening::desktopShortcut:
            return translated("Open it with a shortcut that runs dialcove");
        case DesktopRoutes::Opening::trayIcon:
            return translated("Search from the tray icon");
        }
        return translated("Search from any app");
    case MenuStatus::disabled:
        // With no tray there is no icon: a second start is what opens it then.
        return trayAvailable ? translated("Off: search from the icon only")
                             : translated("Off: open it by starting Dialcove again");
    case MenuStatus::needsPermission:
        return translated("Contacts access needed");
    case MenuStatus::shortcutConflict:
        return translated("Another app uses this shortcut");
    case MenuStatus::copied:
        return translated("Copied");
    }
    // Reached only by a status value outside the cases above.
    return translated("Search from any app");
}

PanelStatus ContactsPanelView::statusDot(PanelPhase phase, MenuStatus status) {
    // As in statusText, the failure phase wins over the menu status.
    if (phase == PanelPhase::failure)
        return PanelStatus::attention;
    switch (status) {
    case MenuStatus::ready:
    case MenuStatus::copied:
        return PanelStatus::working;
    case MenuStatus::disabled:
        return PanelStatus::off;
    case MenuStatus::needsPermission:
    case MenuStatus::shortcutConflict:
        return PanelStatus::attention;
    }
    return PanelStatus::working;
}

ContactsPanelView::ContactsPanelView(ContactsPanel& panel, std::function<void()> showPreferences,
                                     std::function<void()> showWelcome, PanelGeometry& geometry,
                                     MurvelUI::UpdateNotifier* updateNotifier, QWidget* parent)
    : QWidget(parent), panel_(panel), geometry_(geometry),
      lastViewport_(viewportHeight(geometry.maximumHeight(), initialChromeHeight)),
      content_(new MurvelUI::MurvelStack(MurvelStackLayout::Axis::vertical, 16,
                                         MurvelStackLayout::Alignment::leading)),
      noticesArea_(new QScrollArea), notices_(new MurvelUI::MurvelStack(MurvelStackLayout::Axis::vertical, 16,
                                                                          MurvelStackLayout::Alignment::leading)),
      permissionSlot_(new MurvelUI::MurvelStack(MurvelStackLayout::Axis::vertical, 0,
                                                MurvelStackLayout::Alignment::leading)),
      shortcutCard_(new MurvelUI::PanelCard(8)) {
    // Every handler below touches widgets and is connected on this thread.
    assertMainThread();
    content_->setFillsWidth(true);
    notices_->setFillsWidth(true);
    permissionSlot_->setFillsWidth(true);

    // 1. Could not open the app. In the permission phase the failure was the access window's, so
    // "Try again" asks for access again and there is nothing to copy.
    actionFailure_ = new MurvelUI::NoticeCard(
        noticeSymbol, translated("Could not open the app"),
        translated("Try again or copy the number to use in your preferred app."),
        {noticeButton(translated("Try again"),
                      [this] {
                          // The phase is read when the button is pressed, not when the card is
                          // built.
                          if (panel_.session().phase() == PanelPhase::permission)
                              panel_.requestPermission();
                          else
                              panel_.actions().performSelectedAction();
                      }),
         copyButton_ = noticeButton(translated("Copy"), [this] { panel_.actions().copySelection(); }),
         noticeButton(translated("Close"), [this] { panel_.actions().setExternalFailure(false); })});
    // 3. Could not read your contacts.
    readFailure_ = new MurvelUI::NoticeCard(
        noticeSymbol, translated("Could not read your contacts"),
        translated("Nothing was changed in your contacts."),
        {noticeButton(translated("Try again"), [this] { panel_.contactsDidChange(); })});
    // 4. The hot key is taken.
    conflict_ = new MurvelUI::NoticeCard(
        noticeSymbol, translated("Choose another shortcut"),
        conflictMessage(panel_.routes().trayAvailable()),
        {noticeButton(translated("Change shortcut"),
                      [this] { panel_.keyboard().setRecordingShortcut(true); })});
    // Needs permissionSlot_, made in the initializer list, to add the card to.
    buildPermissionNotice();

    list_ = new ContactListSection(panel_, *this);
    shortcutCard_->addContent(new ShortcutSection(panel_));

    // This order is the top-to-bottom order visibleNotices reports.
    const auto fill = MurvelStackLayout::Options::filling();
    notices_->stack()->addWidget(actionFailure_, fill);
    notices_->stack()->addWidget(permissionSlot_, fill);
    notices_->stack()->addWidget(readFailure_, fill);
    notices_->stack()->addWidget(conflict_, fill);
    noticesArea_->setFrameShape(QFrame::NoFrame);
    noticesArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar starts off; fitNotices turns it on only when the notices overflow their room.
    noticesArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    noticesArea_->setWidgetResizable(true);
    noticesArea_->setFocusPolicy(Qt::NoFocus);
    noticesArea_->setAutoFillBackground(false);
    noticesArea_->viewport()->setAutoFillBackground(false);
    MurvelUI::ThinScrollBar::apply(noticesArea_->verticalScrollBar());
    noticesArea_->setWidget(notices_);
    notices_->setAutoFillBackground(false); // setWidget turned it on
    // A resize or relayout of the notices changes the chrome, so it schedules a measurement.
    notices_->installEventFilter(this);
    // The contact card, when one opens, is inserted right after list_, still above the shortcut
    // card.
    content_->stack()->addWidget(noticesArea_, fill);
    content_->stack()->addWidget(list_, fill);
    content_->stack()->addWidget(shortcutCard_, fill);

    MurvelUI::MurvelPanel::Inputs inputs;
    inputs.brand = appBrand();
    inputs.status = statusText();
    inputs.dot = MurvelUI::MurvelPanel::Dot::state(statusDot());
    inputs.isOn = panel_.settings().values().enabled;
    // A flip writes the settings, then the sync; a value that arrives only moves the switch.
    inputs.setOn = [this](bool on) {
        panel_.settings().update(DialcoveCore::PreferenceValue::enabled(on));
        if (MurvelPreferences::PreferenceSync* sync = panel_.settings().sync())
            sync->set(on, QStringLiteral("enabled"));
    };
    inputs.privacy = translated("Your contacts, read only");
    inputs.privacySymbol = QStringLiteral("person.crop.rectangle");
    inputs.showGuide = std::move(showWelcome);
    inputs.showPreferences = std::move(showPreferences);
    // The keyboard is held through a QPointer and the id copied, so a call after the keyboard is
    // gone does nothing.
    inputs.preferencesFocusChanged = [keyboard = QPointer<PanelKeyboard>(&panel_.keyboard()),
                                      id = preferencesFocusID_](bool focused) {
        if (keyboard)
            keyboard->setControlFocused(id, focused);
    };
    inputs.refreshLoginItemOnAppear = true;
    inputs.isSwitchEnabled = true;
    chrome_ = new MurvelUI::MurvelPanel(std::move(inputs), content_);
    MurvelUI::applyFont(chrome_, MurvelUI::MurvelFont::detail);
    // At the accessibility text sizes the header, the footer and the shortcut card alone would
    // take some 600 of the panel's points and leave the list or the card a row or two, and a
    // notice would push the panel past the screen's bottom: they stop growing at the largest
    // regular size, so the list and the card, what the user reads and picks from, get the room.
    for (QWidget* part : std::initializer_list<QWidget*>{chrome_->header(), chrome_->footer(), shortcutCard_,
                                                         actionFailure_, permissionSlot_, readFailure_, conflict_}) {
        // Capped at chromeTypeSizeLimit and given the detail font, like the chrome.
        MurvelUI::limitTypeSize(part, chromeTypeSizeLimit);
        MurvelUI::applyFont(part, MurvelUI::MurvelFont::detail);
    }
    // The chrome's resizes and layout requests also schedule a measurement.
    chrome_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(chrome_);

    updateNotifier_ = updateNotifier;
    // Kept in a QPointer so event() can hand it to the environment again after a parent change.
    MurvelUI::MurvelEnvironment::of(this)->setUpdateNotifier(updateNotifier_);

    connect(&panel_, &ContactsPanel::menuStatusChanged, this, [this] { showStatus(); });
    connect(&panel_.routes(), &DesktopRoutes::trayAvailableChanged, this, [this] {
        showStatus();
        conflict_->messageView()->setText(conflictMessage(panel_.routes().trayAvailable()));
    });
    connect(&panel_.routes(), &DesktopRoutes::hotKeyRouteChanged, this, [this] { showStatus(); });
    connect(&panel_.routes(), &DesktopRoutes::portalTriggerChanged, this, [this] { showStatus(); });
    // A phase change touches the status, the notices, the content shown and the search focus.
    connect(&panel_.session(), &ContactSession::phaseChanged, this, [this] {
        showStatus();
        showNotices();
        showPhaseContent();
        followPhase();
    });
    // The access card's title, message and buttons depend on the authorization, so it is built
    // again.
    connect(&panel_.session(), &ContactSession::authorizationChanged, this, [this] {
        buildPermissionNotice();
        showNotices();
    });
    connect(&panel_.actions(), &ContactActions::externalFailureChanged, this, [this] { showNotices(); });
    connect(&panel_.keyboard(), &PanelKeyboard::shortcutConflictChanged, this, [this] { showNotices(); });
    connect(&panel_.keyboard(), &PanelKeyboard::recordingShortcutChanged, this, [this] {
        showNotices();
        followRecording();
    });
    connect(&panel_.navigation(), &ContactNavigation::contactChanged, this, [this] {
        followOpenContact();
        showPhaseContent();
    });
    connect(&panel_.settings(), &ContactSettings::valuesChanged, this,
            [this] { chrome_->setOn(panel_.settings().values().enabled); });
    // A new screen limit changes the notices' room and the clamped viewport.
    connect(&geometry_, &PanelGeometry::maximumHeightChanged, this, [this] {
        fitNotices();
        updateViewport();
    });
    // A notice's button reached by Tab scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only widgets inside the notices scroll; 8 points stay visible above and below.
        if (now && notices_->isAncestorOf(now))
            noticesArea_->ensureWidgetVisible(now, 0, 8);
    });

    // The same handlers the signals call run once, so the widgets start from the current state;
    // the search focus follows in showEvent.
    showStatus();
    showNotices();
    followOpenContact();
    showPhaseContent();
    followRecording();
}

ContactsPanelView::~ContactsPanelView() {
    // The footer's buttons report their focus as they go; the keyboard outlives the view.
    panel_.keyboard().setControlFocused(preferencesFocusID_, false);
}

// Each button is registered with the panel keyboard; its action is moved into the click handler.
MurvelUI::MurvelButton* ContactsPanelView::noticeButton(const QString& title, std::function<void()> action) {
    auto* button = new MurvelUI::MurvelButton(title);
    PanelControlFocus::attach(button, &panel_.keyboard());
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

// Unknown asks for access, denied opens the settings; any other authorization gets a card without
// buttons.
void ContactsPanelView::buildPermissionNotice() {
    const ContactPermission authorization = panel_.session().authorization();
    QList<QWidget*> buttons;
    if (authorization == ContactPermission::unknown)
        buttons.append(noticeButton(translated("Allow Access"), [this] { panel_.requestPermission(); }));
    else if (authorization == ContactPermission::denied)
        buttons.append(
            noticeButton(translated("Open System Settings"), [this] { panel_.requestPermission(); }));
    // The old card goes first; on the first call permission_ is null and the delete does nothing.
    delete permission_;
    permission_ =
        new MurvelUI::NoticeCard(noticeSymbol, title(authorization), message(authorization), buttons);
    permissionSlot_->stack()->addWidget(permission_, MurvelStackLayout::Options::filling());
    // The new notice's texts take the slot's limit.
    MurvelUI::limitTypeSize(permissionSlot_, chromeTypeSizeLimit);
}

// The opening route depends on whether the panel is enabled and whether the hot key is in
// conflict.
QString ContactsPanelView::statusText() const {
    const DesktopRoutes& routes = panel_.routes();
    return statusText(panel_.session().phase(), panel_.menuStatus(), routes.trayAvailable(),
                      routes.opening(panel_.settings().values().enabled, panel_.keyboard().shortcutConflict()));
}

QString ContactsPanelView::conflictMessage(bool trayAvailable) {
    return trayAvailable ? translated("Another app already uses this one. The menu icon still opens the search.")
                         : translated("Another app already uses this one. Starting Dialcove again opens the "
                                      "search.");
}

PanelStatus ContactsPanelView::statusDot() const {
    return statusDot(panel_.session().phase(), panel_.menuStatus());
}

void ContactsPanelView::showStatus() {
    chrome_->setStatus(statusText());
    chrome_->setDot(MurvelUI::MurvelPanel::Dot::state(statusDot()));
    // Fired after both chrome parts are updated.
    emit statusChanged();
}

void ContactsPanelView::showNotices() {
    const PanelPhase phase = panel_.session().phase();
    const PanelKeyboard& keyboard = panel_.keyboard();
    actionFailure_->setVisible(panel_.actions().externalFailure());
    // In the permission phase the action failure belongs to the access window, where there is
    // nothing to copy.
    copyButton_->setVisible(phase != PanelPhase::permission);
    permissionSlot_->setVisible(phase == PanelPhase::permission);
    readFailure_->setVisible(phase == PanelPhase::failure);
    // While a new shortcut is recorded, the conflict notice stays out of the way.
    conflict_->setVisible(keyboard.shortcutConflict() && !keyboard.recordingShortcut());
    // visibleNotices reads isHidden, which reflects the setVisible calls above even while the view
    // is off screen.
    noticesArea_->setVisible(!visibleNotices().isEmpty());
    // Called after the visibility changes, since fitNotices does nothing for a hidden area.
    fitNotices();
}

// Example: maximumHeight 800, chromeWithoutNotices_ 400 and a shown viewport give room max(800 −
// 88 − 400, 88) = 312; notices 450 tall get 312 and a scroll bar, notices 200 tall get 200 and
// none.
bool ContactsPanelView::fitNotices() {
    if (noticesArea_->isHidden())
        return false;
    // The notices are as wide as the content; before the first layout, the panel's width less its
    // insets.
    const int width = content_->width() > 0 ? content_->width() : MurvelUI::MurvelPanel::width - 32;
    const int whole = notices_->heightForWidth(width);
    // The room the rest of the panel, and the least viewport where the list or a card shows, leave
    // on the screen; never less than a viewport's least height, so a notice always shows.
    const int reserved = viewportShown_ ? minimumViewport : 0;
    const int room =
        std::max(geometry_.maximumHeight() - reserved - chromeWithoutNotices_, minimumViewport);
    const int height = std::min(whole, room);
    // Whole, they take the full width: a bar left from a narrower room would narrow them and make
    // them taller than the room they were given.
    const Qt::ScrollBarPolicy bar = height < whole ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    // The policy is set only when it differs, to avoid another relayout.
    if (noticesArea_->verticalScrollBarPolicy() != bar)
        noticesArea_->setVerticalScrollBarPolicy(bar);
    // Returning false on an unchanged height lets measureChrome skip the adjustment and ends the
    // measuring loop.
    if (noticesArea_->minimumHeight() == height && noticesArea_->maximumHeight() == height)
        return false;
    noticesArea_->setFixedHeight(height);
    return true;
}

QList<MurvelUI::NoticeCard*> ContactsPanelView::visibleNotices() const {
    QList<MurvelUI::NoticeCard*> shown;
    if (!actionFailure_->isHidden())
        shown.append(actionFailure_);
    if (!permissionSlot_->isHidden())
        shown.append(permission_);
    if (!readFailure_->isHidden())
        shown.append(readFailure_);
    if (!conflict_->isHidden())
        shown.append(conflict_);
    return shown;
}

// The card is matched by contact id: the same contact updates the card in place, another contact
// replaces it.
void ContactsPanelView::followOpenContact() {
    const std::optional<DialcoveCore::Contact>& open = panel_.navigation().contact();
    if (detail_ && open && detail_->contact().id() == open->id()) {
        detail_->setContact(*open);
        return;
    }
    if (detail_) {
        // The focus leaves before the card hides, and deleteLater defers the deletion to the event
        // loop.
        releaseFocus(detail_);
        detail_->hide();
        detail_->deleteLater();
        detail_ = nullptr;
    }
    if (!open)
        return;
    // The card starts at the current viewport height; its callback feeds measured heights back
    // through setMeasuredViewport.
    auto* card = new ContactDetailView(panel_, *open, viewportHeight(), [this](qreal height) {
        // Only the card on show measures the viewport; a hidden one keeps its last size.
        if (detail_ && !detail_->isHidden())
            setMeasuredViewport(int(std::lround(height)));
    });
    // Kept hidden; showPhaseContent decides whether it shows.
    card->hide();
    detail_ = card;
    // In the list section's place, before the shortcut card.
    content_->stack()->insertWidget(content_->stack()->indexOf(list_) + 1, card,
                                    MurvelStackLayout::Options::filling());
}

void ContactsPanelView::releaseFocus(QWidget* going) {
    if (!going)
        return;
    // The window's focus widget, also while another window is active: it gets the focus back.
    QWidget* focused = going->window()->focusWidget();
    if (focused && (focused == going || going->isAncestorOf(focused)))
        focused->clearFocus();
}

void ContactsPanelView::showPhaseContent() {
    // A contact card needs an open contact; without one, `detail` shows the list as the others do.
    const bool showsDetail = detail_ && panel_.session().phase() == PanelPhase::detail &&
                             panel_.navigation().contact().has_value();
    // The focus leaves the parts that are about to hide before setVisible runs.
    if (showsDetail) {
        releaseFocus(list_);
        releaseFocus(shortcutCard_);
    } else if (detail_) {
        releaseFocus(detail_);
    }
    if (detail_) {
        detail_->setVisible(showsDetail);
        if (showsDetail)
            detail_->setViewportHeight(viewportHeight());
    }
    list_->setVisible(!showsDetail);
    shortcutCard_->setVisible(!showsDetail);
}

void ContactsPanelView::followPhase() {
    const PanelPhase phase = panel_.session().phase();
    // The search field takes the focus only in the loading and list phases.
    list_->setSearchFocused(phase == PanelPhase::loading || phase == PanelPhase::list);
}

void ContactsPanelView::followRecording() {
    // The recorder must get every key, Ctrl+Q and Ctrl+, included.
    chrome_->footer()->setShortcutsEnabled(!panel_.keyboard().recordingShortcut());
}

void ContactsPanelView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Applied on each show, since focus given to a hidden field does not stay.
    followPhase();
}

void ContactsPanelView::setMeasuredViewport(int height) {
    // Equal values return early, so an unchanged viewport schedules no measurement.
    if (height == measuredViewport_)
        return;
    measuredViewport_ = height;
    emit measuredViewportChanged();
    // A new viewport height changes the chrome measurement.
    scheduleChromeMeasurement();
}

void ContactsPanelView::setListContentHeight(int height) {
    // Stored and announced only; nothing here recomputes the viewport from it.
    if (height == listContentHeight_)
        return;
    listContentHeight_ = height;
    emit listContentHeightChanged();
}

int ContactsPanelView::viewportHeight() const {
    return viewportHeight(geometry_.maximumHeight(), chromeHeight_);
}

// Example: height 700 with a 240 viewport and 120 of notices gives chromeWithoutNotices_ 340; if
// fitNotices resizes the notices to 150, height becomes 730 and the chrome 730 − 240 = 490.
void ContactsPanelView::measureChrome(int height) {
    // The notices take what the rest leaves them; a change of their height changes the chrome by
    // as much.
    const bool listScrolls = !list_->isHidden() && list_->scrollArea()->isVisibleTo(list_);
    const int shownViewport = (detail_ && !detail_->isHidden()) || listScrolls ? laidOutViewport() : 0;
    const int notices = noticesArea_->isHidden() ? 0 : noticesArea_->maximumHeight();
    chromeWithoutNotices_ = height - shownViewport - notices;
    viewportShown_ = shownViewport > 0;
    if (fitNotices())
        height += noticesArea_->maximumHeight() - notices;
    // What the viewport takes in the very layout that measured `height`, not what it measured
    // after an earlier one: the rest of the chrome does not depend on the viewport, so the rule
    // settles in one pass.
    setChromeHeight(chromeHeightAfter(chromeHeight_, height, measuredViewport_ > 0 ? laidOutViewport() : 0));
}

// The card wins over the list; the list reports its scroll area's maximum height, which
// updateViewport sets.
int ContactsPanelView::laidOutViewport() const {
    if (detail_ && !detail_->isHidden())
        return detail_->laidOutViewportHeight();
    if (!list_->isHidden())
        return list_->scrollArea()->maximumHeight();
    return 0;
}

void ContactsPanelView::setChromeHeight(int height) {
    // An unchanged height emits nothing and leaves the viewport alone.
    if (height == chromeHeight_)
        return;
    chromeHeight_ = height;
    emit chromeHeightChanged();
    updateViewport();
}

void ContactsPanelView::updateViewport() {
    const int viewport = viewportHeight();
    // Chrome changes that clamp to the same viewport, such as both reaching 88, emit nothing.
    if (viewport == lastViewport_)
        return;
    lastViewport_ = viewport;
    emit viewportHeightChanged();
    list_->applyViewportHeight();
    // A hidden card is updated when showPhaseContent shows it.
    if (detail_ && !detail_->isHidden())
        detail_->setViewportHeight(viewport);
}

void ContactsPanelView::scheduleChromeMeasurement() {
    // Measured after the layout pass that moved things, never inside one.
    if (measurementPending_)
        return;
    measurementPending_ = true;
    QTimer::singleShot(0, this, [this] {
        measurementPending_ = false;
        // The zero-delay timer runs once control is back in the event loop, after the layout; it
        // measures at the panel's fixed width.
        measureChrome(chrome_->heightForWidth(MurvelUI::MurvelPanel::width));
    });
}

bool ContactsPanelView::eventFilter(QObject* watched, QEvent* event) {
    // Only the chrome and the notices are watched; any event still goes on to the base filter.
    if ((watched == chrome_ || watched == notices_) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        scheduleChromeMeasurement();
    return QWidget::eventFilter(watched, event);
}

// The access card takes its texts when it is built, so a new language builds it again, then
// showNotices sets its visibility and refits the notices.
void ContactsPanelView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        buildPermissionNotice();
        showNotices();
    }
}

bool ContactsPanelView::event(QEvent* event) {
    // A change in the Murvel environment or a relayout of the view can change the chrome's height.
    if (event->type() == MurvelUI::MurvelEnvironment::changeEventType() ||
        event->type() == QEvent::LayoutRequest)
        scheduleChromeMeasurement();
    // A new parent can mean a new window's environment, which gets the stored notifier too.
    if (event->type() == QEvent::ParentChange)
        MurvelUI::MurvelEnvironment::of(this)->setUpdateNotifier(updateNotifier_);
    return QWidget::event(event);
}

int ContactsPanelView::heightForWidth(int width) const {
    // The height is never computed for less than the panel's width.
    return chrome_->heightForWidth(std::max(width, MurvelUI::MurvelPanel::width));
}

// The hint is the panel's fixed width and the height at that width.
QSize ContactsPanelView::sizeHint() const {
    return {MurvelUI::MurvelPanel::width, heightForWidth(MurvelUI::MurvelPanel::width)};
}

} // namespace Dialcove
