/*
 * Watches one Qt window's X events on Qt's own xcb connection to tell when the window manager
 * shows it inside a frame. The constructor reads the starting state in one round of requests: the
 * _NET_FRAME_EXTENTS atom, the root, whether the parent is a frame, and whether the window is
 * mapped. It installs the filter only when all three replies arrived. The filter then tracks map,
 * unmap and reparent events of the window. On a mapping or a new frame-extents property it asks
 * announce() for frameShown one event-loop turn later, if the window is still mapped and framed
 * then.
 */
#include "Platform/X11/X11FrameWatcher.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace Platform {

X11FrameWatcher::X11FrameWatcher(QWindow& window, QObject* parent) : QObject(parent), window_(&window) {
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = application ? application->connection() : nullptr;
    if (connection == nullptr || window.handle() == nullptr)
        return;
    // All three requests go out before any reply is awaited, so they cost a single round trip;
    // `sizeof name - 1` leaves out the terminating NUL.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const char name[] = "_NET_FRAME_EXTENTS";
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection, id);
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, id);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, treeCookie, nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr);
    if (atom != nullptr && tree != nullptr && attributes != nullptr) {
        active_ = true;
        extentsAtom_ = atom->atom;
        root_ = tree->root;
        // A parent other than the root is a frame the manager has put the window in.
        framed_ = tree->parent != tree->root;
        // Both viewable and unviewable count as mapped; only unmapped does not.
        mapped_ = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    // Each reply is either null or allocated by xcb, and free on null does nothing, so all three
    // are freed whatever arrived.
    std::free(atom);
    std::free(tree);
    std::free(attributes);
    if (active_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FrameWatcher::~X11FrameWatcher() {
    if (active_)
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
}

bool X11FrameWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !window_ || window_->handle() == nullptr)
        return false;
    const auto id = static_cast<xcb_window_t>(window_->winId());
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client, so masking it lets
    // synthetic events count as well.
    switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY:
        if (static_cast<const xcb_map_notify_event_t*>(message)->window == id) {
            mapped_ = true;
            announce();
        }
        break;
    case XCB_UNMAP_NOTIFY:
        if (static_cast<const xcb_unmap_notify_event_t*>(message)->window == id)
            mapped_ = false;
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        // Reparenting to anything but the root puts the window in a frame; reparenting back to the
        // root takes it out.
        if (reparent->window == id)
            framed_ = reparent->parent != root_;
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->window == id && property->atom == extentsAtom_)
            announce();
        break;
    }
    default:
        break;
    }
    // Always false, so Qt still handles every event after this filter.
    return false;
}

void X11FrameWatcher::announce() {
    // pending_ folds several calls of one turn, such as a MapNotify and a frame-extents change
    // together, into one check and at most one signal.
    if (pending_)
        return;
    pending_ = true;
    // Qt handles the event after this filter: the window's frame margins are new only then. Events
    // of the same turn may have taken the window out of its frame again.
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (mapped_ && framed_)
            emit frameShown();
    });
}

} // namespace Platform
