/*
 * Tests the panel's shortcut section: its keys, hint, note and layout, and the Linux naming of
 * shortcuts. The Section fixture builds the section over a PanelGraph's panel and lays it out at a
 * fixed width; tests then drive the panel keyboard's conflict and recording flags, the stored
 * settings and the desktop routes, and read the keys widget, hint line, note line and accessible
 * texts. A layout test renders the whole shown panel at every text size and state, and the
 * ShortcutCaps tests check the cap names and QKeySequence made from a shortcut.
 */
#include "Dialcove/Shell/LinuxStrings.hpp"
#include "Dialcove/Views/ShortcutCaps.hpp"
#include "Dialcove/Views/ShortcutSection.hpp"
#include "MurvelUI/Cards/PanelActionRow.hpp"
#include "MurvelUI/Cards/PanelShortcutKeys.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Brand/MurvelTypeSize.hpp"
#include "tests/Dialcove/Support/PanelGraph.hpp"
#include "tests/Dialcove/Support/ShownPanelView.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"
#include "tests/support/QtPrinters.hpp"

#include <QTest>

using namespace Dialcove;
using DialcoveCore::Shortcut;
using DialcoveCore::ShortcutModifiers;

namespace {

struct Section {
    // The Linux strings are installed before the section is built so it reads Linux key names;
    // graph is declared before section, so the panel exists here and outlives the section.
    Section() {
        LinuxStrings::install();
        section = std::make_unique<ShortcutSection>(*graph.panel);
        KitTest::layOut(*section, 360);
    }
    PanelKeyboard& keyboard() const { return graph.panel->keyboard(); }
    // The keys widget's accessible description, which carries the editing hint checked below.
    QString editorHint() const {
        return KitTest::accessible(section->keys())->text(QAccessible::Description);
    }

