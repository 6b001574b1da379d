#pragma once

#include <QLoggingCategory>

namespace Platform {

// The log category of the URL opener.
Q_DECLARE_LOGGING_CATEGORY(lcOpener)

} // namespace Platform
