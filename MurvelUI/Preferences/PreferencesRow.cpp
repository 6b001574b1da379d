/*
 * Places a label block (title and optional note) and one control by hand rather than with a
 * QLayout. place(width) computes both rectangles and the row's height; heightForWidth, event,
 * resizeEvent and setNote all use it, so the measured height and the placed geometry always agree.
 * The environment's type size picks side-by-side or stacked placement. The constructor re-parents
 * and styles the control, and setNote creates the note view on first use and keeps the control's
 * accessible description in step when the control names itself.
 */
#include "MurvelUI/Preferences/PreferencesRow.hpp"

#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Controls/ChoiceMenu.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelStack.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"

#include <QEvent>
#include <algorithm>

namespace MurvelUI {

namespace {

// The title and note, hidden from screen readers when the control reads them itself.
class LabelBlock final : public MurvelStack, public MurvelAccessibleElement {
public:
    // A vertical stack, 4 apart and leading-aligned, holds the title and the note.
    explicit LabelBlock(bool hidden)
        : MurvelStack(MurvelStackLayout::Axis::vertical, 4, MurvelStackLayout::Alignment::leading),
          hidden_(hidden) {}
    MurvelAccessibility accessibility() const override {
        // Decoration keeps screen readers off the label when the control already reads the title;
        // otherwise a default accessibility is returned.
        return hidden_ ? MurvelAccessibility::decoration() : MurvelAccessibility();
    }

private:
    bool hidden_;
};

constexpr int horizontalSpacing = 12;
constexpr int verticalSpacing = 8;

} // namespace

PreferencesRow::PreferencesRow(const QString& title, const std::optional<QString>& note, bool controlIsNamed,
                               QWidget* control, QWidget* parent)
    : QWidget(parent), label_(new LabelBlock(controlIsNamed)), title_(new MurvelText(title)),
      control_(control), controlIsNamed_(controlIsNamed) {
    // Expanding horizontally so the row takes the width it is given; height-for-width so its
    // height follows its wrapping label.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    label_->setParent(this);
    applyFont(label_, MurvelFont::support);
    label_->stack()->addWidget(title_, MurvelStackLayout::Options::filling());
    if (note)
        setNote(note);
    if (control_) {
        control_->setParent(this);
        // Buttons and switches are set to the large control size; any other control only gets the
        // support font.
        if (auto* button = qobject_cast<MurvelButton*>(control_)) {
            button->setControlSize(MurvelControlSize::large);
            button->setFontRole(MurvelFont::support);
        } else if (auto* toggle = qobject_cast<MurvelSwitch*>(control_)) {
            toggle->setControlSize(MurvelControlSize::large);
            applyFont(control_, MurvelFont::support);
        } else {
            applyFont(control_, MurvelFont::support);
        }
        // The note becomes the control's description only when the control names itself, matching
        // the hidden label.
        if (controlIsNamed_ && note)
            control_->setAccessibleDescription(*note);
    }
}

MurvelText* PreferencesRow::noteView() const {
    return note_ && !note_->isHidden() ? note_ : nullptr;
}

void PreferencesRow::setNote(const std::optional<QString>& note) {
    // The first note creates the view and adds it under the title; later calls reuse it.
    if (note && !note_) {
        note_ = new MurvelText(*note);
        note_->setColor(MurvelColor::of(&BrandPalette::secondary));
        label_->stack()->addWidget(note_, MurvelStackLayout::Options::filling());
    } else if (note_) {
        // With no note the text is cleared and the view hidden rather than deleted, so a later
        // note reuses it.
        note_->setText(note.value_or(QString()));
    }
    if (note_)
        note_->setHidden(!note);
    if (control_ && controlIsNamed_)
        control_->setAccessibleDescription(note.value_or(QString()));
    updateGeometry();
    // Children are placed at once because a note changes the padding (4 to 8) and the label's
    // height.
    placeChildren();
}

bool PreferencesRow::isVertical() const {
    return isAccessibilitySize(MurvelEnvironment::of(this)->typeSize());
}

bool PreferencesRow::showsControl() const {
    // Hidden by a call, not merely not shown yet (as before the row first shows).
    return control_ &&
           !(control_->testAttribute(Qt::WA_WState_ExplicitShowHide) && control_->testAttribute(Qt::WA_WState_Hidden));
}

QSize PreferencesRow::controlSize() const {
    if (!showsControl())
        return {};
    // Its ideal size, within what it allows; a control without a hint keeps its minimum.
    const QSize hint = control_->sizeHint().expandedTo(control_->minimumSizeHint());
    return hint.expandedTo(control_->minimumSize())
        .boundedTo(control_->maximumSize())
        .expandedTo(QSize(0, 0));
}

int PreferencesRow::controlSlotWidth() const {
    const int own = controlSize().width();
    // A choice menu reserves its widest choice, so changing the choice never rewraps the label or
    // changes the row's height.
    if (const auto* menu = qobject_cast<const ChoiceMenu*>(control_); menu && showsControl())
        return std::max(own, menu->widestSizeHint().width());
    return own;
}

PreferencesRow::Placement PreferencesRow::place(int width) const {
    const int padding = verticalPadding();
    QSize control = controlSize();
    // Wider than the row (a long choice at the largest text size), the control takes the row's
    // width and wraps its title rather than run past the window's edge.
    if (control.width() > width) {
        const int narrowed = std::max(0, width);
        // The narrowed control's height comes from heightForWidth at that width, never lower than
        // its own height.
        const int height = control_->hasHeightForWidth() ? control_->heightForWidth(narrowed) : control.height();
        control = QSize(narrowed, std::max(control.height(), height));
    }
    const bool shown = showsControl();
    Placement placement;
    if (isVertical()) {
        const int labelHeight = label_->heightForWidth(width);
        placement.label = QRect(0, 0, width, labelHeight);
        const int controlTop = labelHeight + (shown ? verticalSpacing : 0);
        // Stacked, the label spans the full width and the control hangs at the trailing edge below
        // it.
        placement.control = QRect(width - control.width(), controlTop, control.width(), control.height());
        placement.height = controlTop + (shown ? control.height() : 0);
    } else {
        // At width 400 with a 120 slot the label gets 400 - 120 - 12 = 268.
        const int slot = std::min(controlSlotWidth(), width);
        const int labelWidth = std::max(0, width - (shown ? slot + horizontalSpacing : 0));
        const int labelHeight = label_->heightForWidth(labelWidth);
        const int content = std::max(labelHeight, control.height());
        // Both are centred in the taller of the two: a 40-tall label with a 24-tall control puts
        // the control at y 8.
        placement.label = QRect(0, (content - labelHeight) / 2, labelWidth, labelHeight);
        placement.control = QRect(width - control.width(), (content - control.height()) / 2, control.width(),
                                  control.height());
        placement.height = content;
    }
    // Padded, then centred in the minimum height.
    const int padded = placement.height + 2 * padding;
    // A 20-tall content with padding 4 pads to 28, is raised to 44, and gets offset 4 + 8 = 12.
    const int height = std::max(padded, minimumHeight);
    const int offset = padding + (height - padded) / 2;
    placement.label.translate(0, offset);
    placement.control.translate(0, offset);
    placement.height = height;
    return placement;
}

QSize PreferencesRow::sizeHint() const {
    const int labelWidth = label_->sizeHint().width();
    const bool shown = showsControl();
    const int slot = controlSlotWidth();
    // Stacked, the row is as wide as the wider of label and control slot; side by side, their sum
    // plus the gap.
    const int width = isVertical() ? std::max(labelWidth, slot) : labelWidth + (shown ? horizontalSpacing + slot : 0);
    return {width, heightForWidth(width)};
}

QSize PreferencesRow::minimumSizeHint() const {
    // The minimum width is the control slot alone, since the label can wrap to any width.
    return {controlSlotWidth(), minimumHeight};
}

int PreferencesRow::heightForWidth(int width) const {
    return place(width).height;
}

MurvelAccessibility PreferencesRow::accessibility() const {
    return {};
}

bool PreferencesRow::event(QEvent* event) {
    // An environment change can switch between stacked and side-by-side placement, and a layout
    // request from a child can change heights, so the row re-measures and re-places its children.
    if (event->type() == MurvelEnvironment::changeEventType() || event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        const Placement placement = place(width());
        label_->setGeometry(placement.label);
        if (control_)
            control_->setGeometry(placement.control);
    }
    return QWidget::event(event);
}

void PreferencesRow::resizeEvent(QResizeEvent* event) {
    // Children are placed before the base class handles the resize, using the new width.
    placeChildren();
    QWidget::resizeEvent(event);
}

void PreferencesRow::placeChildren() {
    const Placement placement = place(width());
    label_->setGeometry(placement.label);
    if (control_)
        control_->setGeometry(placement.control);
}

} // namespace MurvelUI
