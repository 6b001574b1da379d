/*
 * Acts as a second X client on its own xcb connection, so tests can change keymaps, hold grabs,
 * own windows and selections, and watch events as another program would. Nearly every request that
 * changes server state ends with sync, a round trip that returns only after the server has handled
 * the request, so the application sees its effects before the test looks. The first symbols seen
 * for each changed key are kept in originalKeysyms_, and the destructor writes them back. Events
 * are not read as they arrive. readEvents drains the queue when buttonsPressedIn or
 * startupMessages asks and sorts button presses and startup-notification pieces into maps keyed by
 * window.
 */
#include "X11TestClient.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>
#include <xcb/xcb_keysyms.h>

namespace {

// xcb allocates replies with malloc, so the holder frees them with std::free. A null reply gives
// an empty holder, which callers test before reading.
template <typename Reply> std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

} // namespace

// With null arguments xcb_connect uses DISPLAY and its default screen. It returns a connection
// object even on failure, so xcb_connection_has_error is the check for a missing display.
X11TestClient::X11TestClient() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("no X display for the test client");
    // Windows are made on the root of the first screen in the setup.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

X11TestClient::~X11TestClient() {
    // Each changed key gets back the symbols saved before its first change, however often it was
    // changed after that.
    for (const auto& [keycode, keysyms] : originalKeysyms_)
        xcb_change_keyboard_mapping(connection_, 1, keycode, static_cast<uint8_t>(keysyms.size()),
                                    keysyms.data());
    // Closing drops what was not sent.
    sync();
    xcb_disconnect(connection_);
}

// GetInputFocus is a cheap request with a reply. The reply is freed at once, since only its
// arrival matters.
void X11TestClient::sync() {
    // Every request before a reply has been handled once the reply is here.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11TestClient::rememberKeysyms(xcb_keycode_t keycode) {
    // Only the first save is kept, so a second change to the same key does not overwrite the
    // original.
    if (!originalKeysyms_.contains(keycode))
        originalKeysyms_[keycode] = keysymsOf(keycode);
}

xcb_keycode_t X11TestClient::keycodeOf(uint32_t keysym) const {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_keycode_t found = 0;
    // The counter is unsigned rather than xcb_keycode_t. When max_keycode is 255, an 8-bit counter
    // would wrap to 0 and the loop would never end. Only column 0, the unshifted symbol, is
    // compared, and the first match wins. The result is 0 when no key matches, which is below any
    // keycode the protocol allows.
    for (unsigned keycode = setup->min_keycode; keycode <= setup->max_keycode && found == 0; ++keycode)
        if (xcb_key_symbols_get_keysym(symbols, static_cast<xcb_keycode_t>(keycode), 0) == keysym)
            found = static_cast<xcb_keycode_t>(keycode);
    xcb_key_symbols_free(symbols);
    return found;
}

std::vector<uint32_t> X11TestClient::keysymsOf(xcb_keycode_t keycode) const {
    auto reply = owned(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, keycode, 1), nullptr));
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    // The server reports keysyms_per_keycode entries for every key, so each key yields a vector of
    // the same length.
    return std::vector<uint32_t>(keysyms, keysyms + reply->keysyms_per_keycode);
}

void X11TestClient::swapKeysyms(xcb_keycode_t a, xcb_keycode_t b) {
    const xcb_keycode_t first = std::min(a, b);
    // One ChangeKeyboardMapping request covers a run of consecutive keycodes, so the two keys must
    // be neighbours to change in one request.
    if (std::max(a, b) != first + 1)
        throw std::runtime_error("keys to swap are not neighbours");
    rememberKeysyms(first);
    rememberKeysyms(static_cast<xcb_keycode_t>(first + 1));
    std::vector<uint32_t> firstSymbols = keysymsOf(first);
    std::vector<uint32_t> secondSymbols = keysymsOf(static_cast<xcb_keycode_t>(first + 1));
    std::vector<uint32_t> both = secondSymbols;
    // The second key's symbols come first. For a=38 and b=39, the request writes keysyms(39) to
    // key 38 and keysyms(38) to key 39, using keysyms_per_keycode symbols for each.
    both.insert(both.end(), firstSymbols.begin(), firstSymbols.end());
    xcb_change_keyboard_mapping(connection_, 2, first, static_cast<uint8_t>(firstSymbols.size()),
                                both.data());
    sync();
}

void X11TestClient::setKeysyms(xcb_keycode_t keycode, const std::vector<uint32_t>& keysyms) {
    rememberKeysyms(keycode);
    // The vector's length becomes the per-key symbol count of this request.
    xcb_change_keyboard_mapping(connection_, 1, keycode, static_cast<uint8_t>(keysyms.size()),
                                keysyms.data());
    sync();
}

bool X11TestClient::grabKey(xcb_keycode_t keycode, uint16_t modifiers) {
    // The checked request carries the server's refusal as an error, for example when another
    // client already grabs the same key and modifiers.
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    // Only grabs the server accepted are recorded, so ungrabKeys releases exactly those.
    if (error == nullptr)
        grabs_.emplace_back(keycode, modifiers);
    return error == nullptr;
}

bool X11TestClient::keyboardGrabbable() {
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    // GrabKeyboard answers AlreadyGrabbed when another client holds the keyboard. A null reply
    // counts as not grabbable.
    const bool granted = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (granted) {
        // A granted grab is released at once, and synced, so the application's keyboard is not
        // held past this call.
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        sync();
    }
    return granted;
}