    PanelGraph graph;
    std::unique_ptr<ShortcutSection> section;
};

TEST(ShortcutSection, ShowsTheRecordingAndConflictStates) {
    // As a PC keyboard names the key, which the README names too.
    const QString hintLine =
        QStringLiteral("Type the new shortcut \u00B7 Esc cancels \u00B7 Backspace restores the default");
    struct Case {
        bool recording;
        bool conflict;
        bool mark;
        const char* hint;
    };
    // The conflict mark shows only while not recording: recording replaces it, and the hint is the
    // same with or without a conflict; the leading symbol is empty only when neither mark nor
    // recording applies.
    const Case cases[] = {
        {false, false, false, "Click to change the shortcut"},
        {false, true, true, "Another app uses this shortcut"},
        {true, false, false, "Type shortcut"},
        {true, true, false, "Type shortcut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "recording " << c.recording << ", conflict " << c.conflict);
        Section s;
        // Conflict is set before recording, so recording wins over an existing conflict.
        s.keyboard().setShortcutConflict(c.conflict);
        s.keyboard().setRecordingShortcut(c.recording);
        MurvelUI::PanelShortcutKeys* keys = s.section->keys();
        EXPECT_EQ(keys->hasConflict(), c.mark);
        EXPECT_EQ(keys->leadingSymbol().isEmpty(), !c.mark && !c.recording);
        EXPECT_EQ(keys->isEditing(), c.recording);
        EXPECT_EQ(s.editorHint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(s.section->hintLine()->isVisible(), c.recording);
        // The keys, accessible name and tooltip stay the same in all four states.
        EXPECT_EQ(keys->keys(), (QStringList{"Ctrl", "Alt", "K"}));
        EXPECT_EQ(KitTest::accessible(keys)->text(QAccessible::Name), QStringLiteral("Search contacts"));
        EXPECT_EQ(keys->toolTip(), QStringLiteral("Click to change the shortcut"));
    }
    Section s;
    s.keyboard().setRecordingShortcut(true);
    const auto texts = s.section->hintLine()->findChildren<MurvelUI::MurvelText*>();
    // The hint line holds exactly one text.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0]->text(), hintLine);
    EXPECT_EQ(s.section->row()->inputs().title, QStringLiteral("Search contacts"));
}

TEST(ShortcutSection, AClickTogglesRecordingAndKeepsTheShortcut) {
    Section s;
    // A first click starts recording and a second stops it.
    QTest::mouseClick(s.section->keys(), Qt::LeftButton);
    EXPECT_TRUE(s.keyboard().recordingShortcut());
    // The click starts recording without taking focus.
    EXPECT_FALSE(s.section->keys()->hasFocus()) << "the click leaves the keys with the router";
    QTest::mouseClick(s.section->keys(), Qt::LeftButton);
    EXPECT_FALSE(s.keyboard().recordingShortcut());
    // Stopping by a click leaves the stored shortcut at the default.
    EXPECT_EQ(s.graph.settings->values().shortcut, Shortcut::defaultShortcut());
    EXPECT_EQ(s.section->keys()->keys(), (QStringList{"Ctrl", "Alt", "K"}));
}

TEST(ShortcutSection, AStoredShortcutRedrawsTheCaps) {
    Section s;
    const auto stored = Shortcut::make(
        38, {ShortcutModifiers::control, ShortcutModifiers::shift, ShortcutModifiers::command}, "J");
    // make() returns an optional; the assert stops the test if it is rejected.
    ASSERT_TRUE(stored);
    s.graph.settings->update(DialcoveCore::PreferenceValue::shortcut(*stored));
    // The Linux names list the modifiers as Ctrl, Shift and Super, and the accessible value joins
    // the same names with spaces.
    EXPECT_EQ(s.section->keys()->keys(), (QStringList{"Ctrl", "Shift", "Super", "J"}));
    EXPECT_EQ(KitTest::accessible(s.section->keys())->text(QAccessible::Value),
              QStringLiteral("Ctrl Shift Super J"));
}

// What the card shows of the shortcut on each kind of desktop: the stored shortcut where the
// program holds the key, the portal's trigger where the portal does, and, where neither opens
// Dialcove, a note that names the desktop shortcut running `dialcove`.
TEST(ShortcutSection, ShowsTheShortcutAsTheDesktopHoldsItAndSaysHowToOpenDialcoveOtherwise) {
    using Route = DesktopRoutes::HotKeyRoute;
    const QString desktopSettings = QStringLiteral("This desktop sets global shortcuts in its own keyboard "
                                                   "settings. Add one there that runs \u201Cdialcove\u201D.");
    const QString noTray =
        QStringLiteral("With no tray icon here, open Dialcove with a shortcut in your desktop\u2019s "
                       "keyboard settings that runs \u201Cdialcove\u201D.");
    const QString noTrigger =
        QStringLiteral("No key is set for it yet. Choose one in your desktop\u2019s keyboard settings.");
    struct Case {
        const char* name;
        Route route;
        const char* trigger;
        bool tray;
        bool enabled;
        bool conflict;
        QStringList caps; // empty: none shown
        QString note;     // empty: none shown
    };
    const QStringList stored{"Ctrl", "Alt", "K"};
    // With the key grab the stored caps always show, even when switched off; a no-tray note
    // appears only where the grab is lost or switched off with no tray, the portal with no trigger
    // shows a note that depends on the tray, and the desktop-settings route shows the same note
    // with or without one.
    const Case cases[] = {
        {"a key grab with a tray", Route::keyGrab, "", true, true, false, stored, {}},
        {"a key grab, no tray", Route::keyGrab, "", false, true, false, stored, {}},
        {"a lost key grab, no tray", Route::keyGrab, "", false, true, true, stored, noTray},
        {"switched off, no tray", Route::keyGrab, "", false, false, false, stored, noTray},
        {"switched off with a tray", Route::keyGrab, "", true, false, false, stored, {}},
        {"the portal's trigger",
         Route::portal,
         "Ctrl+Shift+F9",
         false,
         true,
         false,
         {"Ctrl", "Shift", "F9"},
         {}},
        {"the portal with no trigger yet", Route::portal, "", true, true, false, {}, noTrigger},
        {"the portal with no trigger and no tray", Route::portal, "", false, true, false, {}, noTray},
        {"the desktop's own settings", Route::desktopSettings, "", true, true, false, {}, desktopSettings},
        {"the desktop's own settings, no tray",
         Route::desktopSettings,
         "",
         false,
         true,
         false,
         {},
         desktopSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Section s;
        // Settings, conflict, route, trigger and tray are applied in that order with no settle
        // between, so the section must follow each change as it comes.
        s.graph.settings->update(DialcoveCore::PreferenceValue::enabled(c.enabled));
        s.keyboard().setShortcutConflict(c.conflict);
        DesktopRoutes& routes = s.graph.panel->routes();
        routes.setHotKeyRoute(c.route);
        routes.setPortalTrigger(QString::fromUtf8(c.trigger));
        routes.setTrayAvailable(c.tray);
        EXPECT_EQ(!s.section->keys()->isHidden(), !c.caps.isEmpty());
        if (!c.caps.isEmpty()) {
            EXPECT_EQ(s.section->keys()->keys(), c.caps);
        }
        EXPECT_EQ(!s.section->noteLine()->isHidden(), !c.note.isEmpty());
        EXPECT_EQ(s.section->noteText()->text(), c.note);
        // Recording shows its own hint, not the note.
        s.keyboard().setRecordingShortcut(true);
        EXPECT_TRUE(s.section->noteLine()->isHidden());
    }
}

// In the panel's shortcut card the keys keep their place beside the title at every text size: the
// title gives way, on up to two lines with its words whole, and the card stays as short as that.
TEST(ShortcutSection, TheKeysStayBesideTheTitleAtEveryTextSize) {
    enum class State { plain, conflict, recording };
    // Every state is tried at every text size, each with a fresh panel so no state carries over.
    for (const State state : {State::plain, State::conflict, State::recording}) {
        for (const MurvelUI::MurvelTypeSize size : MurvelUI::allTypeSizes) {
            SCOPED_TRACE(testing::Message() << "state " << int(state) << ", text size " << int(size));
            ShownPanelView p(1048);
            // The text size is set before the panel opens with three contacts, and settle() lets
            // it lay out at that size.
            p.environment().setTypeSize(size);
            p.graph.openWith(Contacts::numbered(3));
            p.graph.panel->keyboard().setShortcutConflict(state == State::conflict);
            p.graph.panel->keyboard().setRecordingShortcut(state == State::recording);
            p.settle();
            const auto* section = p.view.findChild<ShortcutSection*>();
            ASSERT_NE(section, nullptr);
            const MurvelUI::PanelActionRow* row = section->row();
            const MurvelUI::MurvelText* title = row->titleView();
            // Both rects are mapped into the row's coordinates so they can be compared.
            const QRect keys = KitTest::rectIn(section->keys(), row);
            const QRect text = KitTest::rectIn(title, row);
            EXPECT_LT(keys.top(), text.bottom()) << "the keys dropped below the title";
            EXPECT_GE(keys.left(), text.right()) << "the keys sit after the title";
            EXPECT_LE(keys.right(), row->width() - 1);
            // The keys are never squeezed below their size hint; the title gives way instead.
            EXPECT_GE(section->keys()->width(), section->keys()->sizeHint().width());
            EXPECT_GE(title->width(), title->longestWordWidth()) << "the title breaks inside a word";
            // All of it shows: two lines at most, nothing elided.
            MurvelUI::MurvelText whole(title->text());
            whole.setFont(title->font());
            EXPECT_LE(whole.lineCount(title->width()), 2);
            // Up to the largest regular size but one the title and the keys share one line.
            if (state == State::plain && size <= MurvelUI::MurvelTypeSize::xxLarge) {
                EXPECT_EQ(whole.lineCount(title->width()), 1);
            }
        }
    }
}

TEST(ShortcutCaps, ReadTheLinuxKeyNamesWithoutChangingTheShortcut) {
    LinuxStrings::install();
    // shortcutCaps gives the Linux names while displayParts keeps its symbol form, so the shortcut
    // itself is unchanged.
    EXPECT_EQ(shortcutCaps(Shortcut::defaultShortcut()), (QStringList{"Ctrl", "Alt", "K"}));
    EXPECT_EQ(Shortcut::defaultShortcut().displayParts(),
              (std::vector<std::string>{"\u2303", "\u2325", "K"}));
}

// As a menu shows the shortcut beside an entry: every modifier, and keys named, numbered or typed.
TEST(ShortcutCaps, NameTheShortcutAsQtNamesAKeyCombination) {
    // Each case gives a key code, modifiers and label, and the QKeySequence expected from them.
    const ShortcutModifiers controlOption{ShortcutModifiers::control, ShortcutModifiers::option};
    const struct {
        std::uint32_t keyCode;
        ShortcutModifiers modifiers;
        const char* label;
        const char* sequence;
    } cases[] = {
        {40, controlOption, "K", "Ctrl+Alt+K"},
        {49, {ShortcutModifiers::option, ShortcutModifiers::shift}, "SPACE", "Alt+Shift+Space"},
        {123, {ShortcutModifiers::control, ShortcutModifiers::command}, "\u2190", "Ctrl+Meta+Left"},
        {126, controlOption, "\u2191", "Ctrl+Alt+Up"},
        {36, controlOption, "RETURN", "Ctrl+Alt+Return"},
        {48, controlOption, "TAB", "Ctrl+Alt+Tab"},
        {96, {ShortcutModifiers::control}, "F5", "Ctrl+F5"},
        {90, {ShortcutModifiers::command}, "F20", "Meta+F20"},
        {43, controlOption, ",", "Ctrl+Alt+,"},
        {18, controlOption, "1", "Ctrl+Alt+1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        const std::optional<Shortcut> shortcut = Shortcut::make(c.keyCode, c.modifiers, c.label);
        ASSERT_TRUE(shortcut.has_value());
        // The expected sequence is parsed from portable text by QKeySequence::fromString, so the
        // command modifier has to come out as Meta, as in Meta+F20.
        EXPECT_EQ(shortcutKeySequence(*shortcut), QKeySequence::fromString(QString::fromLatin1(c.sequence)));
    }
}

} // namespace
