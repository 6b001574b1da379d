#include "Dialcove/Shell/LiveRuntime.hpp"
#include "Dialcove/Shell/StatusIconArt.hpp"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using Dialcove::LiveRuntime;
using Dialcove::StatusIconArt;
using DialcoveCore::MenuStatus;
using Scheme = Platform::DesktopColorScheme::Scheme;

namespace {

double luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How an icon reads on a panel of one colour: of its inked pixels (half opaque or more) the share
// that stands out from the panel by 3:1 or more, and whether those trace the whole shape (their
// bounds reach the ink's, but for an edge that melts into the panel).
struct Reading {
    double share = 0;
    bool tracesShape = false;
};

Reading readOn(const QImage& icon, const QColor& panel) {
    QImage shown(icon.size(), QImage::Format_ARGB32);
    shown.fill(panel);
    QPainter painter(&shown);
    painter.drawImage(0, 0, icon);
    painter.end();
    const QImage alpha = icon.convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    int standing = 0;
    QRect inkBounds;
    QRect standingBounds;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            if (qAlpha(alpha.pixel(x, y)) < 128)
                continue;
            ++ink;
            inkBounds |= QRect(x, y, 1, 1);
            if (contrast(QColor(shown.pixel(x, y)), panel) >= 3) {
                ++standing;
                standingBounds |= QRect(x, y, 1, 1);
            }
        }
    return {ink == 0 ? 0 : double(standing) / ink,
            ink > 0 && standingBounds.adjusted(-3, -3, 3, 3).contains(inkBounds)};
}

// Where the desktop says nothing of its colours, every status icon reads on a black panel and on a
// white one, whatever colour the app's palette gives its text: at every size a tray asks for.
TEST(StatusIconArt, WhereTheDesktopSaysNothingTheIconReadsOnBlackAndOnWhite) {
    const MenuStatus statuses[] = {MenuStatus::ready, MenuStatus::disabled, MenuStatus::needsPermission,
                                   MenuStatus::copied};
    const QColor texts[] = {QColor(0x1e, 0x1e, 0x1e), QColor(0xf2, 0xf2, 0xf2), QColor(0x80, 0x80, 0x80)};
    for (const Scheme scheme : {Scheme::unknown, Scheme::noPreference})
        for (const QColor& text : texts)
            for (const MenuStatus status : statuses) {
                SCOPED_TRACE(testing::Message() << "scheme " << int(scheme) << ", text " << qPrintable(text.name())
                                                << ", status " << int(status));
                QPalette palette;
                palette.setColor(QPalette::WindowText, text);
                const QColor glyph = StatusIconArt::colour(scheme, palette);
                const std::optional<QColor> edge = StatusIconArt::edge(scheme, glyph);
                ASSERT_TRUE(edge.has_value());
                const QIcon icon = LiveRuntime::statusIcon(status, glyph, edge);
                ASSERT_FALSE(icon.availableSizes().isEmpty());
                for (const QSize size : icon.availableSizes()) {
                    SCOPED_TRACE(size.width());
                    const QImage image = icon.pixmap(size).toImage();
                    for (const QColor panel : {QColor(Qt::black), QColor(Qt::white)}) {
                        const Reading reading = readOn(image, panel);
                        EXPECT_TRUE(reading.tracesShape) << "on " << qPrintable(panel.name());
                        EXPECT_GE(reading.share, 0.1) << "on " << qPrintable(panel.name());
                    }
                }
            }
}

// The measure tells: a dark glyph with no edge is lost on black. Where the desktop prefers dark or
// light, the icon is drawn for that panel alone, with no edge.
TEST(StatusIconArt, AKnownSchemeGetsOneColourForItsPanelAndNoEdge) {
    const QImage plain = LiveRuntime::statusIcon(MenuStatus::ready, QColor(0x1e, 0x1e, 0x1e)).pixmap(22).toImage();
    EXPECT_LT(readOn(plain, Qt::black).share, 0.05);
    EXPECT_FALSE(readOn(plain, Qt::black).tracesShape);

    const struct {
        Scheme scheme;
        QColor panel;
    } cases[] = {{Scheme::preferDark, QColor(0x20, 0x20, 0x20)}, {Scheme::preferLight, QColor(0xf0, 0xf0, 0xf0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scheme));
        const QColor glyph = StatusIconArt::colour(c.scheme, QPalette());
        EXPECT_FALSE(StatusIconArt::edge(c.scheme, glyph).has_value());
        const QImage image = LiveRuntime::statusIcon(MenuStatus::ready, glyph).pixmap(22).toImage();
        const Reading reading = readOn(image, c.panel);
        EXPECT_TRUE(reading.tracesShape);
        EXPECT_GT(reading.share, 0.9);
    }
}

} // namespace
