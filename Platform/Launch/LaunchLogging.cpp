/*
 * Defines the lcOpener category declared in the header, under the name the opener logs with.
 */
#include "Platform/Launch/LaunchLogging.hpp"

namespace Platform {

Q_LOGGING_CATEGORY(lcOpener, "works.murvel.dialcove.workspace")

} // namespace Platform
