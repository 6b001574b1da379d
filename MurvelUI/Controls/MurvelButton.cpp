/*
 * Sizes and paints a push button with a text title in four styles. The outline, font, paddings and
 * colours all come from the style, the control size, the tint and the optional outline and
 * font-role overrides. Each setter that changes the look goes through restyle, which reapplies the
 * font, hands the current outline to the focus ring, and asks for new geometry and a repaint. When
 * the button is given less than its ideal width, wrappedTitle supplies a word-wrapped title box.
 * heightForWidth, firstBaseline and paintEvent all use that box, so the painted title, the
 * reported baseline and the chevron agree.
 */
#include "MurvelUI/Controls/MurvelButton.hpp"

#include "MurvelUI/Brand/LabelContrast.hpp"
#include "MurvelUI/Brand/MurvelColor.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Controls/BrandFocusRing.hpp"
#include "MurvelUI/Controls/DefaultAction.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace MurvelUI {

namespace {

// The chevron is 7 points wide and sits 6 points after the title, so a menu indicator adds 13
// points to the ideal width.
constexpr qreal indicatorWidth = 7;
constexpr qreal indicatorGap = 6;

// Only the bordered style gets a rounded rectangle, with radius 5, 6 or 8 (large and extra-large
// share 8). Glass, prominent and plain all get a capsule, which plain uses only for its focus ring
// because its fill is transparent.
MurvelShape shapeFor(MurvelButton::Style style, MurvelControlSize size) {
    if (style != MurvelButton::Style::bordered)
        return MurvelShape::capsule();
    return MurvelShape::roundedRectangle(size == MurvelControlSize::small     ? 5
                                         : size == MurvelControlSize::regular ? 6
                                                                              : 8);
}

// Regular and large both map to body; only small and extra-large differ.
MurvelTextStyle textStyleFor(MurvelControlSize size) {
    return size == MurvelControlSize::small        ? MurvelTextStyle::subheadline
           : size == MurvelControlSize::extraLarge ? MurvelTextStyle::title3
                                                   : MurvelTextStyle::body;
}

QColor primaryAt(MurvelColorScheme scheme, double opacity) {
    return withOpacity(SystemPalette::primary(scheme), opacity);
}

} // namespace

MurvelButton::MurvelButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    // Tab-only focus means a mouse click never moves the keyboard focus onto the button.
    setFocusPolicy(Qt::TabFocus);
    // Without WA_Hover no HoverEnter or HoverLeave events arrive, so event() would never repaint
    // the hover fill.
    setAttribute(Qt::WA_Hover);
    // A Fixed policy has no shrink flag, so MurvelStackLayout::keepsIdeal treats the button as
    // rigid and gives it its ideal width in a row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The ring must exist before restyle, which passes it the shape; restyle skips that step when
    // ring_ is null.
    ring_ = BrandFocusRing::forKeyboardFocus(this, shape());
    restyle();
}

// Returning early on an unchanged value avoids a needless relayout and repaint; the other setters
// follow the same rule.
void MurvelButton::setButtonStyle(Style style) {
    if (style == style_)
        return;
    style_ = style;
    restyle();
}

void MurvelButton::setControlSize(MurvelControlSize size) {
    if (size == controlSize_)
        return;
    controlSize_ = size;
    restyle();
}

void MurvelButton::setOutline(std::optional<MurvelShape> outline) {
    if (outline == outline_)
        return;
    outline_ = outline;
    restyle();
}

void MurvelButton::setFontRole(std::optional<MurvelFont> role) {
    if (role == fontRole_)
        return;
    fontRole_ = role;
    restyle();
}

MurvelShape MurvelButton::shape() const {
    return outline_ ? *outline_ : shapeFor(style_, controlSize_);
}

// A font role, when set, replaces the size-derived text style. The resulting FontChange also
// reaches changeEvent, which updates geometry again.
void MurvelButton::restyle() {
    if (fontRole_)
        applyFont(this, *fontRole_);
    else
        applyFont(this, textStyleFor(controlSize_));
    if (ring_)
        ring_->setShape(shape());
    updateGeometry();
    update();
}

// The tint changes only colours, never size, so a repaint is enough.
void MurvelButton::setTint(const QColor& tint) {
    if (tint == tint_)
        return;
    tint_ = tint;
    update();
}

