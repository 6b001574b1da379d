/*
 * Builds one welcome step page at a fixed width: a header, a step row with badge and progress, the
 * card and privacy lines in a scroll area, then a footer with the login switch, the button row and
 * an optional note, all inside a PreferencesChrome frame. measure() takes both section heights at
 * pageWidth, refreshes geometry when the total changes, places the page and reports the ideal
 * window size once per distinct size. placePage() gives the scroll area only what the window
 * leaves above the footer, so the footer stays visible and the steps scroll. Event filters on the
 * steps, footer, page and top window call one or the other; construction must run on the main
 * thread.
 */
#include "MurvelUI/Welcome/WelcomeStepsLayout.hpp"

#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/MurvelEnvironment.hpp"
#include "MurvelUI/Brand/MurvelFont.hpp"
#include "MurvelUI/Brand/MurvelShape.hpp"
#include "MurvelUI/Brand/MurvelSymbols.hpp"
#include "MurvelUI/Brand/PrivacyGreen.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Cards/PrivacyLine.hpp"
#include "MurvelUI/Controls/AppIcon.hpp"
#include "MurvelUI/Controls/DefaultAction.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelStack.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Preferences/PreferencesChrome.hpp"
#include "MurvelUI/Preferences/PreferencesToggleRow.hpp"
#include "MurvelUI/Welcome/WelcomeButton.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace MurvelUI {

namespace {

// The chrome's insets around the page: 48 at the top, 32 elsewhere.
const int topInset = PreferencesChrome::insets().top();
// The bottom inset serves as the side inset and as the gap kept below the page.
const int sideInset = PreferencesChrome::insets().bottom();
constexpr int sectionGap = 32;

// The page inside the frame: as tall as its two sections and the gap; its owner places them.
class Page final : public QWidget {
public:
    // The height comes from the owner's function, read anew at each query, so the page tracks the
    // measured sections.
    explicit Page(std::function<int()> natural) : natural_(std::move(natural)) {}
    // The width is always the fixed page width; only the height varies.
    QSize sizeHint() const override { return {WelcomeStepsLayout::pageWidth, natural_()}; }
    QSize minimumSizeHint() const override { return {WelcomeStepsLayout::pageWidth, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return natural_(); }

private:
    std::function<int()> natural_;
};

// The step's badge: its number on a circle of the brand accent at 0.25, or the green check.
class Badge final : public QWidget, public MurvelAccessibleElement {
public:
    // The font is applied before fit() so the first size matches it.
    Badge(const MurvelBrand& brand, int step) : brand_(brand), step_(step) {
        applyFont(this, MurvelFont::supportSemibold);
        fit();
    }
    void setDone(bool done) {
        done_ = done;
        update();
    }
    MurvelAccessibility accessibility() const override { return MurvelAccessibility::decoration(); }

protected:
    void changeEvent(QEvent* event) override {
        // A new font means a new text size, so the badge is resized before the base class handles
        // the event.
        if (event->type() == QEvent::FontChange)
            fit();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const MurvelColorScheme scheme = MurvelEnvironment::of(this)->colorScheme();
        const QRectF box(rect());
        // When done, the check symbol fills the whole box in place of the circle and number.
        if (done_) {
            MurvelSymbols::paint(painter, QStringLiteral("checkmark.circle.fill"), box,
                                 PrivacyGreen::color(scheme));
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(brand_.accent(scheme), 0.25));
        painter.drawEllipse(box);
        painter.setPen(SystemPalette::primary(scheme));
        painter.setFont(font());
        // Plain digits, never localised.
        painter.drawText(box, Qt::AlignCenter, QString::number(step_));
    }

private:
    // 24 points square; larger only when the text size makes the number taller than that.
    void fit() {
        // A font 30 high gives a 32-point badge; a font 20 high stays at 24.
        const int side = std::max(24, int(std::ceil(QFontMetricsF(font()).height())) + 2);
        setFixedSize(side, side);
    }

