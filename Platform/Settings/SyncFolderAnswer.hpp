#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace Platform {

// What the sync folder's worker tells its store after each request and after each look of its own.
struct SyncFolderAnswer {
    std::map<QString, QByteArray> entries; // each record's bytes as last read or written
    std::optional<QByteArray> identity;
    quint64 folderGeneration = 0; // which of the store's folders this speaks of
    quint64 handled = 0;          // the last write or removal done (or given up)
    bool requested = false;       // else the worker looked on its own
    QStringList changed;          // keys someone else changed, and values to merge again
    QStringList refused;          // keys whose write the quota refused
};

} // namespace Platform

Q_DECLARE_METATYPE(Platform::SyncFolderAnswer)
