/*
 * Turns a stored shortcut into the two forms Qt shows. One is a list of translated key caps taken
 * from its display parts. The other is a QKeySequence built from its modifier set and its key
 * label.
 */
#include "Dialcove/Views/ShortcutCaps.hpp"

#include <QCoreApplication>
#include <optional>
#include <utility>

namespace Dialcove {

QStringList shortcutCaps(const DialcoveCore::Shortcut& shortcut) {
    QStringList caps;
    for (const std::string& part : shortcut.displayParts())
        caps << QCoreApplication::translate("KeyCaps", part.c_str());
    return caps;
}

QKeySequence shortcutKeySequence(const DialcoveCore::Shortcut& shortcut) {
    using DialcoveCore::ShortcutModifiers;
    // Starts with no modifiers; each held modifier of the shortcut is ORed in below.
    Qt::KeyboardModifiers modifiers;
    const std::pair<ShortcutModifiers, Qt::KeyboardModifier> held[] = {
        {ShortcutModifiers::control, Qt::ControlModifier},
        {ShortcutModifiers::option, Qt::AltModifier},
        {ShortcutModifiers::shift, Qt::ShiftModifier},
        {ShortcutModifiers::command, Qt::MetaModifier}};
    for (const auto& [member, modifier] : held)
        if (shortcut.modifiers().contains(member))
            modifiers |= modifier;

    const QString label = QString::fromStdString(shortcut.keyLabel());
    // Named labels are checked first, so a multi-letter label such as "DELETE" never reaches the
    // single-character case; "DELETE" maps to Backspace.
    const std::pair<const char*, Qt::Key> named[] = {
        {"SPACE", Qt::Key_Space},  {"RETURN", Qt::Key_Return},    {"TAB", Qt::Key_Tab},
        {"ESC", Qt::Key_Escape},   {"DELETE", Qt::Key_Backspace}, {"\u2190", Qt::Key_Left},
        {"\u2192", Qt::Key_Right}, {"\u2191", Qt::Key_Up},        {"\u2193", Qt::Key_Down}};
    std::optional<Qt::Key> key;
    for (const auto& [name, namedKey] : named)
        if (label == QString::fromUtf8(name))
            key = namedKey;
    bool isNumber = false;
    // "F12" gives mid(1) = "12", which parses to 12, so the key becomes Key_F1 + 11 = Key_F12. A
    // lone "F" has size 1 and falls through to the character case; "Fx" fails to parse.
    const int function =
        label.size() > 1 && label.startsWith(QLatin1Char('F')) ? label.mid(1).toInt(&isNumber) : 0;
    if (!key && isNumber && function >= 1 && function <= 35)
        key = Qt::Key(Qt::Key_F1 + function - 1);
    // A character key is named by its upper-case character, as Qt names its keys.
    if (!key && label.toUcs4().size() == 1)
        key = Qt::Key(label.toUcs4().front());
    // No rule matched: an empty sequence, which shows nothing beside a menu entry.
    if (!key)
        return {};
    return QKeySequence(QKeyCombination(modifiers, *key));
}

} // namespace Dialcove
