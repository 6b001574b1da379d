/*
 * Defines the two log categories that the settings header declares.
 */
#include "Platform/Settings/SettingsLogging.hpp"

namespace Platform {

Q_LOGGING_CATEGORY(lcSyncFolder, "works.murvel.dialcove.syncfolder")
Q_LOGGING_CATEGORY(lcDefaults, "works.murvel.dialcove.defaults")

} // namespace Platform
