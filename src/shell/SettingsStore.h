#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

// The per-user store of all master data: sections of keys, each holding one text value.
// Section and key names compare without regard to case; values are whole texts, line breaks
// included. Every save is durable when it returns. A failed read gives the default and a
// failed write is skipped, so callers never see an exception from here.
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
    bool deleteKey(const QString &section, const QString &key);
    bool deleteSection(const QString &section);
    // Every key of the section with its value, in the order the keys were first saved.
    QList<QPair<QString, QString>> getAll(const QString &section) const;
    // Every section name, in the order the sections were first saved.
    QStringList sections() const;
    bool hasKey(const QString &section, const QString &key) const;

    // Groups many saves into one durable write; nests. The saves are visible at once either way.
    class Batch
    {
    public:
        explicit Batch(SettingsStore &store);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SettingsStore &m_store;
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
