/*
 * Checks the preferences kit's rows, groups and panes, built alone or inside a ChromeFixture
 * window. Most tests lay a widget out 496 wide and map child rectangles into it with rectIn, so
 * paddings, spacings and widths can be compared as plain numbers. Others read accessible names,
 * values and descriptions, compare rendered pixels with palette colours, or drive keys and clicks
 * through QTest. The login-row tests block and unblock an autostart folder inside the ConfigHome's
 * directory, then check the switch, the item and the note against each other.
 */
#include "MurvelUI/Brand/BrandBackground.hpp"
#include "MurvelUI/Brand/BrandPalette.hpp"
#include "MurvelUI/Brand/SystemPalette.hpp"
#include "MurvelUI/Cards/LoginItem.hpp"
#include "MurvelUI/Controls/BrandFocusRing.hpp"
#include "MurvelUI/Controls/MurvelButton.hpp"
#include "MurvelUI/Controls/MurvelSwitch.hpp"
#include "MurvelUI/Controls/MurvelSymbolView.hpp"
#include "MurvelUI/Controls/MurvelText.hpp"
#include "MurvelUI/Preferences/PreferencesChoiceMenu.hpp"
#include "MurvelUI/Preferences/PreferencesDestructiveLabel.hpp"
#include "MurvelUI/Preferences/PreferencesField.hpp"
#include "MurvelUI/Preferences/PreferencesGap.hpp"
#include "MurvelUI/Preferences/PreferencesGroup.hpp"
#include "MurvelUI/Preferences/PreferencesHeader.hpp"
#include "MurvelUI/Preferences/PreferencesLayout.hpp"
#include "MurvelUI/Preferences/PreferencesLoginRow.hpp"
#include "MurvelUI/Preferences/PreferencesNote.hpp"
#include "MurvelUI/Preferences/PreferencesPaneLayout.hpp"
#include "MurvelUI/Preferences/PreferencesPaneList.hpp"
#include "MurvelUI/Preferences/PreferencesStatusRow.hpp"
#include "MurvelUI/Preferences/PreferencesToggleRow.hpp"
#include "MurvelUI/Preferences/PreferencesValueRow.hpp"
#include "Platform/Installation/AutostartEntry.hpp"
#include "tests/MurvelUI/Support/KitTestSupport.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace MurvelUI;
using namespace KitTest;

namespace {

// This brand is shared by the layout tests. Its color feeds the background check, and its accent
// feeds the pane symbol check.
const MurvelBrand brand{QStringLiteral("Dialcove"), QColor(15, 158, 143), MurvelBrand::Connection::offline,
                        QColor(72, 200, 182), QColor(15, 138, 125)};

// A control of a fixed size, as a switch or a menu would be.
QWidget* fixedControl(int width, int height) {
    auto* control = new QWidget;
    // A fixed size means the row can neither stretch nor squeeze this control.
    control->setFixedSize(width, height);
    return control;
}

TEST(PreferencesRow, PadsByFourOrEightAndIsAtLeast44Tall) {
    PreferencesRow plain(QStringLiteral("Search shortcut"), std::nullopt, false, fixedControl(40, 20));
    layOut(plain, 496);
    // The control's 20 plus padding of 2 × 4 is 28, below the 44 minimum, so the minimum wins.
    EXPECT_EQ(plain.height(), 44);
    EXPECT_EQ(plain.verticalPadding(), 4);
    // right() == 495 puts the control flush with the trailing edge of a 496-wide row.
    EXPECT_EQ(rectIn(plain.control(), &plain).right(), 495);

    // A note that wraps makes the row taller than 44: its height is the label's plus 2 × 8.
    const QString note = QStringLiteral("For numbers saved without + and the country code, which the search "
                                        "reads as national numbers of this country.");
    PreferencesRow noted(QStringLiteral("Country code"), note, true, fixedControl(200, 30));
    layOut(noted, 496);
    // The wrapping note raises the padding from 4 to 8.
    EXPECT_EQ(noted.verticalPadding(), 8);
    const QRect label = rectIn(noted.labelBlock(), &noted);
    EXPECT_GT(noted.noteView()->lineCount(label.width()), 1);
    EXPECT_EQ(noted.height(), label.height() + 16);
    EXPECT_EQ(label.top(), 8);
    // The label gets 496 - 200 - 12 = 284: the row, less the control, less the 12-pixel spacing.
    EXPECT_EQ(label.width(), 496 - 200 - 12) << "the label takes what the control leaves";
    EXPECT_EQ(rectIn(noted.control(), &noted).size(), QSize(200, 30)) << "never compressed";
}

TEST(PreferencesRow, StacksLabelAndControlFromTheFirstAccessibilitySize) {
    const struct {
        MurvelTypeSize size;
        bool vertical;
    } cases[] = {{MurvelTypeSize::large, false},
                 {MurvelTypeSize::xxxLarge, false},
                 {MurvelTypeSize::accessibility1, true},
                 {MurvelTypeSize::accessibility5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.size));
        PreferencesRow row(QStringLiteral("Open at Login"), std::nullopt, true, fixedControl(46, 26));
        // The type size is set on the row's environment before layout, so the layout sees it.
        MurvelEnvironment::of(&row)->setTypeSize(c.size);
        layOut(row, 496);
        EXPECT_EQ(row.isVertical(), c.vertical);
        const QRect label = rectIn(row.labelBlock(), &row);
        const QRect control = rectIn(row.control(), &row);
        // The control stays at the trailing edge whether or not the row is stacked.
        EXPECT_EQ(control.right(), 495);
        if (c.vertical) {
            EXPECT_EQ(label.width(), 496);
            // When stacked, the control starts 8 below the label, counting from the exclusive
            // bottom edge.
            EXPECT_EQ(control.top(), label.bottom() + 1 + 8);
        } else {
            EXPECT_LT(label.right(), control.left());
            // Side by side, there are 12 pixels between the label's last column and the control's
            // first.
            EXPECT_EQ(control.left() - label.right() - 1, 12);
        }
    }
}

