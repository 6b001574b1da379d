/*
 * Tracks whether the CLIPBOARD selection is owed to other clients: each Qt clipboard change
 * recomputes the flag, which is set only in managed panel mode while this program owns the
 * clipboard, and the next CLIPBOARD SelectionRequest from the hub clears it and emits taken().
 */
#include "Platform/X11/X11ClipboardHandover.hpp"

#include "Platform/X11/X11EventHub.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace Platform {

X11ClipboardHandover::X11ClipboardHandover(X11EventHub& hub, QObject* parent) : ClipboardHandover(parent), hub_(hub) {
    if (auto* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            // Changes to the primary selection or find buffer leave the flag as it was.
            if (mode == QClipboard::Clipboard)
                clipboardChanged();
        });
    connect(&hub_, &X11EventHub::selectionRequested, this, &X11ClipboardHandover::selectionRequested);
}

void X11ClipboardHandover::clipboardChanged() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    owed_ = hub_.panelMode() == WindowSystem::PanelMode::managed && clipboard != nullptr &&
            clipboard->ownsClipboard();
}

void X11ClipboardHandover::selectionRequested(quint32 selection) {
    if (!owed_ || selection != hub_.atom("CLIPBOARD"))
        return;
    // Cleared before emitting, so a handler already sees isOwed() false and later requests emit
    // nothing more.
    owed_ = false;
    emit taken();
}

} // namespace Platform