    MurvelBrand brand_;
    int step_;
    bool done_ = false;
};

// One 8-point dot per step, 8 apart; the current step's in the brand accent.
class Dots final : public QWidget, public MurvelAccessibleElement {
public:
    Dots(const MurvelBrand& brand, int count, int lit)
        : brand_(brand), count_(std::max(count, 1)), lit_(lit) {
        // Three dots make a 40-wide strip: dots at 0, 16 and 32, each 8 wide.
        setFixedSize(count_ * 16 - 8, 8);
    }
    int count() const { return count_; }
    // A lit number outside 1..count reports 0, and painting then lights no dot.
    int lit() const { return lit_ >= 1 && lit_ <= count_ ? lit_ : 0; }
    MurvelAccessibility accessibility() const override { return MurvelAccessibility::decoration(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const MurvelColorScheme scheme = MurvelEnvironment::of(this)->colorScheme();
        for (int number = 1; number <= count_; ++number) {
            painter.setBrush(number == lit_ ? brand_.accent(scheme) : BrandPalette::strongFill(scheme));
            // Dot n starts at (n - 1) * 16, leaving 8 between dots.
            painter.drawEllipse(QRectF((number - 1) * 16, 0, 8, 8));
        }
    }

private:
    MurvelBrand brand_;
    int count_;
    int lit_;
};

// The button row: skip at the leading end, back and primary at the trailing end, 12 apart, centred
// on one line. When the titles are too wide for one line (large text sizes), each button takes a
// line of its own, on the same side, so that no title is ever cut.
class ButtonRow final : public QWidget {
public:
    ButtonRow(MurvelButton* skip, MurvelButton* back, MurvelButton* primary)
        : skip_(skip), back_(back), primary_(primary) {
        for (QWidget* button : buttons()) {
            button->setParent(this);
            // The filter catches each button's font change, which changes the row's height.
            button->installEventFilter(this);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // The hint is one line of all buttons and the height of that line.
    QSize sizeHint() const override { return {lineWidth(), place(lineWidth()).height}; }
    // A zero minimum lets the row be narrowed, where it stacks its buttons instead of clipping
    // them.
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width).height; }
    // True when the current width holds all buttons on one line.
    bool isOneLine() const { return lineWidth() <= width(); }

protected:
    void resizeEvent(QResizeEvent*) override { apply(); }
    // A button's new font (a new text size) changes the row's height, shown or not.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange) {
            updateGeometry();
            apply();
        }
        return QWidget::eventFilter(watched, event);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            apply();
        }
        return QWidget::event(event);
    }

private:
    struct Placement {
        QList<QRect> rects;
        int height = 0;
    };
    // Absent buttons are skipped; the order is always skip, back, primary.
    QList<MurvelButton*> buttons() const {
        QList<MurvelButton*> list;
        for (MurvelButton* button : {skip_, back_, primary_})
            if (button != nullptr)
                list.append(button);
        return list;
    }
    int lineWidth() const {
        int total = 0;
        for (MurvelButton* button : buttons())
            total += button->sizeHint().width();
        // Buttons 80, 60 and 100 wide give 240 plus two 12 gaps, 264.
        return total + 12 * int(buttons().size() - 1);
    }
    Placement place(int width) const {
        Placement placement;
        const QList<MurvelButton*> list = buttons();
        // One line: every button sits centred in the tallest button's height.
        if (lineWidth() <= width) {
            int line = 0;
            for (MurvelButton* button : list)
                line = std::max(line, button->sizeHint().height());
            int right = width;
            // Walking from the end puts primary at the trailing edge and back 12 to its left; skip
            // is pinned at x 0 whatever its place.
            for (qsizetype i = list.size() - 1; i >= 0; --i) {
                const QSize size = list[i]->sizeHint();
                const int x = list[i] == skip_ ? 0 : right - size.width();
                // prepend keeps the rectangles in the order of buttons(), which apply() relies on.
                placement.rects.prepend(QRect(QPoint(x, (line - size.height()) / 2), size));
                right = x - 12;
            }
            placement.height = line;
            return placement;
        }
        // Stacked: skip at the leading edge, the others at the trailing edge, each 12 below the
        // last; the final gap is dropped from the height.
        int y = 0;
        for (MurvelButton* button : list) {
            const QSize size = button->sizeHint();
            placement.rects.append(QRect(QPoint(button == skip_ ? 0 : width - size.width(), y), size));
            y += size.height() + 12;
        }
        placement.height = std::max(0, y - 12);
        return placement;
    }
    void apply() {
        const Placement placement = place(width());
        const QList<MurvelButton*> list = buttons();
        // Rectangle i belongs to button i because place() builds them in the same order.
        for (qsizetype i = 0; i < list.size(); ++i)
            list[i]->setGeometry(placement.rects[i]);
    }

