/*
 * Builds a throwaway home for a bench run. The constructor writes `cards` one-card vCard files, a
 * consent file and a settings file marking the welcome seen, and environment() hands the program
 * that home.
 */
#pragma once

#include "ProgramEnvironment.hpp"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A bench's home: `cards` one-file cards, consent given and the welcome seen, so the program
// settles silently and its panel opens on a list.
class BenchHome {
public:
    explicit BenchHome(int cards) {
        QDir().mkpath(path("data/contacts"));
        QDir().mkpath(path("config/dialcove"));
        for (int n = 0; n < cards; ++n) {
            QFile file(path(QString("data/contacts/card-%1.vcf").arg(n)));
            file.open(QIODevice::WriteOnly);
            // QString::arg fills every %1 with n, so the UID, name and e-mail stay distinct per
            // card. Card 3, for example, gets UID bench-3 and phone +1 555 1000003.
            file.write(QString("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-%1\r\nFN:Person %1\r\nN:%1;Person;;;\r\n"
                               "TEL;TYPE=CELL:+1 555 %2\r\nEMAIL:person%1@example.com\r\nEND:VCARD\r\n")
                           .arg(n)
                           .arg(1000000 + n)
                           .toUtf8());
        }
        QFile consent(path("config/dialcove/addressbook.conf"));
        consent.open(QIODevice::WriteOnly);
        consent.write("[General]\nconsent=given\n");
        QFile defaults(path("config/dialcove/dialcove.ini"));
        defaults.open(QIODevice::WriteOnly);
        defaults.write("[General]\nhasSeenWelcome=true\n");
    }

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QProcessEnvironment environment() const { return BenchProgram::environmentIn(QDir(dir_.path())); }

private:
    // The temporary directory is created before the constructor body runs, and it is removed with
    // everything inside it when the object is destroyed.
    QTemporaryDir dir_;
};
