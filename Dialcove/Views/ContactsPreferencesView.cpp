/*
 * Builds the preferences page as a widget: a "General" group with the login switch, the search
 * shortcut's key caps and note, a sync note and a sync-folder row, and a "Phone numbers" group
 * with a country-code menu, all stacked inside a PreferencesLayout. The constructor creates the
 * widgets and connects the settings' signals. It then calls showValues and showSyncState once, so
 * the first paint already matches the settings. showValues, showShortcut and showSyncState read
 * settings_, routes_, keyboard_ and place_ and only adjust widgets, while choosePlan writes the
 * chosen plan through ContactSettings::update and the settings' sync. setShortcutRoutes and
 * setSyncFolderPlace may be called any time after construction, and each re-runs its own show
 * method.
 */
#include "Dialcove/Views/ContactsPreferencesView.hpp"

#include "Dialcove/Services/ContactSettings.hpp"
#include "Dialcove/Services/DesktopRoutes.hpp"
#include "Dialcove/Services/PanelKeyboard.hpp"
#include "Dialcove/Views/DesktopRouteTexts.hpp"
#include "Dialcove/Views/AppBrand.hpp"
#include "Dialcove/Views/ShortcutCaps.hpp"
#include "DialcoveCore/PhonePlan.hpp"
#include "DialcoveCore/PreferenceKey.hpp"
#include "MurvelPreferences/PreferenceSync.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Controls/KeyCaps.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelStack.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Preferences/PreferencesChoiceMenu.hpp"
#include "MurvelUI/Preferences/PreferencesGroup.hpp"
#include "MurvelUI/Preferences/PreferencesLayout.hpp"
#include "MurvelUI/Preferences/PreferencesLoginRow.hpp"
#include "MurvelUI/Preferences/PreferencesMenuStyle.hpp"
#include "MurvelUI/Preferences/PreferencesRow.hpp"
#include "MurvelUI/Preferences/PreferencesToggleRow.hpp"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <vector>

using DialcoveCore::PhonePlan;
using namespace MurvelUI;

// Category for the debug line that choosePlan writes when a country code is chosen.
Q_LOGGING_CATEGORY(lcPreferencesView, "works.murvel.dialcove.preferences")