    MurvelButton* skip_;
    MurvelButton* back_;
    MurvelButton* primary_;
};

// The card's quiet rounded fill.
class CardBox final : public MurvelStack {
public:
    explicit CardBox(QWidget* card)
        : MurvelStack(MurvelStackLayout::Axis::vertical, 0, MurvelStackLayout::Alignment::leading) {
        // 16 on the sides and 8 at top and bottom around the card.
        setPadding(QMargins(16, 8, 16, 8));
        setFillsWidth(true);
        stack()->addWidget(card, MurvelStackLayout::Options::filling());
    }

protected:
    void paintBackground(QPainter& painter, MurvelColorScheme scheme) override {
        // The fill is a rounded rectangle of radius 16 over the whole box.
        painter.fillPath(MurvelShape::roundedRectangle(16).path(QRectF(rect())), BrandPalette::fill(scheme));
    }
};

// A vertical, leading-aligned column that fills its width.
MurvelStack* column(int spacing) {
    auto* stack =
        new MurvelStack(MurvelStackLayout::Axis::vertical, spacing, MurvelStackLayout::Alignment::leading);
    stack->setFillsWidth(true);
    return stack;
}

// Text in the given font role and the secondary colour.
MurvelText* secondaryText(const QString& text, MurvelFont role) {
    auto* view = new MurvelText(text);
    applyFont(view, role);
    view->setColor(MurvelColor::of(&BrandPalette::secondary));
    return view;
}

} // namespace

