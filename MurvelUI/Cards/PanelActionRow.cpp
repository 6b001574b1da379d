/*
 * Builds one search-panel row as a horizontal stack: a padded label stack holding the symbol and a
 * title-and-badge group, then an optional trailing view. When `Inputs` carries `perform`, the
 * label is wrapped in a private ActionButton. The row keeps its `Inputs` as live state: the button
 * reads it when painting and when answering accessibility, so each setter only stores the value
 * and repaints the action area. One event filter refits the icon column when the symbol's font or
 * direction changes. Once a reporter is set, the same filter reports each part's frame on every
 * move or resize, skipping frames that have not changed.
 */
#include "MurvelUI/Cards/PanelActionRow.hpp"

#include "MurvelUI/Brand/MurvelAccessibility.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Brand/MurvelShape.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Controls/MurvelSymbolView.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>

namespace MurvelUI {

// The clickable area: a plain button around the row label, filled by the row's state.
class PanelActionRow::ActionButton final : public QAbstractButton, public MurvelAccessibleElement {
public:
    // The button is a child of the row and takes the label into its own layout, so the whole label
    // area is the click and hover target; with Qt::TabFocus it can be reached with Tab.
    ActionButton(PanelActionRow* row, QWidget* label) : QAbstractButton(row), row_(row) {
        auto* layout = new MurvelStackLayout(MurvelStackLayout::Axis::horizontal, 0,
                                             MurvelStackLayout::Alignment::center, this);
        layout->addWidget(label, MurvelStackLayout::Options::filling());
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // Title, value and hint are read from the row at each call, so a later setTitle is announced
    // without the button being told; an absent value or hint becomes an empty string.
    MurvelAccessibility accessibility() const override {
        const Inputs& inputs = row_->inputs_;
        return MurvelAccessibility::combined(QAccessible::Button, inputs.title,
                                             inputs.value.value_or(QString()),
                                             inputs.hint.value_or(QString()));
    }

protected:
    // The fill is asked of the row at every paint, which is why the row's setters need only call
    // update() on the action area.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(MurvelShape::roundedRectangle(8).path(QRectF(rect())),
                         row_->fillColor(MurvelEnvironment::of(this)->colorScheme()));
    }
    // Hover is kept by the row, not by the button; pointerMoved ignores repeats, so only a real
    // change repaints.
    void enterEvent(QEnterEvent* event) override {
        row_->pointerMoved(true);
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        row_->pointerMoved(false);
        QAbstractButton::leaveEvent(event);
    }

private:
    PanelActionRow* row_;
};

PanelActionRow::PanelActionRow(Inputs inputs, QWidget* trailing, QWidget* parent)
    : MurvelStack(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center, parent),
      inputs_(std::move(inputs)), trailing_(trailing) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    setFillsWidth(true);

    // The row label: symbol, then title and badge.
    auto* label =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center);
    label_ = label;
    label->setPadding(8);
    label->stack()->setMinimumCrossExtent(36);
    label->setFillsWidth(true);
    const MurvelBrand brand = inputs_.brand;
    icon_ = new MurvelSymbolView(inputs_.symbol, MurvelColor(brand.accent(MurvelColorScheme::light),
                                                             brand.accent(MurvelColorScheme::dark)));
    textGroup_ =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 4, MurvelStackLayout::Alignment::center);
    textGroup_->setFillsWidth(true);
    // Title and badge get no font of their own, so both inherit the callout style set on the
    // group.
    applyFont(textGroup_, MurvelTextStyle::callout);
    title_ = new MurvelText(inputs_.title);
    title_->setMaximumLines(2);
    badge_ = new MurvelText(inputs_.badge.value_or(QString()));
    // A fixed horizontal policy keeps the badge at full width, so the two-line title is what gives
    // way.
    badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    badge_->setVisible(inputs_.badge.has_value());
    textGroup_->stack()->addWidget(title_, {});
    textGroup_->stack()->addWidget(badge_, {});
    // A symbol grown with the text widens its column rather than shrinking.
    label->stack()->addWidget(icon_, MurvelStackLayout::Options::atLeast(20));
    label->stack()->addWidget(textGroup_, MurvelStackLayout::Options::filling());
    // The filter refits the column on later font or direction changes; the call that follows sizes
    // it for the current symbol.
    icon_->installEventFilter(this);
    fitIconColumn();

    // With `perform`, the button becomes the action area. Without it, the bare label is the action
    // area, and fillColor stays transparent.
    if (inputs_.perform) {
        auto* button = new ActionButton(this, label);
        button->setEnabled(!inputs_.isDisabled);
        // isDisabled is checked again at click time, as well as through the button's enabled
        // state.
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (inputs_.perform && !inputs_.isDisabled)
                inputs_.perform();
        });
        actionArea_ = button;
    } else {
        actionArea_ = label;
    }
    stack()->addWidget(actionArea_, MurvelStackLayout::Options::filling());
    if (trailing_)
        stack()->addWidget(trailing_, MurvelStackLayout::Options::prioritized(1));
}

