/*
 * Reads the string keys of a desktop entry's main group, and escapes text for writing a value into
 * one. read splits the file into lines and tracks whether the current group header is "Desktop
 * Entry". Each value it keeps passes through unescapeValue. escape goes the other way for the same
 * set of escapes, and writes a leading space as \s.
 */
#include "Platform/Installation/DesktopEntryFile.hpp"

#include <QFile>

namespace Platform {

namespace {

const QString desktopEntryGroup = QStringLiteral("Desktop Entry");

// Turns two-character escapes back into characters. An unknown escape keeps both characters, so
// "a\sb\q" becomes "a b\q".
QString unescapeValue(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash that is the last character has nothing to escape and is copied as it is.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default: // unknown escapes stay as written
            out += c;
            out += next;
        }
    }
    return out;
}

} // namespace

std::optional<QHash<QString, QString>> DesktopEntryFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inGroup = false;
    // Text mode turns CRLF line ends into LF on read, so the split on '\n' leaves no stray
    // carriage returns.
    const QString content = QString::fromUtf8(file.readAll());
    for (QString line : content.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A later header of any other group turns inGroup off again, so keys that follow it
            // are skipped.
            inGroup = line.mid(1, line.size() - 2) == desktopEntryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals <= 0 skips lines without "=" and lines that start with "=", which have an empty
        // key.
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Localised keys such as "Name[de]" are left out, and a key seen before keeps its first
        // value.
        if (key.contains(QLatin1Char('[')) || keys.contains(key))
            continue;
        // The value is trimmed before it is unescaped, so a leading "\s" survives as a real space.
        keys.insert(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

QString DesktopEntryFile::escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    // read trims each value, so a bare leading space would be lost; only the first character needs
    // this, because the switch never produces a space.
    if (out.startsWith(QLatin1Char(' ')))
        out.replace(0, 1, QLatin1String("\\s"));
    return out;
}

} // namespace Platform
