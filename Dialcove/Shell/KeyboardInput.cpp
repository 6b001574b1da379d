/*
 * Routes each key press that reaches the panel window to the shortcut recorder, the focused
 * control, the search field or the panel. While a shortcut is being recorded, every key goes to
 * the recorder. Otherwise handle() sorts the focused widget with textViewOf, isControl and
 * hasControlRole. Typed characters are re-sent to the search field through typeIntoSearch. The
 * remaining keys are mapped to panel keys, decided by the core routing table and carried out by
 * perform(). The router keeps only the key translation and a recorder made from it, so handle() is
 * const and nothing is remembered between presses.
 */
#include "Dialcove/Shell/KeyboardInput.hpp"

#include "Dialcove/Async/MainThread.hpp"
#include "Dialcove/Services/ContactsPanel.hpp"
#include "Dialcove/Services/DialcoveLogging.hpp"
#include "DialcoveCore/KeyboardRouting.hpp"
#include "DialcoveCore/PreferenceValue.hpp"
#include "MurvelPreferences/PreferenceSync.hpp"
#include "Platform/Desktop/FloatingPanel.hpp"
#include "Platform/Desktop/KeyTranslation.hpp"
#include "Platform/Desktop/PanelKeyMapping.hpp"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <optional>

using DialcoveCore::KeyDecision;
using DialcoveCore::ShortcutRecordingResult;

