#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

// The per-user store of all master data: sections of keys, each holding one text value.
// Section and key names compare without regard to case; values are whole texts, line breaks
// included. Every save is durable when it returns and waits for another process's lock. A failed
// read gives the default; a failed write returns false with lastError() set, and the caller tells
// the user. Callers never see an exception from here.
class SettingsStore
{
public:
    explicit SettingsStore(const QString &fileName);
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    bool isOpen() const;
    QString fileName() const;

    QString get(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    QString get(const QString &section, const QString &key, int defaultValue) const;
    bool save(const QString &section, const QString &key, const QString &value);
    // Saves `value` only while the key still holds `expected` (a key never saved counts as
    // holding `expected`), in one step no other process can come between: `saved` tells whether
    // it did. False when the store could not be written.
    bool saveIf(const QString &section, const QString &key, const QString &expected, const QString &value, bool *saved);
    bool deleteKey(const QString &section, const QString &key);
    bool deleteSection(const QString &section);
    // Every key of the section with its value, in the order the keys were first saved.
    QList<QPair<QString, QString>> getAll(const QString &section) const;
    // Every section name, in the order the sections were first saved.
    QStringList sections() const;
    bool hasKey(const QString &section, const QString &key) const;

    // The last failure: SQLite's error number (5 "database is locked", ...) and its description.
    int lastErrorNumber() const;
    QString lastError() const;

    // How long a write waits for another process to let go of the store.
    static constexpr int kBusyTimeoutMs = 15000;

    // Groups many saves into one durable write, all or none; nests (the outermost one writes).
    // The batch takes the write lock when it begins, so no other process writes in between.
    // Once a write inside it fails, the later ones are refused and the whole batch is undone.
    class Batch
    {
    public:
        explicit Batch(SettingsStore &store);
        // Commits, when commit() was not called.
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

        // True when every write of the batch so far succeeded and, for the outermost batch, the
        // transaction was committed; false when it was rolled back (lastError() says why).
        bool commit();

    private:
        SettingsStore &m_store;
        bool m_done = false;
        bool m_result = false;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The program's own store, opened on the settings file of Places on first use.
SettingsStore &settings();
// Points the program at another store (tests), or back at the default one with nullptr.
void setSettings(SettingsStore *store);
// Closes the default store so the next settings() opens Places::settingsFile() afresh.
void resetSettings();
