#pragma once

#include <QString>

namespace MurvelUI {
class LoginItem;
} // namespace MurvelUI

namespace Gallery {

// Renders the preference kit (rows, status rows, menus, fields, both layouts) to `folder`, light,
// dark and at the largest text size; false when a file cannot be written. `loginRefused` had a
// change refused, which its row says.
bool renderPreferencesPages(const QString& folder, MurvelUI::LoginItem& loginOff,
                            MurvelUI::LoginItem& loginOn, MurvelUI::LoginItem& loginRefused);

} // namespace Gallery
