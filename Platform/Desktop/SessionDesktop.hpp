#pragma once

#include <QStringView>

namespace Platform {

// The desktop of the session, for the texts that say how to open Dialcove in the desktop's own
// words: the few desktops whose settings for a shortcut that runs a command are known, else other.
enum class SessionDesktop { other, gnome, kde, sway };

// The session's desktop, from $XDG_CURRENT_DESKTOP and, since sway may set none, $SWAYSOCK.
SessionDesktop currentSessionDesktop();

// From a $XDG_CURRENT_DESKTOP value (a colon-separated list, "ubuntu:GNOME") and whether a sway
// socket is named: the first name it knows wins, a sway socket counts where no name is known.
SessionDesktop sessionDesktopOf(QStringView currentDesktop, bool swaySocket);

} // namespace Platform
