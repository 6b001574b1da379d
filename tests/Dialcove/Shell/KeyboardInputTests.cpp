/*
 * Drives a shown contacts panel through its real window with QTest key clicks and checks where
 * each key lands by comparing panel state before and after the click. enter puts a freshly listed
 * panel into one Context, Outcome::of gathers the graph, search, field, window and settings into
 * one comparable value, and Change overlays only the fields a key is expected to alter, so every
 * field a row leaves out must stay exactly as it was. Two tests call KeyboardInput's static
 * helpers directly: one sorts focused widgets into panel, text or control responders, the other
 * flags text holding characters that are not typed text. One more test checks that a recorded
 * shortcut is in both the settings and the sync store before the recording-change callback runs.
 */
#include "Dialcove/Shell/KeyboardInput.hpp"
#include "MurvelPreferences/PreferenceSync.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "Platform/Settings/SyncFolderStore.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/Dialcove/Support/PanelWindow.hpp"
#include "tests/support/QtPrinters.hpp"
#include "tests/support/XdgSandbox.hpp"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <variant>

using Dialcove::KeyboardInput;
using Dialcove::PanelPhase;
using Dialcove::ResponderKind;
using DialcoveCore::Shortcut;
using DialcoveCore::ShortcutModifiers;

namespace {

// Where a row of the routing table finds the panel: shown under a tray icon and listing Ana, Bruno
// and Carla, the search field focused and empty.
enum class Context {
    list,             // Bruno selected, between the other two
    // Lets Control-C be checked against the field's own copy: with a text selection present, the
    // router must not copy a contact number.
    listTextSelected, // the field holds "Ana", all of it selected
    listComposing,    // an input method composing in the field
    buttonFocused,    // the view's button has the focus
    buttonAfterQuery, // "An" typed, the cursor after the A, then the button focused
    // Clearing runs from the keyboard, and the focus stays on the clear control, so a later letter
    // has to be redirected to the field from there.
    recentsCleared,   // the recent contacts cleared from the keyboard, the focus left where it was
    recording,        // a new shortcut is being recorded
    detail,           // Ana open, her mobile number selected with copy
    detailComposing,  // the same, composing in the search field clicked again
};

// Sends an input method event with a non-empty preedit string and no commit string, which leaves
// the field mid-composition; while that lasts the cases expect every key to go to the input
// method.
void compose(PanelWindow& w) {
    QInputMethodEvent composing("ka", {});
    QCoreApplication::sendEvent(w.field(), &composing);
}

// Always moves the selection one step forward first, so every context starts with the second
// result selected; each case below then adds text, focus, recording or an open contact on top of
// that.
void enter(PanelWindow& w, Context context) {
    Dialcove::ContactNavigation& navigation = w.graph.navigation();
    navigation.move(DialcoveCore::MoveDirection::next);
    switch (context) {
    case Context::list:
        break;
    case Context::listTextSelected:
        w.field()->setText("Ana");
        // The whole text is selected so that Control-C has a text selection of the field's own to
        // act on.
        w.field()->selectAll();
        break;
    case Context::listComposing:
        compose(w);
        break;
    case Context::buttonFocused:
        w.button()->setFocus();
        break;
    case Context::buttonAfterQuery:
        // Typing through the field makes the query "An"; cursor position 1 sits between the A and
        // the n, so a letter typed later from the button must land there and give "Axn".
        QTest::keyClicks(w.field(), "An");
        w.field()->setCursorPosition(1);
        w.button()->setFocus();
        break;
    case Context::recentsCleared: {
        // The clear control gets the focus with a Tab reason and is pressed with Space through the
        // window; the checks confirm it was visible beforehand and that the stored recents are
        // empty afterwards.
        QWidget* clear = w.view().listSection()->clearButton();
        EXPECT_TRUE(clear->isVisible());
        clear->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.window.windowHandle(), Qt::Key_Space);
        EXPECT_TRUE(w.graph.recents->stored.empty());
        break;
    }
    case Context::recording:
        // Recording is switched on directly rather than through the preferences view; from here
        // every key is expected to go to the recorder.
        w.graph.panel->keyboard().setRecordingShortcut(true);
        break;
    case Context::detail:
    case Context::detailComposing:
        // One step back from the second result selects the first contact, which openSelected
        // opens, so the detail rows' expected selections start from that contact.
        navigation.move(DialcoveCore::MoveDirection::previous);
        navigation.openSelected();
        if (context == Context::detailComposing) {
            // The open contact takes the focus from the field; the user clicks back into it.
            w.field()->setFocus();
            compose(w);
        }
        break;
    }
}

