/*
 * Builds the single update checker the program uses, over the site feed, the user defaults and a
 * UTC clock, and hands it out through an accessor that makes it lazily. Snapshot starts get no
 * checker at all.
 */
#include "Dialcove/Shell/AppUpdateNotifier.hpp"

#include "MurvelCommerceUpdates/SiteUpdateFeed.hpp"
#include "MurvelCommerceUpdates/UpdateChecker.hpp"
#include "MurvelUI/Update/UpdateNotifier.hpp"
#include "Platform/Settings/UserDefaults.hpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

namespace Dialcove {

// Any argument starting with --snapshot- counts, whatever follows it.
bool argumentsAskForSnapshot(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String("--snapshot-")))
            return true;
    return false;
}

MurvelUI::UpdateNotifier* makeUpdateNotifier(const QStringList& arguments,
                                             std::shared_ptr<Platform::UserDefaults> defaults,
                                             QObject* parent) {
    if (argumentsAskForSnapshot(arguments))
        return nullptr;
    // An empty application version is passed on as no version rather than as an empty string.
    const QString version = QCoreApplication::applicationVersion();
    return new MurvelCommerceUpdates::UpdateChecker(
        QStringLiteral("dialcove"), version.isEmpty() ? std::nullopt : std::optional(version),
        std::make_shared<MurvelCommerceUpdates::SiteUpdateFeed>(), std::move(defaults),
        [] { return QDateTime::currentDateTimeUtc(); }, parent);
}

MurvelUI::UpdateNotifier* appUpdateNotifier() {
    // Owned by the application, so a check still running at exit goes with it, unanswered.
    static bool made = false;
    static QPointer<MurvelUI::UpdateNotifier> notifier;
    // Made at most once, on the first call after the application exists. Calls before that return
    // null and leave the next call to try again, while a snapshot start sets `made` and stays null
    // for good.
    if (!made && QCoreApplication::instance()) {
        made = true;
        notifier = makeUpdateNotifier(QCoreApplication::arguments(), Platform::UserDefaults::standard(),
                                      QCoreApplication::instance());
    }
    // The QPointer turns null if the application deletes the checker, so callers must check the
    // result.
    return notifier;
}

} // namespace Dialcove
