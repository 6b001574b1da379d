#pragma once

#include "DialcoveCore/MenuStatus.hpp"
#include "Platform/Desktop/DesktopColorScheme.hpp"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <optional>

namespace Dialcove {

// What the tray icon of each status looks like beyond its symbol: the colour it is drawn in, so
// that it reads on the panel, and the name of the symbolic icon of the same meaning that an
// installed copy puts in the hicolor theme (data/CMakeLists.txt installs them under these names).
struct StatusIconArt {
    StatusIconArt() = delete;

    // "<app id>-ready-symbolic", "-off-", "-attention-" (both problems) or "-copied-symbolic".
    static QString themeName(DialcoveCore::MenuStatus status);

    // Light on a desktop that prefers dark, dark on one that prefers light; where the desktop
    // says neither, the palette's text colour, as the app's own windows draw their text.
    static QColor colour(Platform::DesktopColorScheme::Scheme scheme, const QPalette& palette);

    // Where the desktop says neither, the panel the icon sits on may be black or white (sway's bar
    // is black and says nothing): the glyph gets an edge of the opposite lightness, so it reads on
    // both. None where the desktop said which it prefers.
    static std::optional<QColor> edge(Platform::DesktopColorScheme::Scheme scheme, const QColor& glyph);

    // `glyph` (a symbol drawn on transparency) with an edge `width` pixels wide around its shape.
    static QImage edged(const QImage& glyph, const QColor& edge, int width = 1);
};

} // namespace Dialcove