namespace Dialcove {

namespace {

// Looks strings up under the "ContactsPreferencesView" context, not the "Dialcove" context that
// the welcome view and the route texts use.
QString tr(const char* text) {
    return QCoreApplication::translate("ContactsPreferencesView", text);
}

// Labeler handed to the country-code menu. A value outside the listed cases falls through to an
// empty label.
QString planLabel(const PhonePlan& plan) {
    switch (plan) {
    case PhonePlan::brazil:
        return tr("Brazil (+55)");
    case PhonePlan::northAmerica:
        return tr("United States / Canada (+1)");
    case PhonePlan::portugal:
        return tr("Portugal (+351)");
    case PhonePlan::mexico:
        return tr("Mexico (+52)");
    case PhonePlan::spain:
        return tr("Spain (+34)");
    case PhonePlan::germany:
        return tr("Germany (+49)");
    case PhonePlan::austria:
        return tr("Austria (+43)");
    case PhonePlan::switzerland:
        return tr("Switzerland (+41)");
    case PhonePlan::other:
        return tr("Other: only numbers with +");
    }
    return {};
}

// Gives the key name the sync stores the plan under, decoding rawValue's bytes as UTF-8 with the
// view's explicit length, so no terminator is needed.
QString keyName(DialcoveCore::PreferenceKey key) {
    const std::string_view raw = DialcoveCore::rawValue(key);
    return QString::fromUtf8(raw.data(), qsizetype(raw.size()));
}

} // namespace

ContactsPreferencesView::ContactsPreferencesView(ContactSettings& settings, bool isSnapshot,
                                                 ChooseSyncFolder chooseSyncFolder, LoginItem* loginItem,
                                                 QWidget* parent)
    : QWidget(parent), settings_(&settings), isSnapshot_(isSnapshot),
      chooseSyncFolder_(std::move(chooseSyncFolder)) {
    // Fixed width with height-for-width: the width comes from sizeHint and the height from
    // heightForWidth, both taken from layout_ below.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // General: open at login, the shortcut, and the sync note while there is no sync.
    general_ = new PreferencesGroup(tr("General"));
    // In snapshot mode the switch is a plain toggle row that starts off and only emits
    // snapshotOpenAtLoginChanged. Otherwise it is a login row bound to the given item, or built
    // without one when none was given.
    if (isSnapshot_) {
        loginRow_ = new PreferencesToggleRow(QCoreApplication::translate("MurvelUI", "Open at Login"),
                                             std::nullopt, false);
        connect(loginRow_->toggle(), &QAbstractButton::toggled, this,
                &ContactsPreferencesView::snapshotOpenAtLoginChanged);
    } else {
        loginRow_ = loginItem ? new PreferencesLoginRow(*loginItem) : new PreferencesLoginRow;
    }
    loginRow_->toggle()->setObjectName(QStringLiteral("preferences.loginSwitch"));
    general_->addRow(loginRow_);

    // Starts with no keys; showShortcut fills it and hides it whenever there are no caps to show.
    caps_ = new KeyCaps;
    caps_->setObjectName(QStringLiteral("preferences.shortcutCaps"));
    // showShortcut overwrites this note: with the same text when no routes are set, with
    // routePreferencesNote once they are.
    shortcutRow_ = new PreferencesRow(tr("Search shortcut"), tr("Change it in the menu bar panel."), false, caps_);
    shortcutRow_->setObjectName(QStringLiteral("preferences.shortcut"));
    general_->addRow(shortcutRow_);

    // The note's visibility is decided only in showSyncState, which shows it while the settings
    // report sync as unavailable.
    auto* sync = new MurvelStack(MurvelStackLayout::Axis::vertical, 8, MurvelStackLayout::Alignment::leading);
    sync->setObjectName(QStringLiteral("preferences.syncNote"));
    sync->setFillsWidth(true);
    sync->setPadding(QMargins(0, 4, 0, 8));
    // Plain text in the body style, which grows with the text size like every other text here.
    auto* note = new MurvelText(tr("iCloud is unavailable. Your settings stay on this Mac."));
    applyFont(note, MurvelTextStyle::body);
    sync->stack()->addWidget(note, MurvelStackLayout::Options::filling());
    // Without a chooser, chooseButton_ stays null, and showSyncState checks for that before
    // touching it.
    if (chooseSyncFolder_) {
        chooseButton_ = new MurvelButton(tr("Choose Sync Folder\u2026"));
        chooseButton_->setObjectName(QStringLiteral("preferences.chooseSyncFolder"));
        applyPreferencesMenuStyle(chooseButton_);
        // Unlike "Change…", this handler does not call showSyncState after the chooser returns.
        connect(chooseButton_, &QAbstractButton::clicked, this, [this] {
            // A copy: choosing may rebuild what holds this view's callbacks.
            const ChooseSyncFolder choose = chooseSyncFolder_;
            choose(window());
        });
        sync->stack()->addWidget(chooseButton_, {});
    }
    syncNote_ = sync;
    general_->addRow(syncNote_);

    // The chosen folder, with the way to change it or to stop syncing.
    auto* folderButtons =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 8, MurvelStackLayout::Alignment::center);
    // Built whether or not a chooser was given; without one, a click only refreshes the sync
    // state.
    auto* change = new MurvelButton(tr("Change\u2026"));
    change->setObjectName(QStringLiteral("preferences.changeSyncFolder"));
    applyPreferencesMenuStyle(change);
    // Copies the callback for the same reason as the choose button, then re-reads place_ so a
    // newly chosen folder shows at once.
    connect(change, &QAbstractButton::clicked, this, [this] {
        const ChooseSyncFolder choose = chooseSyncFolder_;
        if (choose)
            choose(window());
        showSyncState();
    });
    auto* stop = new MurvelButton(tr("Stop Syncing"));
    stop->setObjectName(QStringLiteral("preferences.stopSyncing"));
    applyPreferencesMenuStyle(stop);
    // Stops syncing through a copy of place_.stop. If place_.current then reports no folder,
    // showSyncState hides this row and shows the choose button again.
    connect(stop, &QAbstractButton::clicked, this, [this] {
        const std::function<void()> forget = place_.stop;
        if (forget)
            forget();
        showSyncState();
    });
    folderButtons->stack()->addWidget(change, {});
    folderButtons->stack()->addWidget(stop, {});
    // The note starts empty; showSyncState writes the folder path into it.
    folderRow_ = new PreferencesRow(tr("Sync folder"), QString(), false, folderButtons);
    folderRow_->setObjectName(QStringLiteral("preferences.syncFolder"));
    general_->addRow(folderRow_);