void MurvelButton::setShowsMenuIndicator(bool shows) {
    if (shows == menuIndicator_)
        return;
    menuIndicator_ = shows;
    updateGeometry();
    update();
}

// Example: a regular bordered button pads 10 on each side, a regular glass or prominent one 12,
// and a plain button always 4 whatever its size.
int MurvelButton::horizontalPadding() const {
    const int base = controlSize_ == MurvelControlSize::small     ? 8
                     : controlSize_ == MurvelControlSize::regular ? 10
                     : controlSize_ == MurvelControlSize::large   ? 14
                                                                  : 16;
    if (style_ == Style::plain)
        return 4;
    return style_ == Style::bordered ? base : base + 2;
}

int MurvelButton::minimumHeight() const {
    return controlSize_ == MurvelControlSize::small     ? 20
           : controlSize_ == MurvelControlSize::regular ? 24
           : controlSize_ == MurvelControlSize::large   ? 30
                                                        : 36;
}

// Small and regular pad 3 above and below; large and extra-large pad 7.
int MurvelButton::verticalPadding() const {
    return controlSize_ == MurvelControlSize::small || controlSize_ == MurvelControlSize::regular ? 3 : 7;
}

int MurvelButton::indicatorExtent() const {
    return menuIndicator_ ? int(std::ceil(indicatorGap + indicatorWidth)) : 0;
}

// Wrapping starts only below the ideal width. The title is measured in a box 1e6 tall, so its
// height is unbounded, and it is centred vertically. Example: a regular bordered button at width
// 80 has 80 − 20 = 60 points for the title; the width never drops below 1, even at width 0.
std::optional<QRectF> MurvelButton::wrappedTitle(QSize size) const {
    if (size.width() >= sizeHint().width())
        return std::nullopt;
    const qreal available = std::max(1, size.width() - 2 * horizontalPadding() - indicatorExtent());
    const QRectF box = QFontMetricsF(font()).boundingRect(QRectF(0, 0, available, 1e6),
                                                          Qt::AlignHCenter | Qt::TextWordWrap, text());
    return QRectF(horizontalPadding(), (size.height() - box.height()) / 2, available, box.height());
}

// The height never drops below the ideal height. Example: a regular button whose title wraps into
// a box 34 high needs 34 + 2·3 = 40, which beats the ideal 24.
int MurvelButton::heightForWidth(int width) const {
    const QSize ideal = sizeHint();
    const std::optional<QRectF> wrapped = wrappedTitle({width, ideal.height()});
    if (!wrapped)
        return ideal.height();
    return std::max(ideal.height(), int(std::ceil(wrapped->height())) + 2 * verticalPadding());
}

QSize MurvelButton::sizeHint() const {
    return sizeHintFor(text());
}

// Example: a 50-point title on a regular bordered button with a chevron is 50 + 20 + 13 = 83 wide.
// A 17-point line gives 17 + 6 = 23 high, which is raised to the minimum of 24.
QSize MurvelButton::sizeHintFor(const QString& label) const {
    const QFontMetricsF metrics(font());
    qreal width = metrics.horizontalAdvance(label) + 2 * horizontalPadding();
    if (menuIndicator_)
        width += indicatorGap + indicatorWidth;
    const int vertical = verticalPadding();
    // An extra-large title is at least 25 points high, whatever its font.
    const int title =
        std::max(int(std::ceil(metrics.height())), controlSize_ == MurvelControlSize::extraLarge ? 25 : 0);
    const int height = std::max(minimumHeight(), title + 2 * vertical);
    return {int(std::ceil(width)), height};
}

// A wrapped title's baseline is its first line's ascent below the box top. A single line is
// centred vertically and its baseline is that centred line's ascent.
int MurvelButton::firstBaseline(QSize size) const {
    const QFontMetricsF metrics(font());
    if (const std::optional<QRectF> wrapped = wrappedTitle(size))
        return int(std::round(wrapped->top() + metrics.ascent()));
    return int(std::round((size.height() - metrics.height()) / 2 + metrics.ascent()));
}

MurvelAccessibility MurvelButton::accessibility() const {
    return MurvelAccessibility::element(QAccessible::Button, text(), {}, accessibleDescription());
}

