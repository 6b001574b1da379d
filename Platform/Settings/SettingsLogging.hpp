#pragma once

#include <QLoggingCategory>

namespace Platform {

// The log categories of the settings file and the sync folder.
Q_DECLARE_LOGGING_CATEGORY(lcDefaults)
Q_DECLARE_LOGGING_CATEGORY(lcSyncFolder)

} // namespace Platform
