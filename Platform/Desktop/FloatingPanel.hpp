#pragma once

#include "Platform/Desktop/OutsideClickMonitor.hpp"
#include "Platform/Desktop/WindowSystem.hpp"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace Platform {

class ClipboardHandover;
class FocusHandoff;
class SwayCommands;

// A floating panel window: frameless, above other windows, on every workspace and placed exactly
// where asked (an override-redirect tool window, so no window manager moves it or lists it in a
// taskbar). While presented it holds the keyboard focus, which goes back to the window that had it
// when the panel closes; a press outside it is reported, and still reaches the window it landed in.
// Key presses meet the key handler before the focused control. The corners are rounded: painted
// with transparency under a compositor, cut with a window mask without one.
//
// Where the desktop does not let such a window have the keyboard (an X client in a Wayland session),
// it is a frameless window above the others that the desktop places and focuses like any other, and
// gives the focus back from; there the desktop's other windows' clicks are not seen, so losing the
// focus the desktop gave it since it showed counts as a click outside. Under sway, which centres such
// a window on showing it and again at each new size, the panel asks sway for the place it was given,
// so it hangs from its top edge as it does on X11. There too a copy reaches Wayland programs only
// while an X window has the focus: dismissing the panel just after one waits, a short while at most,
// until the desktop took it.
//
// The panel closes itself on nothing: the owner decides what an outside click or a key means, and
// calls dismiss().
class FloatingPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 16;

    // `windows` must outlive the panel.
    explicit FloatingPanel(WindowSystem& windows);
    ~FloatingPanel() override;

    // Makes the hidden panel's window and lays out and paints its content once, off screen, so that
    // its first show costs no more than the later ones.
    void prepare();
    // Shows the panel with `frame` (global coordinates) and takes the keyboard focus, by
    // `activation` where the desktop asks for one. Presses in `passThrough` (the tray icon the panel
    // hangs from) are not outside clicks. Presenting a shown panel moves it and keeps the window the
    // focus goes back to.
    void present(const QRect& frame, const QRect& passThrough = {},
                 const WindowSystem::Activation& activation = {});
    // Moves and resizes the panel, shown or not.
    void place(const QRect& frame);
    // Hides the panel and gives the focus back. Hiding it any other way does the same. Where the
    // desktop has yet to take a copy just made, that happens once it did (within `handoverBound`).
    void dismiss();
    // A dismissal waits for the desktop to take the clipboard.
    bool isDismissing() const { return handoverWait_.isActive(); }

    static constexpr int handoverBound = 500; // ms
    // Takes the keyboard focus again while shown, as after a window of ours that took it closed:
    // no window manager hands it back to a window it does not manage. A press in the panel does
    // the same.
    void reclaimFocus();
    // Takes the keyboard while shown at a start's request, over whatever window took it since:
    // `activation` is what the desktop handed that start, which the panel then answers.
    void takeKeyboard(const WindowSystem::Activation& activation);
    // Shown and holding the keyboard focus.
    bool hasKeyboard() const;

    // While `hold`, every key of the display comes to the panel, also a combination another
    // program has grabbed for itself (as a shortcut being recorded must); hiding the panel lets go.
    // False when the display refused it: another program holds the whole keyboard.
    bool holdKeyboard(bool hold);
    bool isHoldingKeyboard() const { return holdingKeyboard_; }

    // Called for every key press in the panel before the focused control; true consumes the key.
    void setKeyHandler(std::function<bool(QKeyEvent&)> handler) { keyHandler_ = std::move(handler); }

    // An input method is composing text in one of the panel's controls.
    bool isComposing() const { return composing_; }
    // The window has an alpha channel for its rounded corners (a compositor ran when it was made).
    bool isTranslucent() const { return translucent_; }
    // The desktop places and focuses the panel (see above).
    bool isManaged() const { return managed_; }

signals:
    void outsideClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    class CompositionFilter;

    void updateShape();
    void releaseInputs();
    void takeFocus();
    void keepPlace();
    void finishDismissal();
    void checkPlace();
    bool lostDesktopsFocus() const;

    WindowSystem& windows_;
    std::unique_ptr<FocusHandoff> focus_;
    std::unique_ptr<OutsideClickMonitor> outsideClicks_;
    std::function<bool(QKeyEvent&)> keyHandler_;
    std::unique_ptr<CompositionFilter> compositionFilter_;
    QPointer<QWindow> filteredWindow_;
    const bool managed_;
    // sway, where it manages the panel; the place last given, and the moves asked since.
    std::unique_ptr<SwayCommands> sway_;
    static constexpr int maximumPlaceRequests = 6;
    QPoint placed_;
    int placeRequests_ = 0;
    QTimer placeCheck_;
    // The panel's keyboard focus as the window system told it when the panel last showed.
    std::optional<WindowSystem::KeyboardFocus> focusAtShow_;
    // The desktop's taking of a copy, which a dismissal waits for while it runs.
    std::unique_ptr<ClipboardHandover> clipboard_;
    QTimer handoverWait_;
    bool translucent_ = false;
    bool masked_ = false;
    bool composing_ = false;
    bool holdingKeyboard_ = false;
    // Shown at the user's request where the desktop weighs it against the user's last input: the
    // keyboard is asked for once more as the panel comes on screen.
    bool keyboardOwed_ = false;
};

} // namespace Platform