// Half opacity when disabled dims the fill, the title and the chevron alike, since everything is
// painted through this painter.
void MurvelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const MurvelColorScheme scheme = MurvelEnvironment::of(this)->colorScheme();
    const bool dark = scheme == MurvelColorScheme::dark;
    if (!isEnabled())
        painter.setOpacity(0.5);

    QColor fill;
    if (style_ == Style::plain) {
        fill = Qt::transparent;
    } else if (style_ == Style::glass) {
        fill = SystemPalette::glass(scheme);
        if (isDown())
            fill = primaryAt(scheme, dark ? 0.22 : 0.14);
        else if (underMouse() && isEnabled())
            fill.setAlphaF(std::min(1.0f, fill.alphaF() + 0.12f));
    } else if (style_ == Style::prominent) {
        // The tint's own alpha is dropped, so the prominent fill is always opaque before it is
        // darkened or lightened.
        fill = tint_.isValid() ? tint_ : SystemPalette::accent(scheme);
        fill.setAlpha(255);
        // The title's colour is chosen against the tint itself, pressed or not.
        if (isDown())
            fill = fill.darker(115);
        else if (underMouse() && isEnabled())
            fill = fill.lighter(108);
    } else {
        // Bordered style: the primary colour at an opacity that rises from rest to hover to
        // pressed, a little stronger in the dark scheme.
        fill = primaryAt(scheme, isDown()                      ? (dark ? 0.26 : 0.18)
                                 : underMouse() && isEnabled() ? (dark ? 0.18 : 0.12)
                                                               : (dark ? 0.13 : 0.08));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The fill follows shape(), so an outline override changes the drawn fill as well as the focus
    // ring.
    painter.drawPath(shape().path(QRectF(rect())));

    QColor label = style_ == Style::prominent
                       ? labelColorOn(tint_.isValid() ? tint_ : SystemPalette::accent(scheme))
                       : SystemPalette::primary(scheme);
    // Plain buttons show the tint (or the accent) in the title itself, at 60% while pressed, in
    // place of a fill.
    if (style_ == Style::plain) {
        label = tint_.isValid() ? tint_ : SystemPalette::accent(scheme);
        if (isDown())
            label = withOpacity(label, 0.6);
    }
    const QFontMetricsF metrics(font());
    const qreal contentWidth =
        metrics.horizontalAdvance(text()) + (menuIndicator_ ? indicatorGap + indicatorWidth : 0);
    // On one line, the title and the chevron are centred together as one unit.
    const qreal x = (width() - contentWidth) / 2;
    painter.setPen(label);
    painter.setFont(font());
    // Painting uses the same baseline that layouts receive from firstBaseline, so baseline-aligned
    // rows match what is drawn.
    const qreal baseline = firstBaseline(size());
    const std::optional<QRectF> wrapped = wrappedTitle(size());
    if (wrapped)
        painter.drawText(*wrapped, Qt::AlignHCenter | Qt::TextWordWrap, text());
    else
        painter.drawText(QPointF(x, baseline), text());
    if (menuIndicator_) {
        // On a wrapped title, the chevron follows the wrapped box's right edge; otherwise it
        // follows the title's advance.
        const qreal left =
            wrapped ? wrapped->right() + indicatorGap : x + metrics.horizontalAdvance(text()) + indicatorGap;
        // The chevron is centred on half the cap height above the baseline, and its points lie
        // indicatorWidth/4 = 1.75 above and below that line.
        const qreal middle = baseline - metrics.capHeight() / 2;
        QPen pen(label, 1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath chevron;
        chevron.moveTo(left, middle - indicatorWidth / 4);
        chevron.lineTo(left + indicatorWidth / 2, middle + indicatorWidth / 4);
        chevron.lineTo(left + indicatorWidth, middle - indicatorWidth / 4);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }
}

void MurvelButton::changeEvent(QEvent* event) {
    // The size hint is measured with the font, so a font change must tell the layout to ask again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

bool MurvelButton::event(QEvent* event) {
    // The hover state feeds the fill colour, so entering or leaving must repaint.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void MurvelButton::keyPressEvent(QKeyEvent* event) {
    // Only keys that clickOnReturn leaves unhandled reach the standard button handling.
    if (!MurvelUI::clickOnReturn(this, event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace MurvelUI