// A control its owner hides (no key to show) leaves the label the row's width, and comes back.
TEST(PreferencesRow, AHiddenControlLeavesTheLabelTheWholeWidth) {
    const QString note =
        QStringLiteral("GNOME sets global shortcuts in its own settings: add a custom shortcut "
                       "that runs dialcove in Settings, Keyboard, Keyboard Shortcuts.");
    for (const MurvelTypeSize size : {MurvelTypeSize::large, MurvelTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        PreferencesRow row(QStringLiteral("Search shortcut"), note, false, fixedControl(120, 30));
        MurvelEnvironment::of(&row)->setTypeSize(size);
        layOut(row, 496);
        // This records the height with the control shown, for comparison after hiding and showing
        // it.
        const int withControl = row.height();
        row.control()->hide();
        layOut(row, 496);
        EXPECT_EQ(rectIn(row.labelBlock(), &row).width(), 496);
        // With no control, the height is just the label plus 2 × 8 padding.
        EXPECT_EQ(row.height(), rectIn(row.labelBlock(), &row).height() + 16);
        if (size == MurvelTypeSize::accessibility5) {
            // At accessibility5 the row is stacked, so hiding the control also removes the space
            // it took below the label.
            EXPECT_LT(row.height(), withControl) << "no room kept under the label";
        }
        row.control()->show();
        layOut(row, 496);
        // Showing the control again restores exactly the earlier height.
        EXPECT_EQ(row.height(), withControl);
    }
}

// Choosing a longer country widens the menu, not the row: the label keeps the room the widest choice
// leaves, so the note wraps alike and the row (and the window around it) keeps its height. At the
// largest text size, where the longest names are wider than the row, the menu takes the row's width
// and wraps its title instead of running past the edge.
TEST(PreferencesRow, AChoiceMenuKeepsTheLabelAndTheHeightWhateverIsChosen) {
    const QStringList choices{QStringLiteral("Spain (+34)"), QStringLiteral("United States / Canada (+1)"),
                              QStringLiteral("Other: only numbers with +")};
    for (const MurvelTypeSize size : {MurvelTypeSize::large, MurvelTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        // The arguments are the title, the initial selection, the options and the function that
        // labels each option.
        PreferencesChoiceMenu* menu = PreferencesChoiceMenu::make<QString>(
            QStringLiteral("Country code"), choices.first(), {choices.begin(), choices.end()},
            [](const QString& choice) { return choice; });
        PreferencesRow row(QStringLiteral("Country code"),
                           QStringLiteral("For numbers saved without + and the country code."), true, menu);
        MurvelEnvironment::of(&row)->setTypeSize(size);
        layOut(row, 496);
        // The label's rectangle and the row's height are recorded at the first choice and must
        // hold for every other choice.
        const QRect label = rectIn(row.labelBlock(), &row);
        const int height = row.height();
        for (const QString& choice : choices) {
            SCOPED_TRACE(choice.toStdString());
            menu->setSelection(choice);
            layOut(row, 496);
            EXPECT_EQ(rectIn(row.labelBlock(), &row), label);
            const QRect control = rectIn(menu, &row);
            // The menu is as wide as its hint, but never wider than the 496-pixel row.
            EXPECT_EQ(control.width(), std::min(menu->sizeHint().width(), 496)) << "as wide as its label";
            EXPECT_EQ(control.right(), 495);
            if (row.isVertical()) {
                EXPECT_GE(control.left(), 0);
                // When stacked, the menu may wrap its title, so it must be at least as tall as its
                // heightForWidth.
                EXPECT_GE(control.height(), menu->heightForWidth(control.width()));
            } else {
                EXPECT_EQ(row.height(), height);
                EXPECT_GE(control.left() - label.right() - 1, 12);
            }
        }
        if (size == MurvelTypeSize::accessibility5) {
            // This confirms that the width cap above was actually exercised at this size.
            EXPECT_GT(menu->sizeHint().width(), 496) << "the case of a choice wider than the row";
        }
    }
}

TEST(PreferencesRow, ANamedControlReadsTheNoteAsItsHint) {
    PreferencesRow named(QStringLiteral("Country code"), QStringLiteral("For numbers saved without +."), true,
                         new MurvelButton(QStringLiteral("Germany (+49)")));
    layOut(named, 496);
    // Because the control is a button, the row passes the note to it as its accessible
    // description.
    EXPECT_EQ(named.control()->accessibleDescription(), QStringLiteral("For numbers saved without +."));
    // The label block is then either hidden from assistive tools or has no accessible children.
    EXPECT_TRUE(accessible(named.labelBlock())->state().invisible ||
                accessible(named.labelBlock())->childCount() == 0);
    auto* button = static_cast<MurvelButton*>(named.control());
    // The row restyles the button it is given to the large size and the support font.
    EXPECT_EQ(button->controlSize(), MurvelControlSize::large);
    EXPECT_EQ(button->fontRole(), MurvelFont::support);

    PreferencesRow plain(QStringLiteral("Search shortcut"), QStringLiteral("Change it in the search panel."),
                         false, fixedControl(60, 20));
    layOut(plain, 496);
    // A plain control gets no description, and its title remains readable by name.
    EXPECT_TRUE(plain.control()->accessibleDescription().isEmpty());
    EXPECT_EQ(accessible(plain.titleView())->text(QAccessible::Name), QStringLiteral("Search shortcut"));
}

TEST(PreferencesGroup, RowsTouchInsideTheCard) {
    PreferencesGroup group(
        QStringLiteral("General"),
        {new PreferencesRow(QStringLiteral("One"), std::nullopt, false, fixedControl(40, 20)),
         new PreferencesRow(QStringLiteral("Two"), std::nullopt, false, fixedControl(40, 20))});
    layOut(group, 496);
    const QList<PreferencesRow*> rows = group.findChildren<PreferencesRow*>();
    ASSERT_EQ(rows.size(), 2);
    const QRect first = rectIn(rows[0], &group);
    const QRect second = rectIn(rows[1], &group);
    // The two rows touch, with no gap between them.
    EXPECT_EQ(second.top(), first.bottom() + 1);
    const QRect card = rectIn(group.card(), &group);
    // Rows are inset 8 from the card's top and 16 from its left.
    EXPECT_EQ(first.top(), card.top() + 8);
    EXPECT_EQ(first.left(), card.left() + 16);
    EXPECT_EQ(card.width(), 496);
    // The card starts 8 below the title.
    EXPECT_EQ(card.top(), rectIn(group.titleView(), &group).bottom() + 1 + 8);
    EXPECT_EQ(accessible(group.titleView())->role(), QAccessible::Heading);
}

// A refused change snaps back and says why in the row, until a change goes through.
TEST(PreferencesLoginRow, ARefusedChangeSnapsBackAndSaysWhy) {
    ConfigHome home;
    // This is the autostart folder under the ConfigHome directory, which the blocks below make
    // unusable.
    const QString folder = home.dir.filePath(QStringLiteral("autostart"));
    // An installed copy's entry, which names the program as its menu entry does.
    LoginItem item(Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove"),
                                            QStringLiteral("Dialcove"),
                                            QStringLiteral("/opt/dialcove/bin/dialcove"), {}, true));
    PreferencesLoginRow row(item);
    layOut(row, 496);
    EXPECT_EQ(accessible(row.toggle())->text(QAccessible::Name), QStringLiteral("Open at Login"));
    // An installed copy's row shows no note while nothing has been refused.
    EXPECT_EQ(row.noteView(), nullptr);
    // This is the row's height with no note, which a refusal must raise and a later success must
    // restore.
    const int quietHeight = row.heightForWidth(496);

    const struct {
        const char* name;
        std::function<void()> block;
        const char* reason;
    } blocks[] = {
        {"the folder is a regular file",
         [&] {
             // A file at the folder's path means the folder cannot be created.
             QFile file(folder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         "cannot create the folder"},
        {"the folder may not be written",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             // With read and execute but no write permission, entries cannot be written into the
             // folder.
             QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
         },
         "cannot write"},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.name);
        b.block();
        // Root writes a folder whatever its mode: that case says nothing there.
        if (QFileInfo(folder).isDir() && QFileInfo(folder).isWritable()) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir(folder).removeRecursively();
            continue;
        }
        // The click asks to turn the item on. The refusal must leave both the item and the switch
        // off.
        row.toggle()->click();
        EXPECT_FALSE(item.enabled());
        EXPECT_FALSE(row.isOn());
        ASSERT_NE(row.noteView(), nullptr);
        EXPECT_TRUE(row.noteView()->text().startsWith(QStringLiteral("Open at Login could not be changed: ")))
            << row.noteView()->text().toStdString();
        EXPECT_TRUE(row.noteView()->text().contains(QString::fromLatin1(b.reason)));
        // The note names the folder that blocked the change.
        EXPECT_TRUE(row.noteView()->text().contains(folder));
        EXPECT_EQ(row.toggle()->accessibleDescription(), row.noteView()->text())
            << "read as the switch's hint";
        EXPECT_GT(row.heightForWidth(496), quietHeight);

        // Allowed again: the switch follows the item, and the note goes.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Either a folder or a file was left depending on the block, so the matching kind is
        // removed.
        QFileInfo(folder).isDir() ? void(QDir(folder).removeRecursively()) : void(QFile::remove(folder));
        row.toggle()->click();
        EXPECT_TRUE(item.enabled());
        EXPECT_TRUE(row.isOn());
        EXPECT_EQ(row.noteView(), nullptr);
        EXPECT_EQ(row.heightForWidth(496), quietHeight);
        // Setting the item directly moves the switch, because the row follows the item's state.
        item.setEnabled(false);
        EXPECT_FALSE(row.isOn());
    }
}