// A key as QTest types it: a Qt key, or a character with the text it types.
struct Key {
    // A variant keeps Qt key codes apart from characters because QTest::keyClick has separate
    // overloads; the char overload also types the character as the event's text.
    std::variant<Qt::Key, char> key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

// Flattens navigation state into one string: empty with no selection, the contact ID alone in the
// list, or the ID followed by " / edit" or by the detail's field ID and action name; for example
// the second contact open on its mail field with copy reads "bruno / bruno-mail copy".
std::string describe(const DialcoveCore::NavigationState& state) {
    if (!state.selectedContactID)
        return "";
    std::string text = state.selectedContactID->rawValue;
    if (state.detail)
        text += state.detail->isEdit() ? " / edit"
                                       : " / " + state.detail->fieldID().rawValue + " " +
                                             std::string(DialcoveCore::rawValue(state.detail->action()));
    return text;
}

// Gives the request's kind name and text separated by a space; the kinds array is indexed by the
// enum's integer value, so its order has to follow the enum's declaration order.
std::string describe(const DialcoveCore::ActionRequest& request) {
    const char* kinds[] = {"copy", "whatsapp", "message", "call", "email"};
    return std::string(kinds[static_cast<int>(request.kind)]) + " " + request.text;
}

// What the panel graph and the window show.
struct Outcome {
    PanelPhase phase;
    std::string selection;
    QString query;
    QString field;
    std::string output; // what was copied or opened
    // How many closes the graph recorded; a row that closes the panel expects exactly one.
    int closes;
    int beeps;
    bool shown;
    // Counted by the test window; Return and Space on the focused button and Control-comma are the
    // rows that expect it to rise.
    int buttonPresses;
    bool recording;
    Shortcut shortcut;

    // Defaulted equality compares every field, so an unexpected change anywhere fails the row.
    friend bool operator==(const Outcome&, const Outcome&) = default;

    // Reads live state from the graph's fakes, the search, the field widget and the window; all
    // copies come first and then all opens, joined with no separator, so one copy of a number
    // reads "copy " followed by that number.
    static Outcome of(const PanelWindow& w) {
        std::string output;
        for (const std::string& copied : w.graph.output->copies)
            output += "copy " + copied;
        for (const auto& open : w.graph.output->opens)
            output += describe(open.request);
        return {w.graph.session().phase(),
                describe(w.graph.navigation().state()),
                w.graph.search().query(),
                w.field()->text(),
                output,
                w.graph.closes,
                w.graph.beeps,
                w.window.isVisible(),
                w.buttonPresses,
                w.graph.panel->keyboard().recordingShortcut(),
                w.graph.settings->values().shortcut};
    }
};

// Found by argument-dependent lookup, gtest uses it to print both sides of a failed EXPECT_EQ; the
// phases array is indexed by PanelPhase's integer value, so its order has to match that enum.
void PrintTo(const Outcome& o, std::ostream* out) {
    const char* phases[] = {"closed", "loading", "list", "detail", "failure", "permission"};
    *out << "{" << phases[static_cast<int>(o.phase)] << ", selection \"" << o.selection << "\", query \""
         << o.query.toStdString() << "\", field \"" << o.field.toStdString() << "\", output \"" << o.output
         << "\", closes " << o.closes << ", beeps " << o.beeps << (o.shown ? ", shown" : ", hidden")
         << ", button presses " << o.buttonPresses << (o.recording ? ", recording" : "") << ", shortcut "
         << o.shortcut.keyCode() << "/" << int(o.shortcut.modifiers().rawValue()) << "}";
}

// What a key changes; what it leaves out stays as the context had it.
struct Change {
    std::optional<PanelPhase> phase = std::nullopt;
    std::optional<std::string> selection = std::nullopt;
    std::optional<QString> query = std::nullopt;
    std::optional<QString> field = std::nullopt;
    std::optional<std::string> output = std::nullopt;
    std::optional<int> closes = std::nullopt;
    std::optional<int> beeps = std::nullopt;
    std::optional<bool> shown = std::nullopt;
    std::optional<int> buttonPresses = std::nullopt;
    std::optional<bool> recording = std::nullopt;
    std::optional<Shortcut> shortcut = std::nullopt;