WelcomeStepsLayout::WelcomeStepsLayout(Inputs inputs, QWidget* card, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), stepDone_(inputs_.isStepDone), card_(card) {
    // Widgets may only be made on the application's thread.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    const MurvelBrand& brand = inputs_.brand;

    // The step section.
    auto* header = column(8);
    auto* titleRow =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 12, MurvelStackLayout::Alignment::center);
    // The title row is at least 48 tall, the app icon's size.
    titleRow->stack()->setMinimumCrossExtent(48);
    auto* title = new MurvelText(inputs_.title);
    applyFont(title, MurvelFont::title);
    title->setAccessibleDescription(QStringLiteral("heading"));
    titleRow->stack()->addWidget(new AppIcon(48), {});
    titleRow->stack()->addWidget(title, MurvelStackLayout::Options::filling());
    header->stack()->addWidget(titleRow, MurvelStackLayout::Options::filling());
    header->stack()->addWidget(secondaryText(inputs_.lead, MurvelFont::support),
                               MurvelStackLayout::Options::filling());

    auto* stepRow =
        new MurvelStack(MurvelStackLayout::Axis::horizontal, 8, MurvelStackLayout::Alignment::center);
    stepRow->setFillsWidth(true);
    // The step's title keeps its words whole: at the largest sizes the progress goes under it.
    stepRow->stack()->setStacksWhenWordsBreak(true);
    // The badge shows the number and the done state passed in.
    auto* badge = new Badge(brand, inputs_.step);
    badge->setDone(stepDone_);
    badge_ = badge;
    auto* stepTitle = new MurvelText(inputs_.stepTitle);
    applyFont(stepTitle, MurvelFont::textSemibold);
    stepRow->stack()->addWidget(badge_, {});
    stepRow->stack()->addWidget(stepTitle, {});
    stepRow->stack()->addSpacer(8);
    if (inputs_.stepLabel) {
        auto* progress =
            new MurvelStack(MurvelStackLayout::Axis::horizontal, 8, MurvelStackLayout::Alignment::center);
        // Fixed so the label and dots keep their natural size beside the step title.
        progress->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        stepLabel_ = secondaryText(*inputs_.stepLabel, MurvelFont::support);
        dots_ = new Dots(brand, inputs_.stepCount, inputs_.step);
        progress->stack()->addWidget(stepLabel_, {});
        progress->stack()->addWidget(dots_, {});
        stepRow->stack()->addWidget(progress, MurvelStackLayout::Options::prioritized(1));
    }
    auto* stepBlock = column(8);
    stepBlock->stack()->addWidget(stepRow, MurvelStackLayout::Options::filling());
    stepBlock->stack()->addWidget(new CardBox(card_), MurvelStackLayout::Options::filling());

    auto* privacy = column(4);
    applyFont(privacy, MurvelFont::support);
    privacy->stack()->addWidget(new PrivacyLine(brand.privacyLine()), {});
    privacy->stack()->addWidget(new PrivacyLine(inputs_.privacy, inputs_.privacySymbol), {});

    // Header, step block and privacy lines sit a section gap apart at the fixed page width.
    steps_ = column(sectionGap);
    steps_->setFixedWidth(pageWidth);
    steps_->stack()->addWidget(header, MurvelStackLayout::Options::filling());
    steps_->stack()->addWidget(stepBlock, MurvelStackLayout::Options::filling());
    steps_->stack()->addWidget(privacy, MurvelStackLayout::Options::filling());

    // The footer.
    footer_ = column(16);
    auto* loginRow =
        new PreferencesToggleRow(QCoreApplication::translate("MurvelUI", "Open at Login"), std::nullopt,
                                 inputs_.opensAtLogin, inputs_.requestOpensAtLogin);
    // The switch is kept so setOpensAtLogin can set it.
    switch_ = loginRow->toggle();

    if (inputs_.skip)
        skip_ = WelcomeButton::make(*inputs_.skip, brand, false);
    if (inputs_.back)
        back_ = WelcomeButton::make(*inputs_.back, brand, false);
    primary_ = WelcomeButton::make(inputs_.primary, brand, true);
    // Absent skip or back buttons stay null, and the row leaves them out.
    buttons_ = new ButtonRow(skip_, back_, primary_);
    return_ = pressOnReturn(this, primary_);

    footer_->setFixedWidth(pageWidth);
    footer_->stack()->addWidget(loginRow, MurvelStackLayout::Options::filling());
    footer_->stack()->addWidget(buttons_, MurvelStackLayout::Options::filling());
    if (inputs_.note) {
        note_ = secondaryText(*inputs_.note, MurvelFont::support);
        footer_->stack()->addWidget(note_, MurvelStackLayout::Options::filling());
    }

    // The step section always scrolls; while the page fits, its area is exactly as tall as it.
    page_ = new Page([this] { return stepHeight_ + sectionGap + footerHeight_; });
    // The scroll area and, below, the footer are children of the page; placePage positions both by
    // hand.
    scroll_ = new QScrollArea(page_);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Its controls take the focus, and it scrolls to show them; the area itself is no Tab stop,
    // which would show nothing and leave Return to the window's default button.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not resizable, so the steps keep the size placePage gives them instead of being stretched to
    // the viewport.
    scroll_->setWidgetResizable(false);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(steps_);
    // The area fills what it holds; the page shows the frame's gradient through it.
    steps_->setAutoFillBackground(false);
    footer_->setParent(page_);
    // Layout requests from the steps and footer trigger a re-measure; resizes of the page trigger
    // a re-placement.
    steps_->installEventFilter(this);
    footer_->installEventFilter(this);
    page_->installEventFilter(this);

    // `width` here is the layout's fixed width constant, the same one sizeHint returns.
    frame_ = new PreferencesChrome(brand, width, page_);
    frame_->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Measured at once so the size hints are valid before the first show.
    measure();
}

void WelcomeStepsLayout::setStepDone(bool done) {
    // An unchanged state returns without emitting the signal.
    if (done == stepDone_)
        return;
    stepDone_ = done;
    // badge_ always holds the Badge made in the constructor, so the cast is valid.
    static_cast<Badge*>(badge_)->setDone(done);
    emit stepDoneChanged();
}

void WelcomeStepsLayout::setOpensAtLogin(bool on) {
    switch_->setChecked(on);
}

int WelcomeStepsLayout::dotCount() const {
    // Without a step label no dots are made and the count is 0.
    return dots_ ? static_cast<Dots*>(dots_)->count() : 0;
}

int WelcomeStepsLayout::litDot() const {
    return dots_ ? static_cast<Dots*>(dots_)->lit() : 0;
}

int WelcomeStepsLayout::naturalHeight() const {
    // Steps 400 and footer 120 give 400 + 48 + 32 + 32 + 120 = 632.
    return stepHeight_ + topInset + sideInset + sectionGap + footerHeight_;
}

QSize WelcomeStepsLayout::sizeHint() const {
    return {width, naturalHeight()};
}

QSize WelcomeStepsLayout::minimumSizeHint() const {
    // A zero minimum height lets the window be shorter than the page; the steps then scroll.
    return {width, 0};
}

