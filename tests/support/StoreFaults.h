/*
 * Adds triggers that abort every insert or update of one key in a settings store, either a SQLite
 * file or the shared PostgreSQL database the name designates. Both branches run their statements
 * over a connection of their own, named qlm-store-faults, and remove it again afterwards.
 */
#pragma once

#include "SharedDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

// Makes the settings store in `storeFile` refuse every save of `key` from now on, the way SQLite
// refuses a write (error 1811, "refused"), to show what a caller does when a save fails.
// On a shared database the server refuses it the same way (error 23514, "refused").
inline void refuseSavesOf(const QString &storeFile, const QString &key)
{
    const QString connection = QStringLiteral("qlm-store-faults");
    // A server name takes the PostgreSQL branch, which returns before the SQLite code.
    if (SharedDatabase::isServerName(storeFile)) {
        {
            QString error;
            ASSERT_TRUE(SharedDatabase::open(connection, SharedDatabase::fromName(storeFile), &error))
                << error.toStdString();
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            // The key is compared with key_fold, so it is case-folded and its single quotes are
            // doubled before it is inlined as a SQL literal: "O'Neil" becomes 'o''neil'.
            QString literal = key.toCaseFolded();
            literal.replace(QLatin1Char('\''), QLatin1String("''"));
            QSqlQuery q(db);
            // The function and trigger names carry qHash(key), so different keys get separate
            // triggers; refusing the same key twice makes CREATE TRIGGER fail on the existing
            // name.
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN"
                                              " IF NEW.key_fold = '%2' THEN RAISE EXCEPTION 'refused' USING ERRCODE = '23514';"
                                              " END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                                   .arg(qHash(key))
                                   .arg(literal)));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT OR UPDATE ON settings"
                                              " FOR EACH ROW EXECUTE FUNCTION refuse_%1()")
                                   .arg(qHash(key))));
            // The inner scope ends the QSqlDatabase handle before removeDatabase, as Qt requires
            // for a connection that is no longer in use.
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(storeFile);
        ASSERT_TRUE(db.open());
        QString literal = key.toCaseFolded();
        literal.replace(QLatin1Char('\''), QLatin1String("''"));
        // A SQLite trigger names only one event, so two are made, refuse_INSERT_<hash> and
        // refuse_UPDATE_<hash>.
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
