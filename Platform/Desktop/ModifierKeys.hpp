#pragma once

namespace Platform {

// The keys that only change or lock what other keys do: Shift, Control, Alt, AltGr, Super, Meta,
// Hyper, the mode switch, and Caps, Num and Scroll Lock. Pressed alone, such a key is no use of the
// keyboard yet, and a shortcut recorder waits for the key that follows it. The one list of them
// that the focus rings and the recorder share.
class ModifierKeys {
public:
    // `key` is a Qt::Key.
    static bool contains(int key);
};

} // namespace Platform
