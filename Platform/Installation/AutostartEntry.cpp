/*
 * Builds, reads and writes the per-user autostart desktop file. forProgram takes the name, comment
 * and icon from the installed menu entry where the program is installed, and names the program by
 * file name only then. isEnabled and renew read the file each time they are asked. enable writes
 * content() atomically, and renew rewrites only an entry whose keys and program show it as one
 * this program wrote. Exec values are quoted by execValue and read back by programOfExec.
 */
#include "Platform/Installation/AutostartEntry.hpp"

#include "Platform/Installation/AppInstallation.hpp"
#include "Platform/Installation/DesktopEntryFile.hpp"
#include "Platform/Installation/DesktopIdentity.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Platform {

namespace {

// Both tests ignore case and surrounding space, so " TRUE " counts as true; an empty or other
// value is neither.
bool isFalse(const QString& value) {
    return value.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}
bool isTrue(const QString& value) {
    return value.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Same text, or both resolve to one existing file; a missing file has an empty canonical path,
// which never matches.
bool samePath(const QString& a, const QString& b) {
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

AutostartEntry::AutostartEntry(QString appId, QString name, QString executable, Looks looks, bool byName)
    : appId_(std::move(appId)), name_(std::move(name)), executable_(std::move(executable)),
      looks_(std::move(looks)), byName_(byName) {}

AutostartEntry AutostartEntry::forRunningApplication() {
    return forProgram(AppInstallation::startedProgram());
}

AutostartEntry AutostartEntry::forProgram(const QString& program) {
    const QString appId = DesktopIdentity::appId();
    QString name = DesktopIdentity::name();
    // Defaults from the desktop identity, each replaced below where the menu entry has a value.
    Looks looks{DesktopIdentity::summary(), appId};
    const std::optional<AppInstallation> installation = AppInstallation::of(program, appId);
    if (installation) {
        // The entry looks as the installed menu entry does, where that says.
        const auto menu = DesktopEntryFile::read(installation->menuEntry());
        const auto take = [&menu](const char* key, QString& into) {
            // A missing or unreadable menu entry, or an empty key, keeps the default.
            const QString value = menu ? menu->value(QString::fromLatin1(key)).trimmed() : QString();
            if (!value.isEmpty())
                into = value;
        };
        take("Name", name);
        take("Comment", looks.comment);
        take("Icon", looks.icon);
    }
    // byName follows the installation: only an installed program is written by file name.
    return AutostartEntry(appId, name, program, looks, installation.has_value());
}

QString AutostartEntry::filePath() const {
    // GenericConfigLocation is $XDG_CONFIG_HOME, ~/.config where it is unset.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QLatin1String("/autostart/") + appId_ + QLatin1String(".desktop");
}

bool AutostartEntry::isEnabled() const {
    const auto keys = DesktopEntryFile::read(filePath());
    // A missing file, Hidden=true or X-GNOME-Autostart-enabled=false each mean the entry is off.
    if (!keys || isTrue(keys->value(QStringLiteral("Hidden"))) ||
        isFalse(keys->value(QStringLiteral("X-GNOME-Autostart-enabled"))))
        return false;
    QString program = programOfExec(keys->value(QStringLiteral("Exec")));
    // A program named without a path is looked up on PATH, as the session starting it does.
    if (!program.isEmpty() && !program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    // For example "Exec=app --autostart" gives "app", PATH finds /usr/bin/app, and that must be
    // the same file as executable_.
    return !program.isEmpty() && samePath(program, executable_);
}

QByteArray AutostartEntry::content() const {
    // Each value is escaped for the desktop file; Comment and Icon lines are left out when empty.
    QString content = QLatin1String("[Desktop Entry]\nType=Application\nName=") +
                      DesktopEntryFile::escape(name_) + QLatin1Char('\n');
    if (!looks_.comment.isEmpty())
        content += QLatin1String("Comment=") + DesktopEntryFile::escape(looks_.comment) + QLatin1Char('\n');
    // The program, already quoted by execProgram where it is a path, and the login argument are
    // escaped together as one value.
    content += QLatin1String("Exec=") +
               DesktopEntryFile::escape(execProgram() + QLatin1Char(' ') + QLatin1String(loginArgument)) +
               QLatin1Char('\n');
    if (!looks_.icon.isEmpty())
        content += QLatin1String("Icon=") + DesktopEntryFile::escape(looks_.icon) + QLatin1Char('\n');
    content += QLatin1String("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    return content.toUtf8();
}

std::optional<QString> AutostartEntry::enable() const {
    // No path means there is nothing to put in Exec.
    if (executable_.isEmpty())
        return QStringLiteral("the running program has no path");
    const QString path = filePath();
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot create the folder %1").arg(folder);

    // QSaveFile would write through a link, over the file it points at (often the application's
    // own menu entry): the entry replaces the link instead.
    if (QFileInfo(path).isSymLink()) {
        QFile link(path);
        if (!link.remove())
            return QStringLiteral("cannot replace the link %1: %2").arg(path, link.errorString());
    }
    // QSaveFile writes to a temporary file and swaps it in on commit, so a failed write leaves the
    // old entry whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    // Errors of the write itself show up in commit(), which is checked instead.
    file.write(content());
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> AutostartEntry::disable() const {
    const QString path = filePath();
    const QFileInfo info(path);
    // A dangling link does not exist as a file, yet is still removed; nothing there is success.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!file.remove())
        return QStringLiteral("cannot remove %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> AutostartEntry::renew() const {
    // An entry for a program named by path is never renewed.
    if (!byName_)
        return std::nullopt;
    const QString path = filePath();
    const auto keys = DesktopEntryFile::read(path);
    // An entry switched off is the user's choice and stays as it is.
    if (!keys || isTrue(keys->value(QStringLiteral("Hidden"))) ||
        isFalse(keys->value(QStringLiteral("X-GNOME-Autostart-enabled"))))
        return std::nullopt;
    // Exactly the keys this program writes or ever wrote; any other is someone's own, and kept.
    static const QStringList ownKeys{QStringLiteral("Type"),
                                     QStringLiteral("Name"),
                                     QStringLiteral("Comment"),
                                     QStringLiteral("Exec"),
                                     QStringLiteral("Icon"),
                                     QStringLiteral("Terminal"),
                                     QStringLiteral("X-GNOME-Autostart-enabled")};
    for (auto key = keys->keyBegin(); key != keys->keyEnd(); ++key)
        if (!ownKeys.contains(*key))
            return std::nullopt;
    // Exec must name this program, or an uninstalled copy of the same file name; another installed
    // copy's entry is kept.
    if (!replaces(programOfExec(keys->value(QStringLiteral("Exec")))))
        return std::nullopt;
    QFile file(path);
    // An entry already identical to what enable() writes is not touched.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == content())
        return std::nullopt;
    // enable() also replaces a link at the path with a file.
    return enable();
}

bool AutostartEntry::replaces(const QString& program) const {
    if (program.isEmpty())
        return false;
    // A bare name has no folder to compare, so only what PATH resolves it to counts.
    if (!program.contains(QLatin1Char('/'))) {
        // A name alone is this program's only when PATH finds this very program under it.
        const QString found = QStandardPaths::findExecutable(program);
        return !found.isEmpty() && samePath(found, executable_);
    }
    // The same file, reached by the same path or through links, is this program in another form.
    if (samePath(program, executable_))
        return true;
    // A copy of the same name outside any installation is a build folder's, which starts a copy
    // the user has moved on from, or nothing once the folder is gone.
    return QFileInfo(program).fileName() == QFileInfo(executable_).fileName() &&
           !AppInstallation::of(program, appId_).has_value();
}

QString AutostartEntry::execProgram() const {
    // The file name alone only when PATH leads to this very file; another program of the same name
    // earlier on PATH keeps the full path.
    if (byName_) {
        const QString file = QFileInfo(executable_).fileName();
        const QString found = QStandardPaths::findExecutable(file);
        if (!found.isEmpty() && samePath(found, executable_))
            return file;
    }
    return execValue(executable_);
}

QString AutostartEntry::execValue(const QString& program) {
    // Quoted, so that spaces and reserved characters stay one argument; `%` is a field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    return quoted + QLatin1Char('"');
}

QString AutostartEntry::programOfExec(const QString& value) {
    const QString text = value.trimmed();
    QString program;
    if (text.startsWith(QLatin1Char('"'))) {
        qsizetype i = 1;
        // A backslash makes the next character literal; a backslash at the very end is kept as
        // itself.
        for (; i < text.size() && text.at(i) != QLatin1Char('"'); ++i) {
            if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
                ++i;
            program += text.at(i);
        }
        // The loop ran to the end without finding a closing quote.
        if (i == text.size())
            return {}; // no closing quote
    } else {
        // Unquoted: the first space-separated word, taken with no escapes.
        program = text.section(QLatin1Char(' '), 0, 0);
    }
    // Undoes execValue's doubling, so "a%%b" reads back as "a%b".
    return program.replace(QLatin1String("%%"), QLatin1String("%"));
}

} // namespace Platform