    // Builds the expected outcome from the one read before the key: each engaged optional replaces
    // its field and each empty one keeps the before value, so {.beeps = 1} expects everything
    // unchanged but one more beep in total.
    Outcome appliedTo(const Outcome& o) const {
        return {phase.value_or(o.phase),
                selection.value_or(o.selection),
                query.value_or(o.query),
                field.value_or(o.field),
                output.value_or(o.output),
                closes.value_or(o.closes),
                beeps.value_or(o.beeps),
                shown.value_or(o.shown),
                buttonPresses.value_or(o.buttonPresses),
                recording.value_or(o.recording),
                shortcut.value_or(o.shortcut)};
    }
};

// Closing empties the selection and hides the window.
const Change closed{.phase = PanelPhase::closed, .selection = "", .closes = 1, .shown = false};
// An empty change: the key must leave every observed field as the context had it, which is how
// rows check that a key was passed on or kept by the focused control.
const Change nothing{};

// A close that also produced output, for actions that run and then close the panel.
Change closedAfter(std::string output) {
    Change change = closed;
    change.output = std::move(output);
    return change;
}

// Passed to showAndList as the rectangle the panel is shown under.
const QRect trayIcon{600, 0, 24, 24};

// Every key goes through the window as the display would deliver it, past the router to the focused
// control when the router lets it go.
TEST(KeyboardInput, RoutesEachKeyByWhereThePanelIs) {
    // The shortcut a Control-Alt-J press is expected to record; the rows send Qt's Alt modifier
    // and expect the option modifier in the stored shortcut.
    const Shortcut controlOptionJ =
        *Shortcut::make(38, {ShortcutModifiers::control, ShortcutModifiers::option}, "J");
    // Each row names the case, the state enter builds, the key clicked and the change expected
    // against the state read just before the click.
    const struct {
        const char* name;
        Context context;
        Key key;
        Change change;
    } cases[] = {
        // The list.
        {"Down selects the next contact", Context::list, {Qt::Key_Down}, {.selection = "carla"}},
        {"Up selects the one before", Context::list, {Qt::Key_Up}, {.selection = "ana"}},
        {"Return opens the selected contact",
         Context::list,
         {Qt::Key_Return},
         {.phase = PanelPhase::detail, .selection = "bruno / bruno-mail copy"}},
        {"keypad Enter too",
         Context::list,
         {Qt::Key_Enter, Qt::KeypadModifier},
         {.phase = PanelPhase::detail, .selection = "bruno / bruno-mail copy"}},
        {"Escape closes the panel", Context::list, {Qt::Key_Escape}, closed},
        {"Control-C without a number to copy beeps", Context::list, {Qt::Key_C, ctrl}, {.beeps = 1}},
        {"a letter types into the field and searches", Context::list, {'a'}, {.query = "a", .field = "a"}},
        {"Left is the field's", Context::list, {Qt::Key_Left}, nothing},
        {"Control-Return means nothing in the list", Context::list, {Qt::Key_Return, ctrl}, nothing},
        {"Shift-Down is the field's", Context::list, {Qt::Key_Down, Qt::ShiftModifier}, nothing},
        {"Alt-Return is the field's", Context::list, {Qt::Key_Return, Qt::AltModifier}, nothing},
        {"Control-Down is passed on", Context::list, {Qt::Key_Down, ctrl}, nothing},
        {"Control-Escape is passed on", Context::list, {Qt::Key_Escape, ctrl}, nothing},
        {"Control-comma opens the preferences", Context::list, {',', ctrl}, {.buttonPresses = 1}},
        {"Control-C with text selected copies the text, not a number",
         Context::listTextSelected,
         {Qt::Key_C, ctrl},
         nothing},
        // An input method composing: every key is its.
        {"Return while composing", Context::listComposing, {Qt::Key_Return}, nothing},
        {"Escape while composing", Context::listComposing, {Qt::Key_Escape}, nothing},
        {"Down while composing", Context::listComposing, {Qt::Key_Down}, nothing},
        // A focused button keeps its keys, except Escape.
        {"Return presses the focused button", Context::buttonFocused, {Qt::Key_Return}, {.buttonPresses = 1}},
        {"Down stays with the button", Context::buttonFocused, {Qt::Key_Down}, nothing},
        {"Space presses it too", Context::buttonFocused, {Qt::Key_Space}, {.buttonPresses = 1}},
        {"a letter goes to the search field", Context::buttonFocused, {'a'}, {.query = "a", .field = "a"}},
        {"a capital too", Context::buttonFocused, {'B', Qt::ShiftModifier}, {.query = "B", .field = "B"}},
        {"a digit too", Context::buttonFocused, {'5'}, {.query = "5", .field = "5"}},
        {"a letter after the recent contacts were cleared from the keyboard",
         Context::recentsCleared,
         {'c'},
         {.query = "c", .field = "c"}},
        {"Control-letter stays with the button", Context::buttonFocused, {'a', ctrl}, nothing},
        {"Alt-letter too", Context::buttonFocused, {'a', Qt::AltModifier}, nothing},
        {"a letter goes where the field's cursor was",
         Context::buttonAfterQuery,
         {'x'},
         {.query = "Axn", .field = "Axn"}},
        {"Escape still closes", Context::buttonFocused, {Qt::Key_Escape}, closed},
        // Recording a shortcut: every key is the recorder's.
        {"a combination becomes the shortcut",
         Context::recording,
         {Qt::Key_J, ctrl | Qt::AltModifier},
         {.recording = false, .shortcut = controlOptionJ}},
        {"Escape cancels the recording, not the panel",
         Context::recording,
         {Qt::Key_Escape},
         {.recording = false}},
        {"a plain letter is no shortcut and is not typed", Context::recording, {'a'}, nothing},
        {"an arrow is no shortcut and moves nothing", Context::recording, {Qt::Key_Down}, nothing},
        // An open contact.
        {"Down selects the next field",
         Context::detail,
         {Qt::Key_Down},
         {.selection = "ana / ana-mail copy"}},
        {"Right selects the next action",
         Context::detail,
         {Qt::Key_Right},
         {.selection = "ana / ana-mobile whatsapp"}},
        {"Return runs the selected action, and the panel closes",
         Context::detail,
         {Qt::Key_Return},
         closedAfter("copy +55 11 91234-5678")},
        {"Control-Return opens the chat",
         Context::detail,
         {Qt::Key_Return, ctrl},
         {.output = "whatsapp +5511912345678"}},
        {"Control-keypad-Enter too",
         Context::detail,
         {Qt::Key_Enter, ctrl | Qt::KeypadModifier},
         {.output = "whatsapp +5511912345678"}},
        {"Control-C is the field's", Context::detail, {Qt::Key_C, ctrl}, nothing},
        {"Control-comma opens the preferences", Context::detail, {',', ctrl}, {.buttonPresses = 1}},
        {"Escape goes back to the list",
         Context::detail,
         {Qt::Key_Escape},
         {.phase = PanelPhase::list, .selection = "ana"}},
        {"a letter goes back and searches for it alone",
         Context::detail,
         {'x'},
         {.phase = PanelPhase::list, .selection = "ana", .query = "x", .field = "x"}},
        {"a capital letter too",
         Context::detail,
         {'X', Qt::ShiftModifier},
         {.phase = PanelPhase::list, .selection = "ana", .query = "X", .field = "X"}},
        {"not with Alt: passed on, and the open contact has no field to type into",
         Context::detail,
         {'x', Qt::AltModifier},
         nothing},
        {"not with Control", Context::detail, {'x', ctrl}, nothing},
        {"Tab is no text", Context::detail, {Qt::Key_Tab}, nothing},
        {"not while composing", Context::detailComposing, {'x'}, {.field = "x"}},
    };
    // Every row gets a fresh window and graph, so nothing one row does carries into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWindow w;
        // Recents are seeded before the panel is shown so the clear control is visible and has a
        // stored contact to clear.
        if (c.context == Context::recentsCleared)
            w.graph.recents->stored = {Contacts::ana().id()};
        w.showAndList(trayIcon, trayIcon);
        enter(w, c.context);
        // Read after enter, so the context's own effects are part of the baseline and only the
        // key's effects count as the change.
        const Outcome before = Outcome::of(w);

        // Clicks go to the window handle rather than a widget, so each key passes the router
        // before any focused control sees it.
        QWindow* display = w.window.windowHandle();
        if (const auto* key = std::get_if<Qt::Key>(&c.key.key))
            QTest::keyClick(display, *key, c.key.modifiers);
        else
            QTest::keyClick(display, std::get<char>(c.key.key), c.key.modifiers);
        // An action asks the worker for its contact before it copies or opens.
        TestSupport::drainEvents();
        // Each lookup the worker recorded is answered with the fixture contact of the same ID,
        // then the test waits for a copy or an open to appear; with no lookups the loop does
        // nothing and the outcome is read at once.
        for (const auto& lookUp : w.graph.worker->lookUps) {
            for (const auto& contact : Contacts::all())
                if (contact.id() == lookUp.id)
                    lookUp.answer.answer(std::optional(contact));
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] { return !w.graph.output->copies.empty() || !w.graph.output->opens.empty(); }));
        }
        // Lets events queued by the answers run before the outcome is read.
        TestSupport::drainEvents();

        EXPECT_EQ(Outcome::of(w), c.change.appliedTo(before));
    }
}