    // Phone numbers: the country code, every plan in declaration order.
    phone_ = new PreferencesGroup(tr("Phone numbers"));
    // The menu lists the plans in the order of allPhonePlans.
    const std::vector<PhonePlan> plans(DialcoveCore::allPhonePlans.begin(),
                                       DialcoveCore::allPhonePlans.end());
    // Opens on the stored plan; later changes in the settings reach it through showValues.
    countryCode_ = PreferencesChoiceMenu::make<PhonePlan>(tr("Country code"), settings.values().phonePlan,
                                                          plans, &planLabel);
    countryCode_->setObjectName(QStringLiteral("preferences.countryCode"));
    connect(countryCode_, &ChoiceMenu::selectionChosen, this, &ContactsPreferencesView::choosePlan);
    phone_->addRow(new PreferencesRow(
        tr("Country code"), tr("For numbers saved without + and the country code."), true, countryCode_));

    // 32 between the two groups, each stretched to the form's width.
    auto* form =
        new MurvelStack(MurvelStackLayout::Axis::vertical, 32, MurvelStackLayout::Alignment::leading);
    form->setFillsWidth(true);
    form->stack()->addWidget(general_, MurvelStackLayout::Options::filling());
    form->stack()->addWidget(phone_, MurvelStackLayout::Options::filling());
    // The layout is a child widget, not a QLayout, so resizeEvent sets its geometry by hand.
    layout_ = new PreferencesLayout(appBrand(), tr("Preferences"), form, this);

    // Changes in the settings, whether made here or arriving from elsewhere, only move the widgets
    // and are never written back.
    connect(&settings, &ContactSettings::valuesChanged, this, &ContactsPreferencesView::showValues);
    connect(&settings, &ContactSettings::syncUnavailableChanged, this,
            &ContactsPreferencesView::showSyncState);
    // At this point no routes and no place are set yet, so the shortcut shows the stored keys and
    // the folder row stays hidden.
    showValues();
    showSyncState();
}

// False outside snapshot mode, whatever the row shows.
bool ContactsPreferencesView::snapshotOpenAtLogin() const {
    return isSnapshot_ && loginRow_->isOn();
}

// settings_ is a QPointer, so once the settings object is destroyed this does nothing.
void ContactsPreferencesView::showValues() {
    if (!settings_)
        return;
    const DialcoveCore::ContactPreferences& values = settings_->values();
    showShortcut();
    // Moves the menu only: a value that arrives is never written back.
    if (countryCode_->selection().value<PhonePlan>() != values.phonePlan)
        countryCode_->setSelection(QVariant::fromValue(values.phonePlan));
}

// Drops every connection from the previous routes and keyboard to this view before swapping them,
// so replacing them, or passing the same ones again, leaves one set of showShortcut calls. Either
// argument may be null.
void ContactsPreferencesView::setShortcutRoutes(const DesktopRoutes* routes, const PanelKeyboard* keyboard) {
    for (const QObject* source : {static_cast<const QObject*>(routes_.data()),
                                  static_cast<const QObject*>(keyboard_.data())})
        if (source != nullptr)
            disconnect(source, nullptr, this, nullptr);
    routes_ = routes;
    keyboard_ = keyboard;
    if (routes_) {
        connect(routes_, &DesktopRoutes::trayAvailableChanged, this, &ContactsPreferencesView::showShortcut);
        connect(routes_, &DesktopRoutes::hotKeyRouteChanged, this, &ContactsPreferencesView::showShortcut);
        connect(routes_, &DesktopRoutes::portalTriggerChanged, this, &ContactsPreferencesView::showShortcut);
    }
    if (keyboard_)
        connect(keyboard_, &PanelKeyboard::shortcutConflictChanged, this, &ContactsPreferencesView::showShortcut);
    showShortcut();
}

