#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

// Makes the settings store in `storeFile` refuse every save of `key` from now on, the way SQLite
// refuses a write (error 1811, "refused"), to show what a caller does when a save fails.
inline void refuseSavesOf(const QString &storeFile, const QString &key)
{
    const QString connection = QStringLiteral("qlm-store-faults");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(storeFile);
        ASSERT_TRUE(db.open());
        QString literal = key.toCaseFolded();
        literal.replace(QLatin1Char('\''), QLatin1String("''"));
        for (const char *when : {"INSERT", "UPDATE"}) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %1 ON settings"
                                              " WHEN NEW.key_fold = '%3' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(QLatin1String(when))
                                   .arg(qHash(key))
                                   .arg(literal)));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
