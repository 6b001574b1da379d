/*
 * Lets the user pick the folder to sync, and stores it only when it is a directory that can be
 * read and written. The caller learns whether the choice was cancelled, refused or stored; a
 * refused folder leaves the stored one as it was.
 */
#include "Platform/Desktop/SyncFolderChoice.hpp"

#include "Platform/Settings/SyncFolderStore.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSyncFolderChoice, "works.murvel.dialcove.syncfolder")

namespace Platform {

SyncFolderChoice chooseSyncFolder(QWidget* parent, const SyncFolderChooser& chooser) {
    // The picker opens at the stored folder, or at home where none is stored yet.
    const QString current = SyncFolderStore::configuredFolder().value_or(QDir::homePath());
    // A chooser, where one is given, takes the place of the file dialog and gets the same parent
    // and starting folder.
    const QString chosen =
        chooser ? chooser(parent, current)
                : QFileDialog::getExistingDirectory(
                      parent, QCoreApplication::translate("Platform", "Choose Sync Folder"), current);
    // An empty answer is a dialog closed without a choice.
    if (chosen.isEmpty())
        return SyncFolderChoice::cancelled;
    const QFileInfo folder(chosen);
    if (!folder.isDir() || !folder.isReadable() || !folder.isWritable()) {
        qCWarning(lcSyncFolderChoice) << "not a usable sync folder, kept the current one:" << chosen;
        return SyncFolderChoice::refused;
    }
    // Stored absolute and cleaned, so "/home/u/x/../Sync" is kept as "/home/u/Sync".
    SyncFolderStore::setConfiguredFolder(QDir::cleanPath(folder.absoluteFilePath()));
    return SyncFolderChoice::chosen;
}

} // namespace Platform
