#pragma once

// Watches XWayland's root window for the program's windows, as a second X client: mapped, unmapped
// and made the active window by the compositor's window manager (_NET_ACTIVE_WINDOW). Events are
// taken as they come (the connection's descriptor polls readable), so no round trip of the watch
// adds to what it times.

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

class XWaylandPanelWatch {
public:
    // What came since the last look.
    struct Seen {
        bool mapped = false;
        bool unmapped = false;
        // The window manager made a window of the program the active one.
        bool activated = false;
        // ...or one of another program, or none.
        bool deactivated = false;
    };

    explicit XWaylandPanelWatch(const QByteArray& display) {
        connection_ = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            problem_ = "XWayland does not answer on " + display.toStdString();
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
        if (reply != nullptr)
            activeWindow_ = reply->atom;
        std::free(reply);
        xcb_flush(connection_);
    }
    ~XWaylandPanelWatch() { xcb_disconnect(connection_); }
    XWaylandPanelWatch(const XWaylandPanelWatch&) = delete;
    XWaylandPanelWatch& operator=(const XWaylandPanelWatch&) = delete;

    // Empty while the watch works.
    const std::string& problem() const { return problem_; }
    int fd() const { return xcb_get_file_descriptor(connection_); }

    Seen take() {
        Seen seen;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                if (isOurs(reinterpret_cast<xcb_map_notify_event_t*>(event)->window))
                    seen.mapped = true;
                break;
            case XCB_UNMAP_NOTIFY:
                if (isOurs(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window))
                    seen.unmapped = true;
                break;
            case XCB_PROPERTY_NOTIFY:
                if (reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == activeWindow_ && activeWindow_ != 0) {
                    const xcb_window_t active = activeOne();
                    (active != XCB_NONE && isOurs(active) ? seen.activated : seen.deactivated) = true;
                }
                break;
            default:
                break;
            }
            std::free(event);
        }
        return seen;
    }

private:
    // Whether X window `window` belongs to the program (its WM_CLASS).
    bool isOurs(xcb_window_t window) const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        if (reply == nullptr)
            return false;
        const QByteArray wmClass(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
        std::free(reply);
        return wmClass.toLower().contains("dialcove");
    }

    xcb_window_t activeOne() const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, activeWindow_, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (reply == nullptr)
            return XCB_NONE;
        xcb_window_t window = XCB_NONE;
        if (xcb_get_property_value_length(reply) >= int(sizeof(window)))
            window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return window;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t activeWindow_ = 0;
    std::string problem_;
};
