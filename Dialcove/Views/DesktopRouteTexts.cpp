/*
 * Turns the desktop routes' state into the shortcut texts the views show: key caps, a note on how
 * to open Dialcove, the welcome's closing line and the preferences' row note. routePreferencesNote
 * starts from routeShortcutNote and adds where the key is changed.
 */
#include "Dialcove/Views/DesktopRouteTexts.hpp"

#include "Dialcove/Views/ShortcutCaps.hpp"

#include <QCoreApplication>

namespace Dialcove {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Dialcove", text);
}

} // namespace

// Example: a portal trigger "Ctrl + Alt+K" gives "Ctrl", "Alt" and "K"; empty and blank parts are
// dropped, and an empty trigger gives no caps.
QStringList routeShortcutCaps(const DesktopRoutes& routes, const DialcoveCore::Shortcut& shortcut) {
    switch (routes.hotKeyRoute()) {
    case DesktopRoutes::HotKeyRoute::keyGrab:
        return shortcutCaps(shortcut);
    case DesktopRoutes::HotKeyRoute::portal: {
        QStringList caps;
        for (const QString& part : routes.portalTrigger().split(u'+', Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                caps << part.trimmed();
        return caps;
    }
    case DesktopRoutes::HotKeyRoute::desktopSettings:
        break;
    }
    return {};
}

// Checked in order: the desktopSettings route first, then no tray and no working hot key, then a
// portal that has no trigger yet.
QString routeShortcutNote(const DesktopRoutes& routes, bool enabled, bool conflict) {
    if (routes.hotKeyRoute() == DesktopRoutes::HotKeyRoute::desktopSettings)
        return tr("This desktop sets global shortcuts in its own keyboard settings. Add one there that "
                  "runs \u201Cdialcove\u201D.");
    if (!routes.trayAvailable() && !routes.hotKeyWorks(enabled, conflict))
        return tr("With no tray icon here, open Dialcove with a shortcut in your desktop\u2019s keyboard "
                  "settings that runs \u201Cdialcove\u201D.");
    if (routes.hotKeyRoute() == DesktopRoutes::HotKeyRoute::portal && routes.portalTrigger().isEmpty())
        return tr("No key is set for it yet. Choose one in your desktop\u2019s keyboard settings.");
    return {};
}

// hotKey, and any value not listed, give the line about pressing the shortcut.
QString routeCelebration(const DesktopRoutes& routes, bool enabled, bool conflict) {
    switch (routes.opening(enabled, conflict)) {
    case DesktopRoutes::Opening::hotKey:
        break;
    case DesktopRoutes::Opening::desktopShortcut:
        return tr("All set! Open the search with a shortcut that runs dialcove.");
    case DesktopRoutes::Opening::trayIcon:
        return tr("All set! Open the search from the tray icon.");
    }
    return tr("All set! Press the shortcut in any app to search.");
}

// Example: a portal route with a trigger and a working key gives an empty shortcut note, so the
// result is "Change it in your desktop's keyboard settings."
QString routePreferencesNote(const DesktopRoutes& routes, bool enabled, bool conflict) {
    if (const QString note = routeShortcutNote(routes, enabled, conflict); !note.isEmpty())
        return note;
    if (routes.hotKeyRoute() == DesktopRoutes::HotKeyRoute::portal)
        return tr("Change it in your desktop\u2019s keyboard settings.");
    return tr("Change it in the menu bar panel.");
}

} // namespace Dialcove