// Ending the recording registers the hot key from the settings, so the new shortcut must be in
// them, and in the sync, by then.
TEST(KeyboardInput, ARecordedShortcutIsStoredBeforeTheRecordingEnds) {
    // A sandboxed XDG directory keeps the defaults file out of the real user configuration.
    TestSupport::XdgSandbox xdg;
    ASSERT_TRUE(xdg.isValid());
    auto defaults = std::make_shared<Platform::UserDefaults>(xdg.path("dialcove.ini"));
    // Settings over a real defaults file, a sync store built from std::nullopt and a source that
    // always returns "BR", so the shortcut written to the sync can be read back.
    auto settings = std::make_shared<Dialcove::ContactSettings>(
        defaults, std::nullopt,
        Dialcove::ContactSettings::Sources{std::make_shared<Platform::SyncFolderStore>(std::nullopt),
                                           [] { return std::optional<std::string>("BR"); }});
    PanelWindow w(settings);
    w.showAndList(trayIcon);
    Dialcove::PanelKeyboard& keyboard = w.graph.panel->keyboard();
    keyboard.setRecordingShortcut(true);

    const Shortcut controlOptionJ =
        *Shortcut::make(38, {ShortcutModifiers::control, ShortcutModifiers::option}, "J");
    // One entry per recording change: the shortcut in the settings values and the one decoded from
    // the sync's "shortcut" JSON, nullopt when that key is absent or does not decode.
    std::vector<std::pair<std::optional<Shortcut>, std::optional<Shortcut>>> atEachChange;
    // The callback reads both stores at the moment the recording state changes, when the hot key
    // is registered from the settings.
    keyboard.setOnRecordingChange([&] {
        const auto stored = settings->sync()->value<nlohmann::json>("shortcut");
        atEachChange.emplace_back(settings->values().shortcut,
                                  stored ? Shortcut::decode(*stored) : std::nullopt);
    });
    QTest::keyClick(w.window.windowHandle(), Qt::Key_J, ctrl | Qt::AltModifier);
    EXPECT_FALSE(keyboard.recordingShortcut());
    // Exactly one change is expected, with both values already the new shortcut; an old value or a
    // nullopt in either slot means the store was written after the notification.
    EXPECT_EQ(atEachChange,
              (std::vector{std::pair{std::optional(controlOptionJ), std::optional(controlOptionJ)}}));
}

