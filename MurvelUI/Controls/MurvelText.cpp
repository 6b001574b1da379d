/*
 * Draws a text wrapped to a given width and reports sizes that match exactly what it draws. Every
 * size query and every paint goes through layOut, which breaks the text with QTextLayout, cuts it
 * at the line limit with an ellipsis and places each line by alignment. The height layOut returns
 * feeds heightForWidth and sizeHint, so parent layouts reserve the same height the painter fills.
 * Setters that change line breaking call updateGeometry so parents ask for a new height, while the
 * colour and alignment setters only repaint.
 */
#include "MurvelUI/Controls/MurvelText.hpp"

#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <cmath>

namespace MurvelUI {

namespace {

// QTextLayout breaks a line at QChar::LineSeparator inside one paragraph; swapping one character
// for one keeps the length, so positions from the layout still index the stored text.
QString displayed(QString text) {
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

MurvelText::MurvelText(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), color_(MurvelColor::of(&SystemPalette::primary)) {
    // Height-for-width lets parent layouts give the widget the height its wrapped lines need at
    // the width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MurvelText::setText(const QString& text) {
    // An unchanged text returns early, sparing a relayout and repaint.
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void MurvelText::setColor(const MurvelColor& color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void MurvelText::setMaximumLines(int lines) {
    if (lines == maximumLines_)
        return;
    // A negative limit becomes 0, which means no limit.
    maximumLines_ = std::max(0, lines);
    updateGeometry();
    update();
}

void MurvelText::setKeepsWordsWhole(bool whole) {
    if (whole == keepsWordsWhole_)
        return;
    keepsWordsWhole_ = whole;
    updateGeometry();
    update();
}

void MurvelText::setTextAlignment(Qt::Alignment alignment) {
    // Only the horizontal flags are kept; lines always start at the top, so vertical flags would
    // have no effect.
    alignment_ = alignment & (Qt::AlignLeading | Qt::AlignTrailing | Qt::AlignHCenter);
    update();
}

QList<MurvelText::Line> MurvelText::layOut(qreal width, qreal* height) const {
    const QString text = displayed(text_);
    const QFontMetricsF metrics(font());
    QTextLayout layout(text, font());
    QTextOption option;
    // WordWrap never splits a word, so a word wider than the line overflows it; the other mode
    // breaks inside the word instead.
    option.setWrapMode(keepsWordsWhole_ ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    QList<Line> lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is raised to at least 1 so QTextLayout always gets a positive line width, even
        // for a widget not yet sized.
        line.setLineWidth(std::max<qreal>(width, 1));
        // With a limit of 2 the second line (one line already stored) is the last one; with no
        // limit no line is ever last.
        const bool last = maximumLines_ > 0 && lines.size() + 1 == maximumLines_;
        // The last allowed line takes all remaining text (length -1), so eliding sees everything
        // that did not fit.
        QString content = text.mid(line.textStart(), last ? -1 : line.textLength());
        qreal natural = line.naturalTextWidth();
        // Eliding happens only when text remains past this line; simplified() turns line
        // separators and runs of spaces into single spaces so the rest reads as one line ending in
        // an ellipsis.
        if (last && line.textStart() + line.textLength() < text.size()) {
            content = metrics.elidedText(content.simplified(), Qt::ElideRight, width);
            natural = metrics.horizontalAdvance(content);
        } else if (keepsWordsWhole_ && natural > width) {
            // A word wider than the line, kept whole: it shows as far as the line reaches.
            content = metrics.elidedText(content.trimmed(), Qt::ElideRight, width);
            natural = metrics.horizontalAdvance(content);
        }
        // x stays 0 here and is set by alignment once all lines are known.
        lines.append({content, 0, y, natural});
        // Each line advances by at least the font's height, so a line holding only a separator
        // still takes a full line.
        y += std::max(line.height(), metrics.height());
        if (last)
            break;
    }
    layout.endLayout();
    if (lines.isEmpty())
        y = metrics.height(); // an empty text still takes one line

    // Leading and trailing swap in right-to-left text: AlignLeading there gives false != true, so
    // the line sits against the right edge.
    const bool trailing = alignment_.testFlag(Qt::AlignTrailing) != (layoutDirection() == Qt::RightToLeft);
    const bool centred = alignment_.testFlag(Qt::AlignHCenter);
    // At width 200, a 120-wide line gets x 40 when centred, 80 when trailing and 0 when leading.
    for (Line& line : lines)
        line.x = centred ? (width - line.width) / 2 : trailing ? width - line.width : 0;
    *height = y;
    return lines;
}

int MurvelText::idealWidth() const {
    // Measured by the same engine that breaks the lines, so the text fits on one line at this width.
    QTextLayout layout(displayed(text_), font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line width of 1e6 is wide enough that only line separators end a line, so the widest
        // line is the one-line width.
        line.setLineWidth(1e6);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Rounded up so an integer width never clips the last fraction of a glyph.
    return int(std::ceil(widest));
}

int MurvelText::lineCount(int width) const {
    qreal height = 0;
    // The count comes from layOut, so it already stops at the line limit.
    return int(layOut(width, &height).size());
}

// Lines are trimmed as paintEvent draws them, so the list matches what is shown.
QStringList MurvelText::visibleLines(int width) const {
    qreal height = 0;
    QStringList shown;
    for (const Line& line : layOut(width, &height))
        shown.append(line.text.trimmed());
    return shown;
}

// Words are runs of non-whitespace, measured with the font's metrics one at a time.
int MurvelText::longestWordWidth() const {
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& word :
         displayed(text_).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return int(std::ceil(widest));
}

QSize MurvelText::sizeHint() const {
    // The hint asks for the whole text on one line and the height it takes there.
    const int width = idealWidth();
    return {width, heightForWidth(width)};
}

QSize MurvelText::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    // The minimum width is one ellipsis, or the whole text if that is narrower; the minimum height
    // is one line.
    const int ellipsis = int(std::ceil(metrics.horizontalAdvance(QStringLiteral("\u2026"))));
    return {std::min(ellipsis, idealWidth()), int(std::ceil(metrics.height()))};
}

int MurvelText::heightForWidth(int width) const {
    qreal height = 0;
    layOut(width, &height);
    return int(std::ceil(height));
}

int MurvelText::firstBaseline(QSize) const {
    // The rounded ascent is the same offset paintEvent adds to each line's y, so the reported
    // baseline matches the first drawn line.
    return int(std::round(QFontMetricsF(font()).ascent()));
}

MurvelAccessibility MurvelText::accessibility() const {
    return MurvelAccessibility::element(QAccessible::StaticText, text_);
}

void MurvelText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The colour resolves against the scheme of the widget's environment at each paint; a disabled
    // widget halves its alpha.
    QColor color = color_.resolve(MurvelEnvironment::of(this)->colorScheme());
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.5f);
    painter.setPen(color);
    painter.setFont(font());
    const qreal ascent = std::round(QFontMetricsF(font()).ascent());
    qreal height = 0;
    // The text is laid out again at the current width on each paint and drawn at each line's
    // baseline.
    for (const Line& line : layOut(width(), &height))
        painter.drawText(QPointF(line.x, line.y + ascent), line.text.trimmed());
}

void MurvelText::changeEvent(QEvent* event) {
    // A font or direction change alters the measured sizes and alignment, so geometry is refreshed
    // before the base class handles the event.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace MurvelUI