void PanelActionRow::setTitle(const QString& title) {
    inputs_.title = title;
    title_->setText(title);
}

void PanelActionRow::setBadge(const std::optional<QString>& badge) {
    inputs_.badge = badge;
    badge_->setText(badge.value_or(QString()));
    badge_->setVisible(badge.has_value());
}

// Only a button is enabled or disabled here; a static label just repaints.
void PanelActionRow::setIsDisabled(bool disabled) {
    inputs_.isDisabled = disabled;
    if (inputs_.perform)
        actionArea_->setEnabled(!disabled);
    actionArea_->update();
}

// A present value overrides the row's own pointer tracking; nullopt hands control back to
// pointerInside_ (see fillColor).
void PanelActionRow::setHovered(std::optional<bool> hovered) {
    inputs_.hovered = hovered;
    actionArea_->update();
}

void PanelActionRow::setSuggested(bool suggested) {
    inputs_.isSuggested = suggested;
    actionArea_->update();
}

void PanelActionRow::pointerMoved(bool inside) {
    if (inside == pointerInside_)
        return;
    pointerInside_ = inside;
    actionArea_->update();
}

// No action or disabled is checked first, so a disabled suggested row shows no fill; hover
// outranks suggested. Example: hovered is nullopt, the pointer is inside and the row is suggested,
// so the row gets the 8% neutral fill, not the 16% brand fill.
QColor PanelActionRow::fillColor(MurvelColorScheme scheme) const {
    if (!inputs_.perform || inputs_.isDisabled)
        return Qt::transparent;
    if (inputs_.hovered.value_or(pointerInside_))
        return withOpacity(SystemPalette::primary(scheme), 0.08);
    if (inputs_.isSuggested)
        return withOpacity(inputs_.brand.color, 0.16); // the brand colour itself, not the accent
    return Qt::transparent;
}

// Clearing the cache makes every present part report once right away. A null trailing view is
// skipped. An empty reporter stops reports; eventFilter and reportParts both check report_.
void PanelActionRow::setOnLayout(LayoutReporter report) {
    report_ = std::move(report);
    reported_.clear();
    if (!report_)
        return;
    for (QWidget* part :
         {actionArea_, static_cast<QWidget*>(icon_), static_cast<QWidget*>(textGroup_), trailing_})
        if (part)
            part->installEventFilter(this);
    reportParts();
}

// Example: a symbol 27 wide gives overflow 7, leading 3 and trailing 4, so the padding before it
// becomes 5 and the gap after it 8. At 36 or more both reach 8 (padding 0, gap 4), and any wider
// symbol widens the row.
void PanelActionRow::fitIconColumn() {
    // The symbol sits centred on a column 20 wide. One grown with the text reaches past that column
    // into the padding before it and the gap after it, so the title starts where it always does and
    // the row is no wider than at the regular sizes; only a symbol that would cover all of both
    // widens the row.
    const int overflow = std::max(0, icon_->sizeHint().width() - 20);
    const int leading = std::min(overflow / 2, 8);
    const int trailing = std::min(overflow - overflow / 2, 8);
    // In right-to-left the symbol's leading side is the right, so the reduced margin moves to the
    // right edge.
    label_->setPadding(icon_->layoutDirection() == Qt::RightToLeft ? QMargins(8, 8, 8 - leading, 8)
                                                                   : QMargins(8 - leading, 8, 8, 8));
    label_->stack()->setSpacing(12 - trailing);
}

// Returns false so the watched widgets still get every event. A move or resize of any watched
// part, the icon included, triggers a report.
bool PanelActionRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == icon_ &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange))
        fitIconColumn();
    if (report_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        reportParts();
    return false;
}

// Frames are mapped into the row's coordinates. reported_ keeps the last frame sent per part,
// keyed by the part's integer value, so unchanged parts are not sent again; report_ is checked on
// each turn of the loop.
void PanelActionRow::reportParts() {
    const std::pair<PanelActionRowPart, QWidget*> parts[] = {
        {PanelActionRowPart::action, actionArea_},
        {PanelActionRowPart::icon, icon_},
        {PanelActionRowPart::text, textGroup_},
        {PanelActionRowPart::shortcut, trailing_},
    };
    for (const auto& [part, widget] : parts) {
        if (!widget || !report_)
            continue;
        const QRectF frame(QPointF(widget->mapTo(this, QPoint(0, 0))), QSizeF(widget->size()));
        const auto key = static_cast<int>(part);
        if (reported_.contains(key) && reported_.value(key) == frame)
            continue;
        reported_.insert(key, frame);
        report_(part, frame);
    }
}

} // namespace MurvelUI
