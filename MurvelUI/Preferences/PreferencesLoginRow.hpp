#pragma once

#include "MurvelUI/Preferences/PreferencesToggleRow.hpp"

namespace MurvelUI {

class LoginItem;

// "Open at Login": a switch row bound to the login item. It shows the item's `enabled`, and a flip
// asks the item to change, so after a refused change it shows what the system reports, with the
// reason as the row's note until a change goes through. A copy that is not installed (run from its
// build folder) says that login starts it in that folder.
class PreferencesLoginRow final : public PreferencesToggleRow {
    Q_OBJECT
public:
    // Bound to `LoginItem::shared()`.
    explicit PreferencesLoginRow(QWidget* parent = nullptr);
    explicit PreferencesLoginRow(LoginItem& item, QWidget* parent = nullptr);

    // The note after a change that did not happen, for `reason`.
    static QString failureText(const QString& reason);
    // The note of a copy that is not installed, which login starts in `folder`.
    static QString folderText(const QString& folder);
};

} // namespace MurvelUI
