#pragma once

#include "Platform/Desktop/ClipboardHandover.hpp"

namespace Platform {

class X11EventHub;

// The X side of the handover: owed from each change of the CLIPBOARD selection that leaves this
// program its owner, until another client asks for it (a SelectionRequest, which Qt answers).
// Owed only under XWayland; on an X server of its own every X program reads the selection as it is.
class X11ClipboardHandover final : public ClipboardHandover {
    Q_OBJECT

public:
    // `hub` must outlive it.
    explicit X11ClipboardHandover(X11EventHub& hub, QObject* parent = nullptr);

    bool isOwed() const override { return owed_; }

private:
    void clipboardChanged();
    void selectionRequested(quint32 selection);

    X11EventHub& hub_;
    bool owed_ = false;
};

} // namespace Platform