// Example: with routes on the portal route and trigger "Ctrl+K", the caps are "Ctrl" and "K" and
// the note is "Change it in your desktop's keyboard settings."; on the desktopSettings route there
// are no caps, so they are hidden and the note names the desktop shortcut instead.
void ContactsPreferencesView::showShortcut() {
    if (!settings_)
        return;
    const DialcoveCore::ContactPreferences& values = settings_->values();
    QStringList caps;
    QString note;
    if (routes_) {
        // Without a keyboard, no conflict is assumed.
        const bool conflict = keyboard_ && keyboard_->shortcutConflict();
        caps = routeShortcutCaps(*routes_, values.shortcut);
        note = routePreferencesNote(*routes_, values.enabled, conflict);
    } else {
        caps = Dialcove::shortcutCaps(values.shortcut);
        note = tr("Change it in the menu bar panel.");
    }
    // No key caps where no key opens the panel: the note says what does.
    if (!caps.isEmpty() && caps_->keys() != caps)
        caps_->setKeys(caps);
    caps_->setVisible(!caps.isEmpty());
    // The note view may be null, and the text is set only when it differs from what is shown.
    if (shortcutRow_->noteView() != nullptr && shortcutRow_->noteView()->text() != note)
        shortcutRow_->noteView()->setText(note);
}

// Replaces both callbacks, then refreshes the sync row and note.
void ContactsPreferencesView::setSyncFolderPlace(SyncFolderPlace place) {
    place_ = std::move(place);
    showSyncState();
}

void ContactsPreferencesView::showSyncState() {
    syncNote_->setVisible(settings_ && settings_->syncUnavailable());
    // A place without a current callback counts as no folder chosen.
    const std::optional<QString> folder = place_.current ? place_.current() : std::nullopt;
    // A chosen folder that cannot be reached is changed from its own row: one way to pick a folder.
    if (chooseButton_)
        chooseButton_->setVisible(!folder);
    // Without a folder the row is hidden and its old path text is left as it was.
    if (folder && folderRow_->noteView() != nullptr)
        folderRow_->noteView()->setText(*folder);
    folderRow_->setVisible(folder.has_value());
}

// Writes the setting first and then, only if the settings hold a sync at this moment, stores the
// plan through it under the phonePlan key name.
void ContactsPreferencesView::choosePlan(const QVariant& choice) {
    if (!settings_)
        return;
    const PhonePlan plan = choice.value<PhonePlan>();
    settings_->update(DialcoveCore::PreferenceValue::phonePlan(plan));
    // The sync of this moment: a new account replaces it.
    if (MurvelPreferences::PreferenceSync* sync = settings_->sync())
        sync->set(plan, keyName(DialcoveCore::PreferenceKey::phonePlan));
    qCDebug(lcPreferencesView) << "country code chosen:"
                               << QString::fromUtf8(DialcoveCore::rawValue(plan).data());
}

// The view's size is the layout's; minimumSizeHint returns the same value.
QSize ContactsPreferencesView::sizeHint() const {
    return layout_->sizeHint();
}

int ContactsPreferencesView::heightForWidth(int width) const {
    return layout_->heightForWidth(width);
}

// Keeps the layout at its preferred width and the view's full height, so any extra width the view
// is given stays empty.
void ContactsPreferencesView::resizeEvent(QResizeEvent* event) {
    layout_->setGeometry(0, 0, layout_->sizeHint().width(), height());
    QWidget::resizeEvent(event);
}

} // namespace Dialcove
