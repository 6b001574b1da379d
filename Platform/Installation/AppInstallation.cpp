/*
 * Finds the installed copy's data folder from the program's path and accepts it only where the
 * menu entry applications/<appId>.desktop exists there. The launcher path is kept in a
 * function-local static set by setLauncher. startedProgram prefers that path, and ofRunningProgram
 * looks the installation up once from it, so setLauncher must come before the first lookup.
 * isOnDataPath compares the data folder with the XDG data search path of this process's
 * environment.
 */
#include "Platform/Installation/AppInstallation.hpp"

#include "Platform/Installation/DesktopIdentity.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Platform {

AppInstallation::AppInstallation(QString dataFolder, QString appId)
    : dataFolder_(std::move(dataFolder)), appId_(std::move(appId)) {}

std::optional<AppInstallation> AppInstallation::of(const QString& program, const QString& appId) {
    if (program.isEmpty() || appId.isEmpty())
        return std::nullopt;
    // The install rules put the data folder at this place from the program's folder.
    const QString data = QDir::cleanPath(QFileInfo(program).absolutePath() + QLatin1Char('/') +
                                         QStringLiteral(PLATFORM_DATA_FROM_PROGRAM));
    AppInstallation installation(data, appId);
    // A build folder has no menu entry at that place, so it gets no installation.
    if (!QFileInfo(installation.menuEntry()).isFile())
        return std::nullopt;
    return installation;
}

namespace {

QString& launcherPath() {
    // Empty until setLauncher accepts a path; startedProgram then falls back to the running
    // executable.
    static QString path;
    return path;
}

} // namespace

void AppInstallation::setLauncher(const QString& path) {
    const QFileInfo file(path);
    // A relative, missing or non-executable path leaves the earlier value as it was.
    if (file.isAbsolute() && file.isFile() && file.isExecutable())
        launcherPath() = file.absoluteFilePath();
}

QString AppInstallation::startedProgram() {
    return launcherPath().isEmpty() ? QCoreApplication::applicationFilePath() : launcherPath();
}

const std::optional<AppInstallation>& AppInstallation::ofRunningProgram() {
    // Computed on the first call only; a setLauncher after it changes startedProgram but not this.
    static const std::optional<AppInstallation> running = of(startedProgram(), DesktopIdentity::appId());
    return running;
}

QString AppInstallation::menuEntry() const {
    return dataFolder_ + QLatin1String("/applications/") + appId_ + QLatin1String(".desktop");
}

bool AppInstallation::hasThemeIcon(const QString& context, const QString& name) const {
    return QFileInfo(dataFolder_ + QLatin1String("/icons/hicolor/scalable/") + context + QLatin1Char('/') +
                     name + QLatin1String(".svg"))
        .isFile();
}

bool AppInstallation::isOnDataPath() const {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid, so the default ~/.local/share applies.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + QLatin1String("/.local/share");
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    const QStringList searched = QStringList{home} + dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Empty when the folder cannot be resolved, which the check below guards so that two empty
    // paths never match.
    const QString own = QFileInfo(dataFolder_).canonicalFilePath();
    for (const QString& folder : searched) {
        // Relative entries are invalid and ignored, as the base directory rules say.
        if (QDir::isRelativePath(folder))
            continue;
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // Equal as written, or once links are resolved on both sides: a search folder that links
        // to this data folder counts.
        if (QDir::cleanPath(folder) == QDir::cleanPath(dataFolder_) || (!own.isEmpty() && canonical == own))
            return true;
    }
    return false;
}

} // namespace Platform
