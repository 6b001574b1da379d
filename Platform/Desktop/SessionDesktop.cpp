/*
 * Works out the session's desktop from the environment: currentSessionDesktop() reads
 * $XDG_CURRENT_DESKTOP and whether $SWAYSOCK is set, and sessionDesktopOf() decides between them.
 */
#include "Platform/Desktop/SessionDesktop.hpp"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace Platform {

SessionDesktop currentSessionDesktop() {
    return sessionDesktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), !qEnvironmentVariableIsEmpty("SWAYSOCK"));
}

SessionDesktop sessionDesktopOf(QStringView currentDesktop, bool swaySocket) {
    // Names match whole and regardless of case: "ubuntu:GNOME" skips "ubuntu" and gives gnome,
    // while an empty value gives sway with a sway socket and other without one.
    for (const QStringView name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        // GNOME Classic and Flashback name GNOME too, and use its settings.
        if (name.compare(u"GNOME", Qt::CaseInsensitive) == 0)
            return SessionDesktop::gnome;
        if (name.compare(u"KDE", Qt::CaseInsensitive) == 0)
            return SessionDesktop::kde;
        if (name.compare(u"sway", Qt::CaseInsensitive) == 0)
            return SessionDesktop::sway;
    }
    return swaySocket ? SessionDesktop::sway : SessionDesktop::other;
}

} // namespace Platform
