/*
 * A menu button whose text is the label of the current selection. A click builds a fresh QMenu of
 * exclusive checkable actions, one per option, and places it with popupOrigin on the screen under
 * the button's centre. Choosing an action sets the selection and emits selectionChosen. The menu
 * deletes itself on close, and menu_ is a QPointer, so openMenu returns null afterwards.
 */
#include "MurvelUI/Controls/ChoiceMenu.hpp"

#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>

namespace MurvelUI {

ChoiceMenu::ChoiceMenu(const QVariant& selection, const QVariantList& options, Label label, QWidget* parent)
    : MurvelButton(QString(), parent), selection_(selection), options_(options), label_(std::move(label)) {
    setButtonStyle(Style::glass);
    setControlSize(MurvelControlSize::small);
    setShowsMenuIndicator(true);
    setText(label_(selection_));
    connect(this, &QAbstractButton::clicked, this, &ChoiceMenu::openChoices);
}

void ChoiceMenu::setSelection(const QVariant& selection) {
    selection_ = selection;
    setText(label_(selection_));
    // A new label can change the size hint, so the layout is told.
    updateGeometry();
}

// New options take effect at the next opening; a menu that is already open keeps its list.
void ChoiceMenu::setOptions(const QVariantList& options) {
    options_ = options;
}

MurvelAccessibility ChoiceMenu::accessibility() const {
    if (accessibleName().isEmpty())
        return MurvelAccessibility::element(QAccessible::ButtonMenu, text(), {}, accessibleDescription());
    return MurvelAccessibility::element(QAccessible::ButtonMenu, accessibleName(), text(),
                                        accessibleDescription());
}

QSize ChoiceMenu::widestSizeHint() const {
    QSize widest = sizeHintFor(label_(selection_));
    for (const QVariant& option : options_)
        widest = widest.expandedTo(sizeHintFor(label_(option)));
    return widest;
}

// Example: a button spanning 100–129 with a 200-tall menu and an available bottom of 249 gives
// below = 132 and roomBelow 118. The menu would sit above at -102, but roomAbove is 98, which
// neither fits it nor beats 118, so the menu stays below. x clamps the button's left into
// [available.left, available.right + 1 - menu width].
QPoint ChoiceMenu::popupOrigin(const QRect& button, QSize menu, const QRect& available) {
    const int below = button.bottom() + 1 + gap;
    const int above = button.top() - gap - menu.height();
    const int roomBelow = available.bottom() + 1 - below;
    const int roomAbove = button.top() - gap - available.top();
    int y = below;
    if (menu.height() > roomBelow && (menu.height() <= roomAbove || roomAbove > roomBelow))
        y = above;
    const int x = std::max(available.left(), std::min(button.left(), available.right() + 1 - menu.width()));
    return {x, y};
}

void ChoiceMenu::openChoices() {
    // Closing an open menu first keeps at most one open.
    if (menu_)
        menu_->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own inherits no font: the choices read at the button's size, the window's
    // text size.
    menu->setFont(font());
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const QVariant& option : options_) {
        QAction* action = menu->addAction(label_(option));
        action->setCheckable(true);
        action->setChecked(option == selection_);
        group->addAction(action);
        // Each action captures its own option by value, and == with the selection uses QVariant
        // equality.
        connect(action, &QAction::triggered, this, [this, option] {
            setSelection(option);
            emit selectionChosen(option);
        });
    }
    menu_ = menu;
    // Placed here: the menu's own placement moves a menu that does not fit below up over the button.
    QScreen* shown = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!shown)
        shown = screen();
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    menu->popup(shown ? popupOrigin(button, menu->sizeHint(), shown->availableGeometry())
                      : button.bottomLeft() + QPoint(0, 1 + gap));
}

} // namespace MurvelUI
