#pragma once

#include <QObject>

namespace Platform {

// Whether the desktop has yet to take over what this program last put on the clipboard. A Wayland
// desktop's X window manager carries an X program's clipboard over to Wayland programs only while
// an X window has the keyboard focus, and asks the new owner for it once it sees it: a window that
// gives the focus away at the moment of a copy waits for that (FloatingPanel does). A backend
// implements it.
class ClipboardHandover : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // This program owns the clipboard since its last change and the desktop has not asked for it.
    virtual bool isOwed() const = 0;

signals:
    // The desktop asked for the clipboard this program owns: it has it now.
    void taken();
};

} // namespace Platform
