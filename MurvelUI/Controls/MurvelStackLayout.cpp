/*
 * Lays out a row or a column of layout items, each held as an Entry with its options, a spacer
 * flag and a minimum length. Each size query and each setGeometry call goes through arrange.
 * arrange turns a crowded row into a column, and otherwise calls arrangeRow or arrangeColumn. The
 * result is a Placement: rectangles relative to the content's top-left, a height, and a first
 * baseline. sizeHint, minimumSize, heightForWidth and firstBaseline are built from arrange and
 * combinedWidth. setGeometry shifts the rectangles by the margins and mirrors them for
 * right-to-left parents. Each setter calls invalidate so Qt recomputes the layout. The layout owns
 * its items until takeAt hands one out.
 */
#include "MurvelUI/Controls/MurvelStackLayout.hpp"

#include "MurvelUI/Brand/MurvelBaseline.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"

#include <QWidget>
#include <algorithm>

namespace MurvelUI {

MurvelStackLayout::MurvelStackLayout(Axis axis, int spacing, Alignment alignment, QWidget* parent)
    : QLayout(parent), axis_(axis), alignment_(alignment) {
    // Spacing is kept by QLayout itself; margins start at zero, so padding only appears when a
    // caller sets it.
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// Items removed with takeAt are no longer in items_, so only the ones still held are deleted.
MurvelStackLayout::~MurvelStackLayout() {
    for (const Entry& entry : items_)
        delete entry.item;
}

// addChildWidget reparents the widget to the layout's widget before it is wrapped in a layout
// item.
void MurvelStackLayout::addWidget(QWidget* widget, Options options) {
    addChildWidget(widget);
    items_.append({new QWidgetItemV2(widget), options, false, 0});
    invalidate();
}

void MurvelStackLayout::insertWidget(int index, QWidget* widget, Options options) {
    addChildWidget(widget);
    // The index is clamped, so −5 inserts at the front and any index past the end appends.
    items_.insert(std::clamp(index, 0, int(items_.size())), {new QWidgetItemV2(widget), options, false, 0});
    invalidate();
}

void MurvelStackLayout::addSpacer(int minimumLength) {
    // The spacer item itself is zero-sized. Its length lives in minimumLength, and a negative
    // length becomes 0.
    items_.append({new QSpacerItem(0, 0), {}, true, std::max(0, minimumLength)});
    invalidate();
}

void MurvelStackLayout::setMinimumCrossExtent(int extent) {
    minimumCrossExtent_ = extent;
    invalidate();
}

void MurvelStackLayout::setCrossAlignment(Alignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    invalidate();
}

void MurvelStackLayout::addItem(QLayoutItem* item) {
    // Spacers that arrive through QLayout's generic paths are recognised, but they get minimum
    // length 0 and default options.
    items_.append({item, {}, item->spacerItem() != nullptr, 0});
    invalidate();
}

QLayoutItem* MurvelStackLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index).item : nullptr;
}

// The caller takes ownership of the returned item.
QLayoutItem* MurvelStackLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index).item;
    invalidate();
    return item;
}

// Spacers never fill, even when marked fill. Other items fill when marked fill or when they expand
// horizontally.
bool MurvelStackLayout::fills(const Entry& entry) const {
    return !entry.spacer &&
           (entry.options.fill || entry.item->expandingDirections().testFlag(Qt::Horizontal));
}

// A positive priority always keeps the ideal width. Otherwise only a widget whose horizontal
// policy lacks the shrink flag (Fixed, Minimum) keeps it; non-widget items without a priority give
// way.
bool MurvelStackLayout::keepsIdeal(const Entry& entry) const {
    if (entry.options.priority > 0)
        return true;
    const QWidget* widget = entry.item->widget();
    return widget && !(widget->sizePolicy().horizontalPolicy() & QSizePolicy::ShrinkFlag);
}

// Example: framed(20) gives exactly 20, while atLeast(20) gives 28 for an item whose ideal extent
// is 28.
int MurvelStackLayout::idealMainExtent(const Entry& entry) const {
    if (entry.spacer)
        return entry.minimumLength;
    const QSize hint = entry.item->sizeHint();
    const int ideal = axis_ == Axis::horizontal ? hint.width() : hint.height();
    if (entry.options.frame)
        return entry.options.frameGrows ? std::max(*entry.options.frame, ideal) : *entry.options.frame;
    return ideal;
}