// A copy run from its build folder says that login starts it there, so only while the folder is;
// a refused change says why instead, until a change goes through.
TEST(PreferencesLoginRow, ABuildFolderCopySaysLoginStartsItThere) {
    ConfigHome home;
    // The path is under the home directory, so the note shows it with ~ in place of the home path.
    const QString folder = QDir::homePath() + QStringLiteral("/src/dialcove/build-run/Dialcove");
    LoginItem item(Platform::AutostartEntry(QStringLiteral("works.murvel.dialcove"),
                                            QStringLiteral("Dialcove"),
                                            folder + QStringLiteral("/dialcove")));
    PreferencesLoginRow row(item);
    layOut(row, 496);
    const QString where =
        QStringLiteral("At login this starts the copy in ~/src/dialcove/build-run/Dialcove, as long as that "
                       "folder is there.");
    ASSERT_NE(row.noteView(), nullptr);
    EXPECT_EQ(row.noteView()->text(), where);
    EXPECT_EQ(row.toggle()->accessibleDescription(), where);

    // A plain file at the autostart path blocks creation of the folder.
    QFile blocker(home.dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    row.toggle()->click();
    ASSERT_NE(row.noteView(), nullptr);
    EXPECT_TRUE(row.noteView()->text().startsWith(QStringLiteral("Open at Login could not be changed: ")));
    QFile::remove(blocker.fileName());
    row.toggle()->click();
    EXPECT_TRUE(row.isOn());
    ASSERT_NE(row.noteView(), nullptr);
    // Once a change succeeds, the build-folder note replaces the error again.
    EXPECT_EQ(row.noteView()->text(), where);
}

TEST(PreferencesToggleRow, MovesWithoutEchoAndKeepsItsOwnValueWithoutAHandler) {
    QList<bool> requests;
    PreferencesToggleRow bound(QStringLiteral("Sync"), std::nullopt, false,
                               [&requests](bool on) { requests << on; });
    // setOn changes the value without calling the handler.
    bound.setOn(true);
    EXPECT_TRUE(requests.isEmpty());
    // The click requests false, the opposite of the current true, and the row stays on until its
    // owner acts.
    bound.toggle()->click();
    EXPECT_EQ(requests, QList<bool>{false});
    EXPECT_TRUE(bound.isOn());

    PreferencesToggleRow own(QStringLiteral("Open at Login"), std::nullopt, false);
    // With no handler, the toggle row flips its own value.
    own.toggle()->click();
    EXPECT_TRUE(own.isOn());
}

// A chrome in a shown, active window with a switch row and a menu row.
struct ChromeFixture {
    QWidget window;
    PreferencesToggleRow* toggleRow = new PreferencesToggleRow(QStringLiteral("Sync"), std::nullopt, true);
    PreferencesChoiceMenu* menu = PreferencesChoiceMenu::make<QString>(
        QStringLiteral("Country code"), QStringLiteral("Spain"),
        {QStringLiteral("Spain"), QStringLiteral("Mexico")}, [](const QString& s) { return s; });
    PreferencesField* field = new PreferencesField;
    // This is set in the constructor once the group is built.
    PreferencesLayout* layout;

    ChromeFixture() {
        auto* group = new PreferencesGroup(QStringLiteral("General"));
        group->addRow(toggleRow);
        group->addRow(new PreferencesRow(QStringLiteral("Country code"), std::nullopt, true, menu));
        group->addRow(field);
        // The layout holds the group and is parented to the window.
        layout = new PreferencesLayout(brand, QStringLiteral("Preferences"), group, &window);
        // A forced light scheme makes the pixel checks compare against light colours.
        MurvelEnvironment::of(&window)->setForcedColorScheme(MurvelColorScheme::light);
        // The window takes the height the layout asks for at a width of 560.
        window.resize(560, layout->heightForWidth(560));
        layout->resize(window.size());
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Finds a ring by the control it belongs to, returning nullptr if none matches.
    BrandFocusRing* ringOf(QWidget* control) const {
        for (BrandFocusRing* ring : window.findChildren<BrandFocusRing*>())
            if (ring->control() == control)
                return ring;
        return nullptr;
    }
    // Sends a deactivate and then an activate event straight to the window, as if it lost and
    // regained activation.
    void reactivate() {
        QEvent off(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&window, &off);
        QEvent on(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &on);
    }
};

TEST(PreferencesRings, ShowOnlyAfterKeyboardUseAndFollowTheFocus) {
    ChromeFixture f;
    BrandFocusRing* switchRing = f.ringOf(f.toggleRow->toggle());
    BrandFocusRing* menuRing = f.ringOf(f.menu);
    ASSERT_NE(switchRing, nullptr);
    ASSERT_NE(menuRing, nullptr);

    // Mouse only: the click flips the switch and no ring shows, nor in a field focused by a click.
    QTest::mouseClick(f.toggleRow->toggle(), Qt::LeftButton);
    EXPECT_FALSE(f.toggleRow->isOn());
    // Point (4, 14) is in the left padding, before the line edit, which starts at x 12.
    QTest::mouseClick(f.field, Qt::LeftButton, {}, QPoint(4, 14));
    EXPECT_TRUE(f.field->lineEdit()->hasFocus()) << "a click on the padding focuses the field";
    EXPECT_FALSE(f.field->ring()->isOn());
    EXPECT_FALSE(switchRing->isOn());

    // A modifier pressed alone is no keyboard use yet.
    f.toggleRow->toggle()->setFocus(Qt::TabFocusReason);
    // Modifier keys pressed alone must leave keyboard use unrecorded.
    for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Super_L})
        QTest::keyClick(f.toggleRow->toggle(), modifier);
    EXPECT_FALSE(f.layout->keyboardUsed());
    EXPECT_FALSE(switchRing->isOn());

    // One key: the focused control shows its ring, and the ring follows Tab.
    QTest::keyClick(f.toggleRow->toggle(), Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(f.layout->keyboardUsed()) << "with other modifiers held, a modifier is still alone";
    // A letter key counts as keyboard use, even with Shift held.
    QTest::keyClick(f.toggleRow->toggle(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(f.layout->keyboardUsed());
    EXPECT_TRUE(switchRing->isOn());
    // Tab moves focus to the menu, and the ring moves with it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(f.menu->hasFocus());
    EXPECT_TRUE(menuRing->isOn());
    EXPECT_FALSE(switchRing->isOn());
    // The next Tab reaches the field's line edit, which shows the field's own ring.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(f.field->lineEdit()->hasFocus());
    EXPECT_TRUE(f.field->ring()->isOn());

    // Active again: no ring until the next key.
    f.reactivate();
    // After reactivation the layout clears its keyboard use.
    EXPECT_FALSE(f.layout->keyboardUsed());
    EXPECT_FALSE(f.field->ring()->isOn());
}

TEST(PreferencesRings, AnOnSwitchIsTheBrandAccentAndTheCardIsTheQuietFill) {
    ChromeFixture f;
    f.toggleRow->toggle()->setChecked(true);
    const QImage image = f.window.grab().toImage();
    const QRect track = rectIn(f.toggleRow->toggle(), &f.window);
    // The track is sampled at its centre, 3 pixels below the top, and compared with the last
    // colour given to the brand.
    EXPECT_TRUE(colorNear(image.pixelColor(track.center().x(), track.top() + 3), QColor(15, 138, 125)));

    // The card: primary at 0.06 over the gradient under it.
    auto* group = f.window.findChild<PreferencesGroup*>();
    const QRect card = rectIn(group->card(), &f.window);
    // The card is probed 30 pixels right and 2 pixels down from its corner.
    const QPoint probe(card.left() + 30, card.top() + 2);
    QImage background(f.window.size(), QImage::Format_ARGB32);
    QPainter painter(&background);
    // The brand background is painted into a separate image to know what lies under the card at
    // the probe.
    BrandBackground::paint(painter, QRectF(f.layout->rect()), brand.color, MurvelColorScheme::light);
    painter.end();
    EXPECT_TRUE(colorNear(image.pixelColor(probe),
                          over(BrandPalette::fill(MurvelColorScheme::light), background.pixelColor(probe))));
}

TEST(PreferencesChoiceMenu, ReadsAsItsTitleWithTheChoiceAsValue) {
    enum class Plan { spain, mexico, other };
    const auto label = [](const Plan& plan) {
        return plan == Plan::spain    ? QStringLiteral("Spain (+34)")
               : plan == Plan::mexico ? QStringLiteral("Mexico (+52)")
                                      : QStringLiteral("Other: only numbers with +");
    };
    std::unique_ptr<PreferencesChoiceMenu> menu(PreferencesChoiceMenu::make<Plan>(
        QStringLiteral("Country code"), Plan::other, {Plan::spain, Plan::mexico}, label));
    layOut(*menu, menu->sizeHint().width());
    EXPECT_EQ(accessible(menu.get())->text(QAccessible::Name), QStringLiteral("Country code"));
    // The accessible name is the title, and the value is the label of the current selection.
    EXPECT_EQ(accessible(menu.get())->text(QAccessible::Value), QStringLiteral("Other: only numbers with +"));
    EXPECT_EQ(menu->text(), QStringLiteral("Other: only numbers with +"));
    EXPECT_EQ(menu->buttonStyle(), MurvelButton::Style::bordered);
    EXPECT_EQ(menu->controlSize(), MurvelControlSize::large);
    EXPECT_EQ(menu->fontRole(), MurvelFont::support);
    EXPECT_EQ(menu->shape(), MurvelShape::capsule());
    // The pixel size equals the support font's, so setting the control size does not reset the
    // font.
    EXPECT_EQ(menu->font().pixelSize(), fontFor(MurvelFont::support).pixelSize())
        << "the control size does not reset the font";

    // Outside the options: its label shows and nothing is checked.
    menu->openChoices();
    ASSERT_NE(menu->openMenu(), nullptr);
    for (QAction* action : menu->openMenu()->actions())
        EXPECT_FALSE(action->isChecked());
    menu->openMenu()->close();
}

TEST(PreferencesStatusRow, TitleWeightActionAndIconColourFollowTheRules) {
    PreferencesStatusRow plain(PreferencesStatus::info, QStringLiteral("Sync is on"), std::nullopt);
    PreferencesStatusRow detailed(PreferencesStatus::warning, QStringLiteral("Sync is off"),
                                  QStringLiteral("No sync folder is set."));
    layOut(plain, 496);
    layOut(detailed, 496);
    // A status with no detail uses a normal title weight, and one with a detail uses DemiBold.
    EXPECT_EQ(plain.titleView()->font().weight(), QFont::Normal);
    EXPECT_EQ(detailed.titleView()->font().weight(), QFont::DemiBold);
    // The title's parent carries the row's accessible name.
    EXPECT_EQ(accessible(detailed.titleView()->parentWidget())->text(QAccessible::Name),
              QStringLiteral("Sync is off"));
    EXPECT_EQ(detailed.icon()->symbol(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(detailed.icon()->color(),
              MurvelColor(QColor(184, 80, 0), SystemPalette::orange(MurvelColorScheme::dark)));
    // The expression reduces to the title's top, so the icon aligns with the title.
    EXPECT_EQ(rectIn(detailed.icon(), &detailed).top(),
              12 + rectIn(detailed.titleView(), &detailed).top() - 12);

    // The false flag keeps the action out: the button is neither the action nor a child of the
    // row.
    PreferencesStatusRow hidden(PreferencesStatus::good, QStringLiteral("Ready"), std::nullopt, false,
                                new MurvelButton(QStringLiteral("Open")));
    EXPECT_EQ(hidden.action(), nullptr);
    EXPECT_TRUE(hidden.findChildren<MurvelButton*>().isEmpty());

    auto* open = new MurvelButton(QStringLiteral("Open"));
    PreferencesStatusRow shown(PreferencesStatus::good, QStringLiteral("Ready"), std::nullopt, true, open);
    // The tint is set on the row's environment, where a good status takes its colour.
    MurvelEnvironment::of(&shown)->setTint(MurvelColor(QColor(15, 138, 125), QColor(72, 200, 182)));
    layOut(shown, 496);
    EXPECT_EQ(shown.action(), open);
    EXPECT_EQ(open->shape(), MurvelShape::capsule());
    // The button starts 1 + 4 + 8 = 13 below the title's inclusive bottom, that is 12 below its
    // exclusive edge.
    EXPECT_EQ(rectIn(open, &shown).top(), rectIn(shown.titleView(), &shown).bottom() + 1 + 4 + 8);
    EXPECT_EQ(shown.icon()->color().light, QColor(15, 138, 125)) << "good takes the window's tint";
}

TEST(PreferencesField, IsTwentyEightTallAndAClickFocusesItOnlyWhileEnabled) {
    for (MurvelFont role : {MurvelFont::support, MurvelFont::detail}) {
        QWidget window;
        auto* field = new PreferencesField(role, &window);
        // fieldHeight is used as the height and checked as 28.
        field->setGeometry(10, 10, 300, PreferencesField::fieldHeight);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(field->height(), 28);
        // The line edit is inset 12 on each side: 300 - 24 = 276.
        EXPECT_EQ(field->lineEdit()->geometry(), QRect(12, 0, 276, 28));
        field->setEnabled(false);
        // Point (295, 14) is in the right padding, past the line edit's end at 288.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(295, 14));
        EXPECT_FALSE(field->lineEdit()->hasFocus());
        field->setEnabled(true);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(295, 14));
        EXPECT_TRUE(field->lineEdit()->hasFocus());
        EXPECT_FALSE(field->ring()->isOn()) << "no enclosing view set keyboardUsed";
    }
}

TEST(PreferencesDestructiveLabel, IsTheKitsRedInEachScheme) {
    EXPECT_EQ(PreferencesDestructiveLabel::color(MurvelColorScheme::light), QColor(152, 34, 27));
    EXPECT_EQ(PreferencesDestructiveLabel::color(MurvelColorScheme::dark), QColor(255, 170, 160));
    MurvelText label(QStringLiteral("Remove"));
    PreferencesDestructiveLabel::apply(&label);
    // apply gives the text the pair of red colours, one for each scheme.
    EXPECT_EQ(label.color(), MurvelColor(QColor(152, 34, 27), QColor(255, 170, 160)));
}

TEST(PreferencesValueRow, ReadsAsOneElement) {
    PreferencesValueRow row(QStringLiteral("Version"), QStringLiteral("1.0 (42)"));
    layOut(row, 496);
    EXPECT_GE(row.height(), 32);
    EXPECT_EQ(rectIn(row.valueView(), &row).right(), 495);
    QAccessibleInterface* element = accessible(&row);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Version"));
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("1.0 (42)"));
    // The row is exposed as a single element with a name and a value and no children.
    EXPECT_EQ(element->childCount(), 0);
}

TEST(PreferencesNoteGapHeader, KeepTheirSizes) {
    PreferencesNote note(
        QStringLiteral("A note that is long enough to wrap onto a second line in a form that is "
                       "only as wide as the preferences window."));
    layOut(note, 300);
    // The note's height is its text plus 8.
    EXPECT_EQ(note.height(), note.textView()->height() + 8);
    EXPECT_GT(note.textView()->lineCount(300), 1);
    PreferencesGap gap;
    EXPECT_EQ(gap.sizeHint().height(), 16);
    // The false flag leaves the header with no icon.
    PreferencesHeader header(QStringLiteral("Preferences"), false);
    layOut(header, 496);
    EXPECT_GE(header.height(), 48);
    EXPECT_EQ(header.icon(), nullptr);
    EXPECT_EQ(accessible(header.titleView())->role(), QAccessible::Heading);
}

// The second and third panes share the id "sync". Only the second has a heading ("Data") and its
// own tint.
const QList<PreferencesPane> panes = {
    {QStringLiteral("general"), QStringLiteral("General"), QStringLiteral("gearshape"), std::nullopt,
     std::nullopt},
    {QStringLiteral("sync"), QStringLiteral("Sync"), QStringLiteral("clock"), QStringLiteral("Data"),
     MurvelColor(QColor(200, 0, 0))},
    {QStringLiteral("sync"), QStringLiteral("Second Sync"), QStringLiteral("clock"), std::nullopt,
     std::nullopt},
};

TEST(PreferencesPaneLayout, ShowsTheSelectedPaneAndWritesAClickedOne) {
    QList<QVariant> built;
    // The builder records each id it is asked to build, including ids that match no pane.
    PreferencesPaneLayout layout(brand, panes, QStringLiteral("general"), [&built](const QVariant& id) {
        built << id;
        return new MurvelText(id.toString());
    });
    // The spy counts selections made by clicks.
    QSignalSpy chosen(&layout, &PreferencesPaneLayout::selectionChosen);
    layOut(layout, 768);
    EXPECT_EQ(layout.width(), 768);
    EXPECT_EQ(layout.header()->titleView()->text(), QStringLiteral("General"));
    ASSERT_EQ(layout.paneList()->buttons().size(), 3);
    // There is one heading, from the only pane that has one.
    ASSERT_EQ(layout.paneList()->headings().size(), 1);
    auto* general = static_cast<PreferencesPaneButton*>(layout.paneList()->buttons()[0]);
    auto* sync = static_cast<PreferencesPaneButton*>(layout.paneList()->buttons()[1]);
    EXPECT_EQ(general->height(), 40);
    // The pane button column is 176 wide.
    EXPECT_EQ(rectIn(general, &layout).width(), 176);
    EXPECT_EQ(general->symbolColor(MurvelColorScheme::light),
              SystemPalette::primary(MurvelColorScheme::light));
    EXPECT_EQ(sync->symbolColor(MurvelColorScheme::light), QColor(200, 0, 0)) << "a pane's own tint stays";
    EXPECT_EQ(static_cast<PreferencesPaneButton*>(layout.paneList()->buttons()[2])
                  ->symbolColor(MurvelColorScheme::light),
              brand.accent(MurvelColorScheme::light));

    // A click right of the title selects; two panes with one id: the header names the first.
    QTest::mouseClick(sync, Qt::LeftButton, {}, QPoint(170, 20));
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the pane's id, not its title.
    EXPECT_EQ(chosen[0][0], QVariant(QStringLiteral("sync")));
    EXPECT_EQ(layout.header()->titleView()->text(), QStringLiteral("Sync"));
    EXPECT_TRUE(sync->isSelected());
    EXPECT_FALSE(general->isSelected());

    // A selection that matches no pane: no highlight, an empty title, and still built.
    layout.setSelection(QStringLiteral("missing"));
    EXPECT_EQ(layout.header()->titleView()->text(), QString());
    for (QAbstractButton* button : layout.paneList()->buttons())
        EXPECT_FALSE(static_cast<PreferencesPaneButton*>(button)->isSelected());
    // The builder is still called with the unmatched id.
    EXPECT_EQ(built.last(), QVariant(QStringLiteral("missing")));
    EXPECT_EQ(chosen.count(), 1) << "moved from outside: no echo";
}

} // namespace
