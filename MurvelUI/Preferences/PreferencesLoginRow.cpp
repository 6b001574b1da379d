/*
 * Builds the "Open at Login" switch row on top of PreferencesToggleRow and binds it to a
 * LoginItem. A flip calls the item's setEnabled, and the item's enabledChanged drives the switch
 * back, so the switch always follows what the item reports. Its failureChanged rebuilds the note:
 * the failure reason first, else the folder note when the entry does not name the program by name,
 * else no note.
 */
#include "MurvelUI/Preferences/PreferencesLoginRow.hpp"

#include "MurvelUI/Cards/LoginItem.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace MurvelUI {

PreferencesLoginRow::PreferencesLoginRow(QWidget* parent)
    : PreferencesLoginRow(LoginItem::shared(), parent) {}

PreferencesLoginRow::PreferencesLoginRow(LoginItem& item, QWidget* parent)
    : PreferencesToggleRow(
          QCoreApplication::translate("MurvelUI", "Open at Login"), std::nullopt, item.enabled(),
          [target = QPointer<LoginItem>(&item)](bool on) {
              if (target)
                  target->setEnabled(on);
          },
          parent) {
    // A refused change leaves the item's state as it was, and this connection sets the switch back
    // to it.
    connect(&item, &LoginItem::enabledChanged, this, &PreferencesToggleRow::setOn);
    // A change that did not happen says why, as the switch goes back to what is so. Otherwise a
    // copy that is not installed (a build folder's) says that login starts it where it is.
    const auto showFailure = [this, target = QPointer<LoginItem>(&item)] {
        if (!target)
            return;
        const std::optional<QString>& failure = target->failure();
        if (failure)
            setNote(failureText(*failure));
        else if (!target->entry().namesProgramByName())
            setNote(folderText(QFileInfo(target->entry().executable()).absolutePath()));
        else
            setNote(std::nullopt);
    };
    connect(&item, &LoginItem::failureChanged, this, showFailure);
    // Run once now so the row opens with the right note before any change.
    showFailure();
}

QString PreferencesLoginRow::folderText(const QString& folder) {
    const QString home = QDir::homePath();
    // With home "/home/a", "/home/a/build" shows as "~/build"; the added '/' keeps "/home/ab" from
    // matching.
    const QString shown =
        folder.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + folder.mid(home.size()) : folder;
    return QCoreApplication::translate("MurvelUI",
                                       "At login this starts the copy in %1, as long as that folder "
                                       "is there.")
        .arg(shown);
}

QString PreferencesLoginRow::failureText(const QString& reason) {
    // The reason is inserted as given and followed by a full stop in the template.
    return QCoreApplication::translate("MurvelUI", "Open at Login could not be changed: %1.").arg(reason);
}

} // namespace MurvelUI
