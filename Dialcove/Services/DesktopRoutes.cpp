/*
 * Setters for the three inputs to the opening choice, each storing and notifying only on a real
 * change, and two queries that combine those inputs with the hot-key setting and the last conflict
 * to say whether the hot key works and which opening the texts should name.
 */
#include "Dialcove/Services/DesktopRoutes.hpp"

namespace Dialcove {

void DesktopRoutes::setTrayAvailable(bool available) {
    if (available == trayAvailable_)
        return;
    trayAvailable_ = available;
    emit trayAvailableChanged();
}

void DesktopRoutes::setHotKeyRoute(HotKeyRoute route) {
    if (route == hotKeyRoute_)
        return;
    hotKeyRoute_ = route;
    emit hotKeyRouteChanged();
}

void DesktopRoutes::setPortalTrigger(const QString& trigger) {
    if (trigger == portalTrigger_)
        return;
    portalTrigger_ = trigger;
    emit portalTriggerChanged();
}

// A disabled key never works. A key grab works unless the last registration conflicted, the portal
// route works only once a trigger is known, and the desktop-settings route never works, so
// `conflict` matters only for the key grab.
bool DesktopRoutes::hotKeyWorks(bool enabled, bool conflict) const {
    if (!enabled)
        return false;
    switch (hotKeyRoute_) {
    case HotKeyRoute::keyGrab:
        return !conflict;
    case HotKeyRoute::portal:
        return !portalTrigger_.isEmpty();
    case HotKeyRoute::desktopSettings:
        break;
    }
    return false;
}

// Example: enabled, no conflict, portal route with an empty trigger gives no working key and a
// route other than desktopSettings, so a tray yields trayIcon and no tray yields desktopShortcut.
DesktopRoutes::Opening DesktopRoutes::opening(bool enabled, bool conflict) const {
    if (hotKeyWorks(enabled, conflict))
        return Opening::hotKey;
    if (hotKeyRoute_ == HotKeyRoute::desktopSettings || !trayAvailable_)
        return Opening::desktopShortcut;
    return Opening::trayIcon;
}

} // namespace Dialcove
