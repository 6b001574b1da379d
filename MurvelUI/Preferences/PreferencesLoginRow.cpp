#include "MurvelUI/Preferences/PreferencesLoginRow.hpp"

#include "MurvelUI/Cards/LoginItem.hpp"

#include <QCoreApplication>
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
    connect(&item, &LoginItem::enabledChanged, this, &PreferencesToggleRow::setOn);
    // A change that did not happen says why, as the switch goes back to what is so.
    const auto showFailure = [this, target = QPointer<LoginItem>(&item)] {
        if (!target)
            return;
        const std::optional<QString>& failure = target->failure();
        setNote(failure ? std::optional(failureText(*failure)) : std::nullopt);
    };
    connect(&item, &LoginItem::failureChanged, this, showFailure);
    showFailure();
}

QString PreferencesLoginRow::failureText(const QString& reason) {
    return QCoreApplication::translate("MurvelUI", "Open at Login could not be changed: %1.").arg(reason);
}

} // namespace MurvelUI