int WelcomeStepsLayout::heightForWidth(int) const {
    return naturalHeight();
}

void WelcomeStepsLayout::measure() {
    // Both sections are measured at the fixed page width, not the widget's current width.
    stepHeight_ = steps_->heightForWidth(pageWidth);
    footerHeight_ = footer_->heightForWidth(pageWidth);
    const int total = naturalHeight();
    // Geometry is refreshed only when the total changes, so the layout request this causes does
    // not start another round.
    if (total != lastTotal_) {
        lastTotal_ = total;
        page_->updateGeometry();
        frame_->updateGeometry();
        updateGeometry();
    }
    placePage();
    // Nothing is reported until both sections have a height.
    if (stepHeight_ <= 0 || footerHeight_ <= 0)
        return;
    const std::optional<FixedWindowSizeReport>& report = MurvelEnvironment::of(this)->fixedWindowIdealSize();
    // Without a report function in the environment there is no one to tell.
    if (!report || !report->report)
        return;
    const QSizeF size(width, total);
    // An unchanged size is not reported again; a parent change clears it so the new window hears
    // it.
    if (lastReport_ == size)
        return;
    lastReport_ = size;
    report->report(size);
}

void WelcomeStepsLayout::placePage() {
    // The frame always covers the whole widget, from the top-left corner.
    frame_->setGeometry(0, 0, width, std::max(height(), 0));
    // The page ends where the window does: 32 above its bottom edge, the footer always above that.
    int visible = page_->height();
    // In a 600-tall window with the page's top at 48, the page may use 600 - 48 - 32 = 520.
    if (QWidget* top = window(); top != nullptr && top != page_)
        visible = std::min(visible, top->height() - page_->mapTo(top, QPoint(0, 0)).y() - sideInset);
    // With 520 visible and a 120 footer the area gets 368; steps 400 tall then scroll.
    const int area = std::clamp(visible - sectionGap - footerHeight_, 0, stepHeight_);
    // While the steps scroll, they give the scroll bar its strip rather than run under it.
    const bool scrolls = area < stepHeight_;
    // While scrolling, the steps narrow by the scroll bar's width so no text runs under it.
    const int stepsWidth = scrolls ? pageWidth - scroll_->verticalScrollBar()->sizeHint().width() : pageWidth;
    if (steps_->width() != stepsWidth)
        steps_->setFixedWidth(stepsWidth);
    // The narrower steps are measured again, since their text may wrap onto more lines.
    steps_->resize(stepsWidth, scrolls ? steps_->heightForWidth(stepsWidth) : stepHeight_);
    scroll_->setGeometry(0, 0, pageWidth, area);
    // The footer sits a section gap below the scroll area, at its measured height.
    footer_->setGeometry(0, area + sectionGap, pageWidth, footerHeight_);
}

void WelcomeStepsLayout::watchWindow() {
    QWidget* top = window();
    // The same window needs no change of filter.
    if (top == watchedWindow_)
        return;
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    // A widget that is itself the top window already sees its own events in event(), so it is not
    // filtered.
    if (top != this)
        top->installEventFilter(this);
}

bool WelcomeStepsLayout::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // Another window, another report: it hears the size at once.
        lastReport_.reset();
        // Moving to another window moves the filter to that window before measuring.
        watchWindow();
        measure();
    } else if (event->type() == MurvelEnvironment::changeEventType() || event->type() == QEvent::Show ||
               event->type() == QEvent::FontChange || event->type() == QEvent::LayoutRequest) {
        // The report may have come with the window's environment: the first size goes to it then.
        watchWindow();
        measure();
    }
    return QWidget::event(event);
}

bool WelcomeStepsLayout::eventFilter(QObject* watched, QEvent* event) {
    // A child's layout request can change heights, so it re-measures; a resize of the page or
    // window only changes the space, so it re-places.
    if ((watched == steps_ || watched == footer_) && event->type() == QEvent::LayoutRequest)
        measure();
    else if ((watched == page_ || watched == watchedWindow_) && event->type() == QEvent::Resize)
        placePage();
    return QWidget::eventFilter(watched, event);
}

void WelcomeStepsLayout::resizeEvent(QResizeEvent* event) {
    // The page is placed for the new size before the base class handles the resize.
    placePage();
    QWidget::resizeEvent(event);
}

} // namespace MurvelUI