void X11TestClient::ungrabKeys() {
    for (const auto& [keycode, modifiers] : grabs_)
        xcb_ungrab_key(connection_, keycode, root_, modifiers);
    grabs_.clear();
    sync();
}

xcb_window_t X11TestClient::createWindow(const QRect& frame) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    // Values must follow the bit order of the mask: background pixel, then event mask. ButtonPress
    // is selected so readEvents can record clicks.
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, static_cast<int16_t>(frame.x()),
                      static_cast<int16_t>(frame.y()), static_cast<uint16_t>(frame.width()),
                      static_cast<uint16_t>(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection_, window);
    sync();
    windows_.push_back(window);
    // No window manager stands between: the window is viewable once the server has handled the map.
    auto attributes = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // A window that is not viewable after the round trip throws instead of letting later clicks
    // miss it.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        throw std::runtime_error("test window did not map");
    return window;
}

void X11TestClient::reparent(xcb_window_t window, xcb_window_t parent, QPoint at) {
    xcb_reparent_window(connection_, window, parent, static_cast<int16_t>(at.x()),
                        static_cast<int16_t>(at.y()));
    sync();
}

void X11TestClient::move(xcb_window_t window, QPoint to) {
    // The two values fill X and Y in mask order.
    const uint32_t values[] = {static_cast<uint32_t>(to.x()), static_cast<uint32_t>(to.y())};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    sync();
}

void X11TestClient::readEvents() {
    const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom("_NET_STARTUP_INFO");
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Masking with 0x7f clears the bit X sets on events delivered by SendEvent, so sent and
        // real events match the same type.
        if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            // For a button press, detail is the button number. It is filed under the window the
            // event was reported on.
            presses_[press->event].push_back(press->detail);
        }
        // The cast happens before the type test, but by short-circuit the message fields are read
        // only after the event is known to be a client message.
        if (const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->format == 8 &&
            (message->type == begin || message->type == more)) {
            // Pieces are joined per window. A BEGIN piece drops anything half-received for that
            // window.
            QByteArray& pieces = startupPieces_[message->window];
            if (message->type == begin)
                pieces.clear();
            const auto* data = reinterpret_cast<const char*>(message->data.data8);
            // Each piece holds at most 20 bytes. A 45-byte message comes as 20, 20 and 5, and the
            // short last piece ends it. std::exchange moves the joined bytes out and leaves the
            // buffer empty.
            const qsizetype length = qstrnlen(data, 20);
            pieces.append(data, length);
            // A zero ends the message.
            if (length < 20)
                startupMessages_.push_back(std::exchange(pieces, {}));
        }
        std::free(event);
    }
}

void X11TestClient::listenForStartupMessages() {
    const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    // Startup-notification senders deliver to the root with the PropertyChange event mask, so
    // selecting that mask makes the server pass the messages to this client.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, mask);
    sync();
}

std::vector<QByteArray> X11TestClient::startupMessages() {
    // After the round trip, events the server queued for this client before the reply are already
    // in the queue for readEvents to drain.
    sync();
    readEvents();
    return startupMessages_;
}

std::vector<uint8_t> X11TestClient::buttonsPressedIn(xcb_window_t window) {
    readEvents();
    // operator[] adds an empty entry for a window that never saw a click and returns it empty.
    return presses_[window];
}

void X11TestClient::focus(xcb_window_t window) {
    // If the window goes away, focus reverts to the pointer root.
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

xcb_window_t X11TestClient::focusedWindow() const {
    auto reply = owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return reply ? reply->focus : xcb_window_t(XCB_NONE);
}

uint16_t X11TestClient::lockState() const {
    auto reply = owned(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    // QueryPointer reports the current modifier state. Only the Lock and Mod2 bits are kept, and
    // the result is 0 when the query fails.
    return reply ? reply->mask & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2) : 0;
}

QByteArray X11TestClient::textProperty(xcb_window_t window, const char* name) const {
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

xcb_atom_t X11TestClient::atom(const char* name) const {
    auto reply = owned(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void X11TestClient::claimCompositorSelection() {
    claimSelection("_NET_WM_CM_S0");
}

void X11TestClient::convertSelection(const char* name, const char* target) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t requestor = xcb_generate_id(connection_);
    // The input-only requestor window is where the selection owner would write its answer, under
    // DIALCOVE_TEST_PASTE.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, requestor, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    xcb_convert_selection(connection_, requestor, atom(name), atom(target), atom("DIALCOVE_TEST_PASTE"),
                          XCB_CURRENT_TIME);
    sync();
}

xcb_window_t X11TestClient::claimSelection(const char* name) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t owner = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    xcb_set_selection_owner(connection_, owner, atom(name), XCB_CURRENT_TIME);
    // SetSelectionOwner has no reply, so ownership is confirmed by reading the owner back. The
    // round trip also syncs.
    auto reply = owned(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom(name)), nullptr));
    if (!reply || reply->owner != owner)
        throw std::runtime_error("selection not taken");
    return owner;
}

void X11TestClient::destroyWindow(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    sync();
}

void X11TestClient::setRootWindowProperty(const char* name, xcb_window_t value) {
    // Format 32 with one item writes the window id as the whole property, replacing any old value.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom(name), XCB_ATOM_WINDOW, 32, 1,
                        &value);
    sync();
}
