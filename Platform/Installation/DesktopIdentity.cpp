/*
 * Returns the app id, name and summary as string literals taken from the build's DIALCOVE_ macros.
 */
#include "Platform/Installation/DesktopIdentity.hpp"

namespace Platform {

QString DesktopIdentity::appId() {
    return QStringLiteral(DIALCOVE_APP_ID);
}

QString DesktopIdentity::name() {
    return QStringLiteral(DIALCOVE_NAME);
}

QString DesktopIdentity::summary() {
    return QStringLiteral(DIALCOVE_SUMMARY);
}

} // namespace Platform
