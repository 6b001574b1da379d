/*
 * Maps font roles to a text style and weight, and keeps bound widgets' fonts in step with their
 * window's text size. applyFont attaches at most one binding per widget. The binding recomputes
 * the font on the environment's change event, on parent changes and on show. The size comes from
 * the window's environment, capped by the smallest limit set on the widget or its ancestors up to
 * the window.
 */
#include "MurvelUI/Brand/MurvelFont.hpp"

#include "MurvelUI/Brand/MurvelEnvironment.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace MurvelUI {

namespace {

constexpr const char* typeSizeLimitProperty = "murvelUI.typeSizeLimit";

// Keeps a widget's font at its text style while the window's text size changes.
class FontBinding final : public QObject {
public:
    // The binding is the widget's child, so it dies with the widget, and it sets the font right
    // away.
    FontBinding(QWidget* widget, MurvelTextStyle style, std::optional<QFont::Weight> weight)
        : QObject(widget), widget_(widget), style_(style), weight_(weight) {
        widget->installEventFilter(this);
        apply();
    }

    void rebind(MurvelTextStyle style, std::optional<QFont::Weight> weight) {
        style_ = style;
        weight_ = weight;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A reparented or newly shown widget may now sit under another window or another limit, so
        // the font is recomputed.
        if (watched == widget_ && (event->type() == MurvelEnvironment::changeEventType() ||
                                   event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
            apply();
        return false;
    }

private:
    void apply() {
        const QFont font = textStyleFont(style_, typeSizeAt(widget_), weight_);
        // The resolve mask is compared too, so a font that is equal but has other explicitly set
        // attributes is still applied. A fully identical font skips setFont.
        if (!(widget_->font() == font && widget_->font().resolveMask() == font.resolveMask()))
            widget_->setFont(font);
    }

    QWidget* widget_;
    MurvelTextStyle style_;
    std::optional<QFont::Weight> weight_;
};

} // namespace

MurvelTextStyle textStyleOf(MurvelFont role) {
    switch (role) {
    case MurvelFont::title:
        return MurvelTextStyle::largeTitle;
    case MurvelFont::text:
    case MurvelFont::textSemibold:
    case MurvelFont::welcomeTitle:
    case MurvelFont::mark:
        return MurvelTextStyle::title2;
    case MurvelFont::support:
    case MurvelFont::supportSemibold:
    case MurvelFont::footerSymbol:
        return MurvelTextStyle::title3;
    case MurvelFont::heading:
        return MurvelTextStyle::headline;
    case MurvelFont::detail:
    case MurvelFont::detailSemibold:
    case MurvelFont::keyCap:
        return MurvelTextStyle::callout;
    case MurvelFont::versionLine:
        return MurvelTextStyle::caption;
    case MurvelFont::readout:
        return MurvelTextStyle::title;
    }
    // Any role not listed falls back to body.
    return MurvelTextStyle::body;
}

std::optional<QFont::Weight> weightOf(MurvelFont role) {
    switch (role) {
    case MurvelFont::title:
    case MurvelFont::welcomeTitle:
        return QFont::Bold;
    case MurvelFont::textSemibold:
    case MurvelFont::supportSemibold:
    case MurvelFont::detailSemibold:
    case MurvelFont::keyCap:
    case MurvelFont::readout:
        return QFont::DemiBold;
    // All other roles give no weight.
    default:
        return std::nullopt;
    }
}

QFont fontFor(MurvelFont role, MurvelTypeSize typeSize) {
    return textStyleFont(textStyleOf(role), typeSize, weightOf(role));
}

void applyFont(QWidget* widget, MurvelFont role) {
    applyFont(widget, textStyleOf(role), weightOf(role));
}

void applyFont(QWidget* widget, MurvelTextStyle style, std::optional<QFont::Weight> weight) {
    Q_ASSERT(widget);
    // Reusing an existing binding keeps repeated calls from stacking several bindings on one
    // widget.
    for (QObject* child : widget->children()) {
        if (auto* binding = dynamic_cast<FontBinding*>(child)) {
            binding->rebind(style, weight);
            return;
        }
    }
    new FontBinding(widget, style, weight);
}

void limitTypeSize(QWidget* widget, MurvelTypeSize largest) {
    Q_ASSERT(widget);
    widget->setProperty(typeSizeLimitProperty, static_cast<int>(largest));
    // Every font bound inside takes the new size, as after a change of the window's text size.
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    widgets.prepend(widget);
    for (QWidget* inside : widgets) {
        QEvent change(MurvelEnvironment::changeEventType());
        QCoreApplication::sendEvent(inside, &change);
    }
}

MurvelTypeSize typeSizeAt(const QWidget* widget) {
    Q_ASSERT(widget);
    // This may create the window's environment if none exists yet.
    MurvelTypeSize size = MurvelEnvironment::of(widget)->typeSize();
    for (const QWidget* holder = widget; holder; holder = holder->parentWidget()) {
        const QVariant limit = holder->property(typeSizeLimitProperty);
        if (limit.isValid())
            size = std::min(size, static_cast<MurvelTypeSize>(limit.toInt()));
        // Limits above the window are not applied.
        if (holder->isWindow())
            break;
    }
    return size;
}

} // namespace MurvelUI
