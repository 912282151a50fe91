#pragma once

#include "SharedDatabase.h"

#include <QString>

// A private PostgreSQL server for the tests of the shared office database: a cluster made with
// initdb in a folder of the build under /tmp (as the `postgres` user when the tests run as root),
// listening only on a Unix socket in its own folder. It starts on first use and stops when the
// test program ends; a CTest cleanup step stops one a crashed program left running. When it
// cannot start, the tests that need it fail and say why: they never pass without a server.
class PgCluster
{
public:
    static PgCluster &instance();

    // Starts the server unless it runs; false with error() set when it cannot.
    bool ensureStarted();
    QString error() const { return m_error; }
    // The test database on this server (trust login over the socket, no password).
    SharedDatabase::Target target() const;
    // Drops the tables of the settings store and the database, so each test starts empty.
    bool clear(QString *error = nullptr);
    // Stops the server at once (as a power cut or a failed server would) and starts it again.
    bool stop();
    bool start();
    // Stops the server after `seconds`, while the test goes on; waitStopped() waits for it.
    void stopLater(double seconds);
    bool waitStopped();

    ~PgCluster();

private:
    PgCluster() = default;
    bool run(const QStringList &command, QString *output = nullptr);

    QString m_folder;
    QString m_bin;
    bool m_started = false;
    bool m_failed = false;
    QString m_error;
};

#include <gtest/gtest.h>

#include <string>

// The two homes of the settings store and the database that a suite runs its cases on.
enum class Backend { File, Server };

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::File ? "SQLite" : "PostgreSQL";
}

// Starts the private server and empties it for the test; fails the test, saying why, when the
// server cannot be had.
#define QLM_REQUIRE_PG_CLUSTER()                                                                       \
    do {                                                                                             \
        ASSERT_TRUE(PgCluster::instance().ensureStarted())                                           \
            << "PostgreSQL could not be started: " << PgCluster::instance().error().toStdString();   \
        QString clearError;                                                                          \
        ASSERT_TRUE(PgCluster::instance().clear(&clearError)) << clearError.toStdString();           \
    } while (false)
