#include "Platform/Desktop/FloatingPanel.hpp"

#include "Platform/Desktop/ClipboardHandover.hpp"
#include "Platform/Desktop/FocusHandoff.hpp"
#include "Platform/Desktop/SwayCommands.hpp"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcPanel, "works.murvel.dialcove.panel")

QPainterPath roundedOutline(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, FloatingPanel::cornerRadius, FloatingPanel::cornerRadius);
    return path;
}

} // namespace

// Input method text goes straight to the focused control, past the window, so an application
// filter watches for it while the panel is shown.
class FloatingPanel::CompositionFilter : public QObject {
public:
    explicit CompositionFilter(FloatingPanel& panel) : panel_(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget != nullptr && widget->window() == &panel_)
                panel_.composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        }
        return false;
    }

private:
    FloatingPanel& panel_;
};

namespace {

Qt::WindowFlags panelFlags(WindowSystem::PanelMode mode) {
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return mode == WindowSystem::PanelMode::overlay ? flags | Qt::X11BypassWindowManagerHint : flags;
}

} // namespace

FloatingPanel::FloatingPanel(WindowSystem& windows)
    : QWidget(nullptr, panelFlags(windows.panelMode())), windows_(windows),
      focus_(windows.makeFocusHandoff()), outsideClicks_(windows.makeOutsideClickMonitor()),
      compositionFilter_(std::make_unique<CompositionFilter>(*this)),
      managed_(windows.panelMode() == WindowSystem::PanelMode::managed) {
    // The alpha channel is chosen when the native window is made, so decide it now.
    translucent_ = windows_.compositorRunning();
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    // A desktop gives the keyboard to no menu it manages.
    if (!managed_)
        setAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Qt shows tooltips only in its active window; the panel may be on show without the focus (a
    // window of ours took it, or a tray click came without a usable timestamp).
    setAttribute(Qt::WA_AlwaysShowToolTips);
    connect(outsideClicks_.get(), &OutsideClickMonitor::outsideClicked, this, &FloatingPanel::outsideClicked);
    if (managed_)
        sway_ = SwayCommands::ofSession();
    // Past sway's bound for applying a change (200 ms).
    placeCheck_.setSingleShot(true);
    placeCheck_.setInterval(250);
    connect(&placeCheck_, &QTimer::timeout, this, &FloatingPanel::checkPlace);
    if (managed_)
        clipboard_ = windows_.makeClipboardHandover();
    handoverWait_.setSingleShot(true);
    handoverWait_.setInterval(handoverBound);
    connect(&handoverWait_, &QTimer::timeout, this, &FloatingPanel::finishDismissal);
    if (clipboard_)
        connect(clipboard_.get(), &ClipboardHandover::taken, this, [this] {
            // Once Qt answered the request, which the desktop reads while the panel has the focus;
            // unless the panel was shown again meanwhile.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (handoverWait_.isActive())
                        finishDismissal();
                },
                Qt::QueuedConnection);
        });
}

FloatingPanel::~FloatingPanel() = default;

void FloatingPanel::prepare() {
    if (isVisible())
        return;
    // The window on the display, the style's polish and the fonts' and icons' first drawing.
    winId();
    ensurePolished();
    grab();
}

void FloatingPanel::present(const QRect& frame, const QRect& passThrough,
                            const WindowSystem::Activation& activation) {
    // Shown again while a dismissal waited: it stays.
    handoverWait_.stop();
    const bool wasVisible = isVisible();
    const auto own = static_cast<quint32>(winId());
    if (windowHandle() != filteredWindow_) {
        windowHandle()->installEventFilter(this);
        filteredWindow_ = windowHandle();
    }
    if (!wasVisible) {
        // A desktop that manages the panel gives the focus back itself.
        if (!managed_)
            focus_->remember(own);
        qApp->installEventFilter(compositionFilter_.get());
        focusAtShow_ = windows_.keyboardFocus(*windowHandle());
    }
    place(frame);
    if (!wasVisible)
        windows_.activateWith(*windowHandle(), activation);
    // mutter gives a window the focus as it maps only if the user did nothing elsewhere since the
    // window's last input, and refuses the window's own request made a moment later if a key was
    // typed meanwhile: keys typed right after the shortcut into the window the user leaves keep
    // it there, and the panel stays on show without the keyboard. The panel opens only at the
    // user's request, so it asks as the user's own does (as a second start to a panel without
    // the keyboard does) once it is on screen. sway focuses the panel as it maps, and would mark
    // it urgent instead.
    keyboardOwed_ = !wasVisible && managed_ && !sway_;
    show();
    takeFocus();
    outsideClicks_->start(windowHandle(), passThrough);
}

void FloatingPanel::reclaimFocus() {
    if (isVisible())
        takeFocus();
}

void FloatingPanel::takeKeyboard(const WindowSystem::Activation& activation) {
    if (!isVisible())
        return;
    raise();
    windows_.giveKeyboard(*windowHandle(), activation);
    takeFocus();
}

bool FloatingPanel::hasKeyboard() const {
    return isVisible() && windowHandle() != nullptr && QGuiApplication::focusWindow() == windowHandle();
}

void FloatingPanel::takeFocus() {
    raise();
    activateWindow();
    // Qt counts a lost focus as gone only some time after it went. Shown again before then, the panel
    // gets the X focus back while Qt still has its window as the focus window, and announces no
    // activation; make it the active window itself.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
}

void FloatingPanel::place(const QRect& frame) {
    // A fixed size: a desktop that places the panel keeps it floating at the size it asks for.
    if (managed_)
        setFixedSize(frame.size());
    setGeometry(frame);
    placed_ = frame.topLeft();
    placeRequests_ = 0;
    updateShape();
}

void FloatingPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keepPlace();
}

void FloatingPanel::keepPlace() {
    if (!sway_ || !isVisible() || pos() == placed_)
        return;
    // sway centred the panel (shown, or at a new size): ask it for the place given. Asked a few
    // times at most for each placing, so a desktop that keeps it elsewhere is not asked without end.
    if (placeRequests_ >= maximumPlaceRequests)
        return;
    ++placeRequests_;
    sway_->moveWindow(static_cast<quint32>(winId()), placed_.x(), placed_.y());
    // sway may show a move made while it still applies the new size only with its next change: look
    // where it shows the panel once that is done, and ask again.
    placeCheck_.start();
}

void FloatingPanel::checkPlace() {
    if (!sway_ || !isVisible())
        return;
    sway_->askWhereWindowIs(static_cast<quint32>(winId()), [self = QPointer(this)](std::optional<QRect> shown) {
        if (!self || !shown || !self->isVisible() || self->placeRequests_ >= maximumPlaceRequests)
            return;
        QPoint target = self->placed_;
        if (shown->topLeft() == self->placed_) {
            // sway shows the panel in place, but may have taken the move in the same step as its
            // centring at the new size and told XWayland only of the centring (Qt's own record then
            // has the place asked for): menus and tooltips would open that far from the panel. A
            // move a pixel off tells XWayland where the panel is; the move event brings it back.
            const QRect own = self->windows_.frameOnScreen(*self->windowHandle());
            if (own.isEmpty() || own.topLeft() == self->placed_)
                return;
            target.ry() += 1;
        }
        ++self->placeRequests_;
        self->sway_->moveWindow(static_cast<quint32>(self->winId()), target.x(), target.y());
        self->placeCheck_.start();
    });
}

void FloatingPanel::dismiss() {
    // The panel keeps the focus until the desktop took the copy; the key handler's owner has closed
    // it by now, so what is typed meanwhile changes nothing.
    if (clipboard_ && clipboard_->isOwed() && isVisible()) {
        if (!handoverWait_.isActive())
            handoverWait_.start();
        return;
    }
    finishDismissal();
}

void FloatingPanel::finishDismissal() {
    handoverWait_.stop();
    // Give the focus back while the panel still has it, so it never drops to the root in between.
    releaseInputs();
    hide();
}

void FloatingPanel::hideEvent(QHideEvent* event) {
    handoverWait_.stop();
    keyboardOwed_ = false;
    releaseInputs();
    QWidget::hideEvent(event);
}

bool FloatingPanel::holdKeyboard(bool hold) {
    if (hold == holdingKeyboard_)
        return true;
    QWindow* window = windowHandle();
    if (window == nullptr || (hold && !isVisible()))
        return !hold;
    const bool done = window->setKeyboardGrabEnabled(hold);
    holdingKeyboard_ = hold && done;
    return done || !hold;
}

void FloatingPanel::releaseInputs() {
    holdKeyboard(false);
    outsideClicks_->stop();
    qApp->removeEventFilter(compositionFilter_.get());
    composing_ = false;
    if (focus_->isHolding() && windowHandle() != nullptr)
        focus_->giveBack(static_cast<quint32>(winId()));
}

void FloatingPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The click that took the focus landed in a window of the desktop this program cannot see.
    if (managed_ && event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
        outsideClicks_->isWatching() && lostDesktopsFocus())
        emit outsideClicked();
}

bool FloatingPanel::lostDesktopsFocus() const {
    // Shown again just after it closed, the panel is still Qt's focus window and counts as active,
    // until Qt's late word that the closed panel lost the focus comes: maybe before the desktop
    // focused the panel anew, maybe just after. Only a focus the desktop gave since the panel showed,
    // and then took, counts.
    const auto now = windowHandle() != nullptr ? windows_.keyboardFocus(*windowHandle()) : std::nullopt;
    if (!now || !focusAtShow_)
        return true;
    return now->arrivals > focusAtShow_->arrivals && !now->held;
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the panel's window only: a key press meets it before the focused control.
    if (watched == filteredWindow_ && event->type() == QEvent::KeyPress && keyHandler_)
        return keyHandler_(*static_cast<QKeyEvent*>(event));
    if (watched == filteredWindow_ && event->type() == QEvent::Expose && keyboardOwed_ && isVisible() &&
        windowHandle()->isExposed()) {
        keyboardOwed_ = false;
        // With no time of its own: mutter then takes the present moment, where any time the panel
        // could give may be older than the last key typed elsewhere, and be refused for it.
        if (!hasKeyboard()) {
            qCDebug(lcPanel) << "the panel asks for the keyboard as it comes on screen";
            windows_.giveKeyboard(*windowHandle(), {});
        }
    }
    // Nobody gives an override-redirect window the focus on a click: it takes it itself.
    if (watched == filteredWindow_ && event->type() == QEvent::MouseButtonPress &&
        QGuiApplication::focusWindow() != windowHandle())
        reclaimFocus();
    return QWidget::eventFilter(watched, event);
}

void FloatingPanel::updateShape() {
    // Without a compositor transparent pixels come out black, so cut the corners off instead. An opaque
    // panel is cut whatever runs: it asks the display nothing (a round trip on every placing).
    const bool mask = !translucent_ || !windows_.compositorRunning();
    if (mask) {
        setMask(QRegion(roundedOutline(rect()).toFillPolygon().toPolygon()));
    } else if (masked_) {
        clearMask();
    }
    masked_ = mask;
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (masked_)
        setMask(QRegion(roundedOutline(rect()).toFillPolygon().toPolygon()));
}

void FloatingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Window);
    if (masked_) {
        painter.fillRect(rect(), background);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedOutline(QRectF(rect())), background);
}

} // namespace Platform