// A custom-drawn control: a plain widget that tells assistive technology it is a button.
QAccessibleInterface* drawnButtonAccessible(const QString&, QObject* object) {
    // Returning nullptr leaves every other object to Qt's own lookup; only a widget named "drawn
    // button" gets an interface, with the Button role.
    if (object->isWidgetType() && object->objectName() == "drawn button")
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Button);
    return nullptr;
}

// classifyResponder sorts a focused widget into panel, text or control; when the second argument
// is true the rows expect control whatever is focused, nothing included.
TEST(KeyboardInput, TellsTextFromControlsAndTheRest) {
    // Installed for this test only and removed at its end, so a plain QWidget can report a
    // button's role without a class of its own.
    QAccessible::installFactory(drawnButtonAccessible);
    QLineEdit field;
    QLineEdit readOnly;
    // Read-only text is expected to count as a control, not as text.
    readOnly.setReadOnly(true);
    QPushButton button;
    QCheckBox checkBox;
    QComboBox menu;
    QSlider slider;
    QLabel selectable("Ana");
    // A label selectable from the keyboard is also expected to count as a control.
    selectable.setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    QListView results;
    QWidget container;
    QWidget drawn;
    drawn.setObjectName("drawn button");

    const struct {
        const char* name;
        const QWidget* responder;
        bool focusedControl;
        ResponderKind kind;
    } cases[] = {
        {"nothing focused", nullptr, false, ResponderKind::panel},
        {"the search field", &field, false, ResponderKind::text},
        {"a read-only field", &readOnly, false, ResponderKind::control},
        {"a button", &button, false, ResponderKind::control},
        {"a check box", &checkBox, false, ResponderKind::control},
        {"a menu", &menu, false, ResponderKind::control},
        {"a slider", &slider, false, ResponderKind::control},
        {"a selectable label", &selectable, false, ResponderKind::control},
        {"a list", &results, false, ResponderKind::panel},
        {"a container", &container, false, ResponderKind::panel},
        {"a drawn widget with a button's role", &drawn, false, ResponderKind::control},
        {"the field while a control reports its focus", &field, true, ResponderKind::control},
        {"nothing while a control reports its focus", nullptr, true, ResponderKind::control},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyboardInput::classifyResponder(c.responder, c.focusedControl), c.kind) << c.name;
    QAccessible::removeFactory(drawnButtonAccessible);
}

// hasSpecialCharacter is expected to be false for printable text of any script, emoji and the
// empty string, and true as soon as any one character is a control or format character or lies in
// the range the rows mark at both ends.
TEST(KeyboardInput, TellsTypedTextFromKeysThatTypeNone) {
    const struct {
        const char* name;
        QString text;
        bool special;
    } cases[] = {
        {"a letter", "a", false},
        {"a capital with a diacritic", QString::fromUtf8("É"), false},
        {"a digit", "7", false},
        {"a space", " ", false},
        {"an emoji", QString::fromUtf8("😀"), false},
        {"nothing", "", false},
        {"Tab", "\t", true},
        {"Return", "\r", true},
        {"Escape", "\x1b", true},
        {"Delete", "\x7f", true},
        {"a format character", QString(QChar(0x200B)), true},
        {"an arrow as some systems report it", QString(QChar(0xF700)), true},
        {"the last of that range", QString(QChar(0xF8FF)), true},
        {"a letter and a control character", "a\x01", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyboardInput::hasSpecialCharacter(c.text), c.special) << c.name;
}

} // namespace
