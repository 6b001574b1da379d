#pragma once

#include "Platform/Installation/AutostartEntry.hpp"

#include <QObject>
#include <QString>
#include <optional>

namespace MurvelUI {

// Whether the application opens at login: the one source of truth that every switch binds to.
// The setting lives only in the desktop's autostart entry; nothing else keeps a copy, so the flag is
// always read back from there. Main thread only.
class LoginItem final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
public:
    // Over the autostart entry of the running binary; made on first use, which the program's start
    // makes, so that an older entry is renewed at every start.
    static LoginItem& shared();

    // Brings an older entry of this program's up to date first (AutostartEntry::renew).
    explicit LoginItem(Platform::AutostartEntry entry, QObject* parent = nullptr);

    // True exactly when the entry starts this program at login.
    bool enabled() const { return enabled_; }

    // Registers (true) or unregisters (false) the application, then reads the status back. A
    // failure is logged, "login item change failed: <reason>", and kept as `failure` until the
    // next change.
    void setEnabled(bool enabled);
    // Why the last change did not happen (the autostart folder cannot be written, say); none after
    // a change that did.
    const std::optional<QString>& failure() const { return failure_; }
    // Reads the status back into `enabled`.
    void refresh();

    const Platform::AutostartEntry& entry() const { return entry_; }

signals:
    // Only when the flag actually changes.
    void enabledChanged(bool enabled);
    void failureChanged();

private:
    Platform::AutostartEntry entry_;
    bool enabled_ = false;
    std::optional<QString> failure_;
};

} // namespace MurvelUI