// Height-for-width items are asked at the width actually given, so wrapped text grows taller as
// the width narrows.
int MurvelStackLayout::heightAt(const Entry& entry, int width) const {
    if (entry.spacer)
        return 0;
    if (entry.item->hasHeightForWidth())
        return entry.item->heightForWidth(width);
    return entry.item->sizeHint().height();
}

int MurvelStackLayout::contentWidth(int outerWidth) const {
    const QMargins margins = contentsMargins();
    return std::max(0, outerWidth - margins.left() - margins.right());
}

// Spacers always count as visible; a hidden widget (an empty item) takes no space and no spacing.
QList<int> MurvelStackLayout::visibleEntries() const {
    QList<int> visible;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].spacer || !items_[i].item->isEmpty())
            visible.append(i);
    return visible;
}

void MurvelStackLayout::setWrapsWhenCrowded(bool wraps) {
    wraps_ = wraps;
    invalidate();
}

void MurvelStackLayout::setStacksWhenWordsBreak(bool stacks) {
    stacksWhenWordsBreak_ = stacks;
    invalidate();
}

void MurvelStackLayout::setDropsSpacersWhenStacked(bool drops) {
    dropsSpacersWhenStacked_ = drops;
    invalidate();
}

namespace {

// The narrowest a widget gets without breaking a word of its texts; others keep their ideal width.
int unbrokenWidthOf(const QWidget* widget) {
    // A Fixed widget cannot narrow, so its ideal width is already its unbroken width.
    if (widget->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
        return widget->sizeHint().width();
    if (const auto* text = qobject_cast<const MurvelText*>(widget))
        return text->longestWordWidth();
    if (const QLayout* layout = widget->layout()) {
        if (const auto* stack = qobject_cast<const MurvelStackLayout*>(layout)) {
            const QMargins margins = stack->contentsMargins();
            // A nested stack reports its content's unbroken width, so its margins are added back.
            return stack->unbrokenWidth() + margins.left() + margins.right();
        }
    }
    return widget->sizeHint().width();
}

} // namespace

// Widths are summed along a row and the widest is taken down a column. Example: a row of two texts
// whose longest words are 40 and 60, with spacing 8, gives 40 + 60 + 8 = 108.
int MurvelStackLayout::unbrokenWidth() const {
    int total = 0;
    int shown = 0;
    for (const int i : visibleEntries()) {
        const Entry& entry = items_[i];
        // A frame along a row is the item's width, grown with its content where it may grow.
        const int width = entry.spacer ? entry.minimumLength
                          : entry.options.frame && axis_ == Axis::horizontal ? idealMainExtent(entry)
                          : entry.options.frame  ? *entry.options.frame
                          : entry.item->widget() ? unbrokenWidthOf(entry.item->widget())
                                                 : entry.item->sizeHint().width();
        total = axis_ == Axis::horizontal ? total + width : std::max(total, width);
        ++shown;
    }
    // Spacing counts only between shown items: n items add n − 1 gaps.
    if (axis_ == Axis::horizontal && shown > 1)
        total += spacing() * (shown - 1);
    return total;
}

// Only rows can be crowded. The word-break check comes first and applies even when wrapping is
// off. combinedWidth includes the margins, so they are taken off before comparing with the content
// width. Example: ideal content 300 against a width of 250 is crowded.
bool MurvelStackLayout::crowded(int width) const {
    if (axis_ != Axis::horizontal)
        return false;
    if (stacksWhenWordsBreak_ && unbrokenWidth() > width)
        return true;
    if (!wraps_)
        return false;
    const QMargins margins = contentsMargins();
    const int ideal = combinedWidth([this](const Entry& entry) { return idealMainExtent(entry); }) -
                      margins.left() - margins.right();
    return ideal > width;
}

MurvelStackLayout::Placement MurvelStackLayout::arrange(int width, int height) const {
    // A crowded row is stacked with height −1, so its spacers never share out extra height.
    if (crowded(width))
        return arrangeColumn(width, -1);
    return axis_ == Axis::horizontal ? arrangeRow(width) : arrangeColumn(width, height);
}

// Visible entries are sorted into spacers (fixed at their minimum length), rigid items (framed or
// keeping their ideal), filling items and flexible items. remaining starts as the width minus the
// gaps between visible entries.
MurvelStackLayout::Placement MurvelStackLayout::arrangeRow(int width) const {
    Placement placement;
    placement.rects.resize(items_.size());
    const QList<int> visible = visibleEntries();
    // An empty row still honours the minimum cross extent, with the margins taken off; it is never
    // less than 0.
    if (visible.isEmpty()) {
        const QMargins margins = contentsMargins();
        placement.height = std::max(0, minimumCrossExtent_ - margins.top() - margins.bottom());
        return placement;
    }

    QList<int> widths(items_.size(), 0);
    int remaining = width - spacing() * int(visible.size() - 1);
    QList<int> flexible, filling, spacers;
    // Priority items first, then the other rigid ones, each at its ideal width while room lasts.
    QList<int> rigid;
    for (int i : visible) {
        const Entry& entry = items_[i];
        if (entry.spacer) {
            widths[i] = entry.minimumLength;
            remaining -= widths[i];
            spacers.append(i);
        } else if (entry.options.frame || keepsIdeal(entry)) {
            rigid.append(i);
        } else if (fills(entry)) {
            filling.append(i);
        } else {
            flexible.append(i);
        }
    }
    // The sort is stable, so rigid items of equal priority keep their insertion order.
    std::stable_sort(rigid.begin(), rigid.end(),
                     [&](int a, int b) { return items_[a].options.priority > items_[b].options.priority; });
    for (int i : rigid) {
        // Rigid items are clipped to the room left and never go negative, so late rigid items can
        // end up 0 wide in a narrow row.
        widths[i] = std::min(idealMainExtent(items_[i]), std::max(0, remaining));
        remaining -= widths[i];
    }
    // Items that give way take their ideal width or a fair share, narrowest first.
    std::stable_sort(flexible.begin(), flexible.end(),
                     [&](int a, int b) { return idealMainExtent(items_[a]) < idealMainExtent(items_[b]); });
    // left counts fillers too, so each flexible share already sets aside room for the fillers.
    // Example: 300 left, flexible ideals 50 and 200, one filler: the shares are 100 → 50, then 125
    // → 125, and the filler gets the last 125.
    int left = int(flexible.size() + filling.size());
    for (int i : flexible) {
        const int share = std::max(0, remaining) / left--;
        widths[i] = std::min(idealMainExtent(items_[i]), share);
        remaining -= widths[i];
    }
    for (int i : filling) {
        widths[i] = std::max(0, remaining) / left--;
        remaining -= widths[i];
    }
    // Leftover room is spread over the spacers, and the first remaining % n spacers get one point
    // more. Example: 10 over 3 spacers gives 4, 3, 3. Without spacers the room stays at the
    // trailing end.
    if (remaining > 0 && !spacers.isEmpty()) {
        for (int k = 0; k < spacers.size(); ++k)
            widths[spacers[k]] += remaining / int(spacers.size()) + (k < remaining % spacers.size() ? 1 : 0);
    }

    // Heights and the cross-axis position.
    QList<int> heights(items_.size(), 0), tops(items_.size(), 0);
    int rowHeight = 0;
    int baseline = 0;
    // Each item's baseline is measured at its final size, and the shared baseline is the deepest
    // one. Tops are offset so all baselines line up. Example: baselines 12 and 16 give tops 4 and
    // 0. Spacers stay at top 0.
    if (alignment_ == Alignment::firstBaseline) {
        QList<int> baselines(items_.size(), 0);
        for (int i : visible) {
            heights[i] = heightAt(items_[i], widths[i]);
            if (!items_[i].spacer && items_[i].item->widget())
                baselines[i] = MurvelBaseline::of(items_[i].item->widget(), QSize(widths[i], heights[i]));
            baseline = std::max(baseline, baselines[i]);
        }
        for (int i : visible) {
            tops[i] = items_[i].spacer ? 0 : baseline - baselines[i];
            rowHeight = std::max(rowHeight, tops[i] + heights[i]);
        }
    } else {
        // The row is as tall as its tallest item. Widgets that expand vertically are stretched to
        // that height; the rest sit at the top, the bottom or the centre.
        for (int i : visible)
            rowHeight = std::max(rowHeight, heights[i] = heightAt(items_[i], widths[i]));
        for (int i : visible) {
            const QWidget* widget = items_[i].item->widget();
            if (widget && widget->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag)
                heights[i] = rowHeight;
            switch (alignment_) {
            case Alignment::leading:
                tops[i] = 0;
                break;
            case Alignment::trailing:
                tops[i] = rowHeight - heights[i];
                break;
            default:
                tops[i] = (rowHeight - heights[i]) / 2;
            }
        }
    }
    // The minimum counts the padding, as a frame around the padded stack would.
    const QMargins margins = contentsMargins();
    // The minimum counts the margins, as the existing note says. When it is below the row height,
    // the offset is 0. Example: a minimum of 44 with zero margins and a 24-point row gives an
    // offset of 10 and a height of 44.
    const int minimumHeight = minimumCrossExtent_ - margins.top() - margins.bottom();
    const int offset = std::max(0, minimumHeight - rowHeight) / 2;
    placement.height = std::max(rowHeight, minimumHeight);

    int x = 0;
    // With baseline alignment the shared baseline is the answer. Otherwise the first visible
    // widget's own baseline at its top is reported.
    bool baselineTaken = alignment_ == Alignment::firstBaseline;
    placement.baseline = baseline + offset;
    for (int i : visible) {
        if (!items_[i].spacer) {
            placement.rects[i] = QRect(x, tops[i] + offset, widths[i], heights[i]);
            if (!baselineTaken && items_[i].item->widget()) {
                placement.baseline =
                    tops[i] + offset +
                    MurvelBaseline::of(items_[i].item->widget(), QSize(widths[i], heights[i]));
                baselineTaken = true;
            }
        }
        // Spacers draw nothing but still advance x by their width plus a spacing.
        x += widths[i] + spacing();
    }
    return placement;
}

// Used both for vertical stacks and for rows that became crowded. Spacers can be dropped only in
// the crowded-row case.
MurvelStackLayout::Placement MurvelStackLayout::arrangeColumn(int width, int height) const {
    Placement placement;
    placement.rects.resize(items_.size());
    QList<int> visible = visibleEntries();
    if (axis_ == Axis::horizontal && dropsSpacersWhenStacked_)
        visible.removeIf([this](int i) { return items_[i].spacer; });

    QList<int> widths(items_.size(), 0), heights(items_.size(), 0);
    // total starts with the gaps between visible entries and then adds each entry's height.
    int total = spacing() * std::max(0, int(visible.size() - 1));
    int spacerCount = 0;
    for (int i : visible) {
        const Entry& entry = items_[i];
        if (entry.spacer) {
            heights[i] = entry.minimumLength;
            ++spacerCount;
        } else {
            // A filling item takes the full width; any other item takes its ideal width, clipped
            // to the column. Unframed items are as tall as heightAt gives at that width.
            const int ideal = entry.item->sizeHint().width();
            widths[i] = fills(entry) ? width : std::min(ideal, width);
            heights[i] = !entry.options.frame      ? heightAt(entry, widths[i])
                         : axis_ == Axis::vertical ? idealMainExtent(entry)
                                                   : *entry.options.frame;
        }
        total += heights[i];
    }
    // A column given more height than it needs hands the rest to its spacers.
    int extra = height > total && spacerCount > 0 ? height - total : 0;
    int y = 0;
    bool baselineTaken = false;
    for (int i : visible) {
        if (items_[i].spacer) {
            const int share = extra / spacerCount--;
            extra -= share;
            y += heights[i] + share + spacing();
            continue;
        }
        int x = 0;
        // Leading and firstBaseline alignment both leave x at 0 in a column.
        if (axis_ == Axis::horizontal) // a crowded row: its lines start at the leading edge
            x = 0;
        else if (alignment_ == Alignment::center)
            x = (width - widths[i]) / 2;
        else if (alignment_ == Alignment::trailing)
            x = width - widths[i];
        placement.rects[i] = QRect(x, y, widths[i], heights[i]);
        // The column's baseline is the first widget's baseline, offset by its y.
        if (!baselineTaken && items_[i].item->widget()) {
            placement.baseline =
                y + MurvelBaseline::of(items_[i].item->widget(), QSize(widths[i], heights[i]));
            baselineTaken = true;
        }
        y += heights[i] + spacing();
    }
    // The reported height includes the spacers' minimum lengths but not the extra shared out to
    // them.
    placement.height = std::max(0, total);
    return placement;
}

// Hidden widgets are skipped. In a column, spacers add nothing to the width. The margins are added
// on both sides.
int MurvelStackLayout::combinedWidth(const std::function<int(const Entry&)>& widthOf) const {
    // Summed with the spacing along a row, the widest item across a column.
    int width = 0;
    int counted = 0;
    for (const Entry& entry : items_) {
        if (entry.item->isEmpty() && !entry.spacer)
            continue;
        if (axis_ == Axis::horizontal) {
            width += widthOf(entry);
            ++counted;
        } else if (!entry.spacer) {
            width = std::max(width, widthOf(entry));
        }
    }
    if (axis_ == Axis::horizontal)
        width += spacing() * std::max(0, counted - 1);
    const QMargins margins = contentsMargins();
    return width + margins.left() + margins.right();
}

// A row's ideal width honours frames through idealMainExtent; a column uses each item's own width
// hint. The height is what that width produces.
QSize MurvelStackLayout::sizeHint() const {
    const int width = combinedWidth([this](const Entry& entry) {
        return axis_ == Axis::horizontal ? idealMainExtent(entry) : entry.item->sizeHint().width();
    });
    return {width, heightForWidth(width)};
}

QSize MurvelStackLayout::minimumSize() const {
    // A row that wraps can shrink down to its widest item, because it then stacks, and its height
    // is taken at that width. Spacers are left out.
    if (wraps_ && axis_ == Axis::horizontal) {
        int widest = 0;
        for (const Entry& entry : items_)
            if (!entry.spacer && !entry.item->isEmpty())
                widest = std::max(widest, idealMainExtent(entry));
        const QMargins margins = contentsMargins();
        return {widest + margins.left() + margins.right(),
                heightForWidth(widest + margins.left() + margins.right())};
    }
    // Rigid items keep their ideal width; items that give way contribute the smaller of their
    // minimum and ideal widths.
    const int width = combinedWidth([this](const Entry& entry) {
        if (entry.spacer || entry.options.frame || keepsIdeal(entry))
            return axis_ == Axis::horizontal ? idealMainExtent(entry) : entry.item->sizeHint().width();
        return std::min(entry.item->minimumSize().width(), entry.item->sizeHint().width());
    });
    // The content is shortest at its ideal width, where no text wraps.
    return {width, heightForWidth(sizeHint().width())};
}

// The content height is passed on, so a column given more height than it needs hands the rest to
// its spacers.
void MurvelStackLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect content = rect.marginsRemoved(contentsMargins());
    const Placement placement = arrange(content.width(), content.height());
    const bool mirrored = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].spacer || items_[i].item->isEmpty())
            continue;
        QRect r = placement.rects[i].translated(content.topLeft());
        // Mirroring reflects the rectangle within the content. Example: content from 0 to 199 and
        // an item ending at 49 puts its left edge at 150.
        if (mirrored)
            r.moveLeft(content.left() + content.right() - r.right());
        // The rectangle is final: a widget item would shrink it back to a fixed widget's own hint.
        if (QWidget* widget = items_[i].item->widget())
            widget->setGeometry(r);
        else
            items_[i].item->setGeometry(r);
    }
}

// A wrapping row's height changes when it stacks, so it always reports height-for-width.
bool MurvelStackLayout::hasHeightForWidth() const {
    if (wraps_ && axis_ == Axis::horizontal)
        return true;
    return std::any_of(items_.begin(), items_.end(),
                       [](const Entry& entry) { return !entry.spacer && entry.item->hasHeightForWidth(); });
}

// The horizontal margins are taken off before arranging, and the vertical ones are added back to
// the result.
int MurvelStackLayout::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return arrange(contentWidth(width)).height + margins.top() + margins.bottom();
}

int MurvelStackLayout::firstBaseline(QSize size) const {
    const QMargins margins = contentsMargins();
    // The baseline from arrange is relative to the content, so the top margin is added.
    return margins.top() + arrange(contentWidth(size.width())).baseline;
}

// Only horizontal expansion is ever reported, and only when some item fills; the stack never asks
// for vertical stretch.
Qt::Orientations MurvelStackLayout::expandingDirections() const {
    const bool anyFill =
        std::any_of(items_.begin(), items_.end(), [this](const Entry& e) { return fills(e); });
    return anyFill ? Qt::Horizontal : Qt::Orientations();
}

} // namespace MurvelUI