namespace Dialcove {

namespace {

// The focused widget as a text: whether the user can edit it and whether some of it is selected.
struct TextView {
    bool editable;
    bool hasSelection;
};

// Tries the three text widget classes and then labels, in that order. Any other widget gives no
// value, which callers read as "not text". A read-only editor gives editable false, and
// classifyResponder then counts it as a control.
std::optional<TextView> textViewOf(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return TextView{!line->isReadOnly(), line->hasSelectedText()};
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return TextView{!edit->isReadOnly(), edit->textCursor().hasSelection()};
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return TextView{!plain->isReadOnly(), plain->textCursor().hasSelection()};
    // A label only takes the focus when its text can be selected or its links followed.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return TextView{false, label->hasSelectedText()};
    return std::nullopt;
}

// qobject_cast follows inheritance, so any subclass of these standard input widgets also counts as
// a control.
bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// A custom-drawn widget that presents itself as a button, a check box, a menu button, a radio
// button or a link is a control too.
bool hasControlRole(const QWidget* widget) {
    // queryAccessibleInterface takes a non-const pointer; the cast only meets that signature.
    const QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
    // A widget with no accessible interface falls back to being part of the panel.
    if (accessible == nullptr)
        return false;
    // Besides the roles named above, the combo box and drop-down button roles also count as
    // controls.
    switch (accessible->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::RadioButton:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

} // namespace

// The recorder is built from the same translation, so a recorded shortcut reads keys the same way
// the hot key does.
KeyboardInput::KeyboardInput(const Platform::KeyTranslation& translation)
    : translation_(translation), recorder_(translation) {}

// The checks run from strongest to weakest. A control reported by the panel keyboard wins even
// over a text field. No focus at all means the panel. Then come the control classes, then text
// widgets, and last the accessible role. Example: a focused read-only QLineEdit gives control, so
// a letter typed there is sent on to the search field.
ResponderKind KeyboardInput::classifyResponder(const QWidget* responder, bool hasFocusedControl) {
    if (hasFocusedControl)
        return ResponderKind::control;
    if (responder == nullptr)
        return ResponderKind::panel;
    if (isControl(responder))
        return ResponderKind::control;
    if (const std::optional<TextView> text = textViewOf(responder))
        return text->editable ? ResponderKind::text : ResponderKind::control;
    return hasControlRole(responder) ? ResponderKind::control : ResponderKind::panel;
}

// Walks Unicode scalars rather than UTF-16 units, so a surrogate pair is checked as one character.
// One matching scalar is enough, and empty text returns false.
bool KeyboardInput::hasSpecialCharacter(const QString& text) {
    assertMainThread();
    for (const char32_t scalar : text.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
        if (scalar >= 0xF700 && scalar <= 0xF8FF)
            return true;
    }
    return false;
}

bool KeyboardInput::handle(const QKeyEvent& event, const Platform::FloatingPanel& window,
                           ContactsPanel& panel, QWidget* searchField) const {
    assertMainThread();
    // Recording comes first, so no key, not even Escape, reaches the panel routing while a
    // shortcut is captured. The key is consumed even when the recorder ignores it.
    if (panel.keyboard().recordingShortcut()) {
        record(event, panel);
        return true;
    }

    const QWidget* responder = window.focusWidget();
    const std::optional<TextView> textView = textViewOf(responder);
    // Composition counts only while a text widget or label has the focus.
    const bool composing = textView && window.isComposing();
    const Platform::PanelKeyPress press = Platform::PanelKeyMapping::read(
        event, textView && textView->hasSelection, translation_.virtualKey(event));
    // Example: Shift+A gives "A" and types text. Control+A does not, and neither does an arrow
    // key, whose text is empty or a function-key character.
    const bool typesText = !press.command && !press.controlOrOption && !composing &&
                           !event.text().isEmpty() && !hasSpecialCharacter(event.text());

    const ResponderKind responderKind = classifyResponder(responder, panel.keyboard().anyControlFocused());
    const bool detail = panel.session().phase() == PanelPhase::detail;
    // Escape skips this block, so it still reaches the routing table and can go back or close
    // while a control has the focus.
    if (responderKind == ResponderKind::control && event.key() != Qt::Key_Escape) {
        // Space is the control's own key; any other character was meant for the search, which the
        // user left with Tab or a button: it goes there, as the field would have taken it.
        if (!typesText || event.key() == Qt::Key_Space)
            return false;
        // When a contact is open, the character instead falls through to the next step, which goes
        // back to the list.
        if (!detail)
            return typeIntoSearch(event, searchField);
    }

    // This step is also reached from a focused control while a contact is open, because the
    // control branch does not return typed text in that phase.
    if (detail && typesText) {
        panel.goBack();
        panel.search().update(event.text());
        return true;
    }
    // Nothing has the keyboard (the focused control went away): the search field takes the text.
    if (responderKind == ResponderKind::panel && typesText && typeIntoSearch(event, searchField))
        return true;

    // A key the mapper does not know as a panel key goes on to the focused widget.
    if (!press.key)
        return false;
    const KeyDecision decision = DialcoveCore::KeyboardRouting::decide(
        *press.key, panel.session().phase() == PanelPhase::detail, composing, press.extraModifiers);
    if (decision.kind() == KeyDecision::Kind::passThrough)
        return false;
    perform(decision, panel);
    return true;
}

// Focus moves to the field first, so the field handles the copy as a key typed into it. The copy
// keeps every native detail of the original. The result is true once the event is sent, whatever
// the field does with it.
bool KeyboardInput::typeIntoSearch(const QKeyEvent& event, QWidget* searchField) {
    // A field that takes no text now (the contacts cannot be read) leaves the key where it was.
    if (searchField == nullptr || !searchField->isEnabled() || !searchField->isVisible())
        return false;
    searchField->setFocus(Qt::OtherFocusReason);
    QKeyEvent typed(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                    event.nativeVirtualKey(), event.nativeModifiers(), event.text(), event.isAutoRepeat(),
                    event.count());
    // sendEvent delivers at once, so the field has the text before handle() returns and the
    // original event is consumed.
    QCoreApplication::sendEvent(searchField, &typed);
    return true;
}

void KeyboardInput::record(const QKeyEvent& event, ContactsPanel& panel) const {
    const ShortcutRecordingResult result = recorder_.result(event);
    // Ignored and invalid presses keep the recording on, so the user can try another key; only a
    // cancel or an accept ends it.
    switch (result.kind()) {
    case ShortcutRecordingResult::Kind::ignored:
    case ShortcutRecordingResult::Kind::invalid:
        return;
    case ShortcutRecordingResult::Kind::cancelled:
        panel.keyboard().setRecordingShortcut(false);
        return;
    case ShortcutRecordingResult::Kind::accepted:
        break;
    }
    // Stored before the recording ends: ending it registers the hot key from the settings.
    const DialcoveCore::Shortcut& shortcut = *result.shortcut();
    panel.settings().update(DialcoveCore::PreferenceValue::shortcut(shortcut));
    // The sync is optional; without it the shortcut stays in the local settings only.
    if (MurvelPreferences::PreferenceSync* sync = panel.settings().sync())
        sync->set(shortcut.encoded(), QStringLiteral("shortcut"));
    panel.keyboard().setRecordingShortcut(false);
    qCInfo(lcKeys) << "shortcut recorded:" << shortcut.keyLabel().c_str();
}

// Contact moves and field moves share one navigation call that takes only the direction.
// passThrough is filtered out in handle() and does nothing here. copyFirstPhone copies the current
// selection.
void KeyboardInput::perform(KeyDecision decision, ContactsPanel& panel) {
    using Kind = KeyDecision::Kind;
    switch (decision.kind()) {
    case Kind::moveContact:
    case Kind::moveField:
        panel.navigation().move(*decision.direction());
        break;
    case Kind::moveAction:
        panel.navigation().moveAction(*decision.direction());
        break;
    case Kind::passThrough:
        break;
    case Kind::openContact:
        panel.navigation().openSelected();
        break;
    case Kind::performSelectedAction:
        panel.actions().performSelectedAction();
        break;
    case Kind::copyFirstPhone:
        panel.actions().copySelection();
        break;
    case Kind::openWhatsApp:
        panel.actions().openWhatsApp();
        break;
    case Kind::backToList:
        panel.goBack();
        break;
    case Kind::close:
        panel.close();
        break;
    }
}

} // namespace Dialcove
