/*
 * Chooses how the tray icon looks for each menu status and desktop colour scheme. themeName turns
 * a status into an icon name, and colour picks the glyph's colour. edge picks an outline of the
 * opposite lightness to that glyph, and edged paints that outline by spreading the glyph's alpha
 * outwards and then drawing the glyph on top.
 */
#include "Dialcove/Shell/StatusIconArt.hpp"

#include "MurvelUI/Brand/SystemPalette.hpp"
#include "Platform/Installation/DesktopIdentity.hpp"

#include <QPainter>
#include <algorithm>

namespace Dialcove {

using DialcoveCore::MenuStatus;
using Scheme = Platform::DesktopColorScheme::Scheme;

QString StatusIconArt::themeName(MenuStatus status) {
    const auto state = [status] {
        switch (status) {
        case MenuStatus::ready:
            return "ready";
        case MenuStatus::disabled:
            return "off";
        case MenuStatus::needsPermission:
        case MenuStatus::shortcutConflict:
            return "attention";
        case MenuStatus::copied:
            return "copied";
        }
        // Reached only for a value outside the listed cases, which then shows as ready.
        return "ready";
    }();
    // For example, copied gives the app id followed by "-copied-symbolic".
    return Platform::DesktopIdentity::appId() + QLatin1Char('-') + QLatin1String(state) +
           QLatin1String("-symbolic");
}

QColor StatusIconArt::colour(Scheme scheme, const QPalette& palette) {
    switch (scheme) {
    case Scheme::preferDark:
        return MurvelUI::SystemPalette::primary(MurvelUI::MurvelColorScheme::dark);
    case Scheme::preferLight:
        return MurvelUI::SystemPalette::primary(MurvelUI::MurvelColorScheme::light);
    case Scheme::unknown:
    case Scheme::noPreference:
        break;
    }
    // With no stated preference, the glyph takes the palette's window-text colour.
    return palette.color(QPalette::WindowText);
}

std::optional<QColor> StatusIconArt::edge(Scheme scheme, const QColor& glyph) {
    // Either stated preference gets no edge.
    if (scheme == Scheme::preferDark || scheme == Scheme::preferLight)
        return std::nullopt;
    // Dark on a light glyph, light on a dark one.
    return glyph.lightnessF() > 0.5 ? QColor(0x12, 0x12, 0x12) : QColor(0xf6, 0xf6, 0xf6);
}

QImage StatusIconArt::edged(const QImage& glyph, const QColor& edge, int width) {
    // ARGB32 lets each scan line be read as QRgb values that carry alpha.
    const QImage source = glyph.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    // Keeping the ratio makes the result draw at the glyph's logical size on high-density screens.
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(Qt::transparent);
    const int w = source.width();
    const int h = source.height();
    // The edge: every pixel within `width` of the glyph, as opaque as the most opaque one near it.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int alpha = 0;
            // A width of 1 scans a 3 by 3 square. The alpha check stops the row loop once full
            // opacity is found.
            for (int dy = -width; dy <= width && alpha < 255; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= h)
                    continue;
                const auto* near = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
                for (int dx = -width; dx <= width; ++dx) {
                    const int sx = x + dx;
                    if (sx >= 0 && sx < w)
                        alpha = std::max(alpha, qAlpha(near[sx]));
                }
            }
            // For example, a transparent pixel beside a glyph pixel of alpha 200 becomes edge
            // colour at alpha 200.
            line[x] = qRgba(edge.red(), edge.green(), edge.blue(), alpha);
        }
    }
    // The glyph over it.
    QPainter painter(&out);
    // The default source-over mode lets the glyph cover the edge wherever the glyph is opaque.
    painter.drawImage(QPointF(0, 0), source);
    painter.end();
    return out;
}

} // namespace Dialcove
