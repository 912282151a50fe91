#include "SettingsBackup.h"

#include "CodePage.h"
#include "Messages.h"
#include "Places.h"
#include "SafeSave.h"
#include "SettingsStore.h"
#include "Ui.h"
#include "Values.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace SettingsBackup {

namespace {

const QString kFilter = QStringLiteral("Backup File (*.bak)");

// The store's "blanks" are spaces; line breaks at the ends of a multi-line value are kept.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString quoted(const QString &field)
{
    QString doubled = field;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Reads the fields of one record from `pos` to its line end and leaves `pos` after the line end.
QStringList readRecord(const QString &text, qsizetype &pos)
{
    QStringList fields;
    const qsizetype n = text.size();
    for (;;) {
        while (pos < n && text.at(pos) == QLatin1Char(' '))
            ++pos;
        QString field;
        if (pos < n && text.at(pos) == QLatin1Char('"')) {
            ++pos;
            for (;;) {
                if (pos >= n)
                    break;
                const QChar c = text.at(pos);
                if (c != QLatin1Char('"')) {
                    field.append(c);
                    ++pos;
                    continue;
                }
                if (pos + 1 < n && text.at(pos + 1) == QLatin1Char('"')) {
                    field.append(c);
                    pos += 2;
                    continue;
                }
                // A quote closes the field only where a field may end; a stray one in the middle
                // of a value (an old file) is kept as text.
                qsizetype after = pos + 1;
                while (after < n && text.at(after) == QLatin1Char(' '))
                    ++after;
                if (after >= n || text.at(after) == QLatin1Char(',') || isLineEnd(text.at(after))) {
                    pos = after;
                    break;
                }
                field.append(c);
                ++pos;
            }
        } else {
            while (pos < n && text.at(pos) != QLatin1Char(',') && !isLineEnd(text.at(pos)))
                field.append(text.at(pos++));
        }
        fields.append(field);
        if (pos < n && text.at(pos) == QLatin1Char(',')) {
            ++pos;
            continue;
        }
        // Skip to the end of the line (anything after the last field is ignored).
        while (pos < n && !isLineEnd(text.at(pos)))
            ++pos;
        if (pos < n && text.at(pos) == QLatin1Char('\r'))
            ++pos;
        if (pos < n && text.at(pos) == QLatin1Char('\n'))
            ++pos;
        return fields;
    }
}

void appendSection(const SettingsStore &store, const QString &section, QList<Record> &records)
{
    for (const auto &[key, value] : store.getAll(section))
        records.append({section, trimBlanks(key), trimBlanks(value)});
}

QString backupFolder()
{
    return settings().get(Values::kSettings, QStringLiteral("BackupFolder"), Places::programFolder());
}

} // namespace

QList<Record> collect(const SettingsStore &store)
{
    QList<Record> records;
    appendSection(store, Values::kSettings, records);
    const QString none = QStringLiteral("None");
    for (const QString &entry : Values::readNameList(store.get(Values::kSettings, Values::kTransList, none)))
        appendSection(store, entry, records);
    for (const QString &entry : Values::readNameList(store.get(Values::kSettings, Values::kPracticeList, none)))
        appendSection(store, entry, records);
    return records;
}

QByteArray encode(const QList<Record> &records)
{
    QString text;
    for (const Record &r : records)
        text += quoted(r.section) + QLatin1Char(',') + quoted(r.key) + QLatin1Char(',') + quoted(r.value)
                + QLatin1String("\r\n");
    return text.toUtf8();
}

QList<Record> decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // An older installation wrote the Windows code page: Latin-1 but for its curly quotes,
        // dashes and euro sign at 0x80 to 0x9F.
        text = CodePage::fromWindows1252(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<Record> records;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QStringList fields = readRecord(text, pos);
        if (fields.size() < 3)
            continue;
        records.append({trimBlanks(fields.at(0)), trimBlanks(fields.at(1)), trimBlanks(fields.at(2))});
    }
    return records;
}

bool write(const SettingsStore &store, const QString &fileName, QString *error)
{
    // The backup holds the password hashes and every practice's terms: its user's alone,
    // wherever it is put.
    return SafeSave::saveWhole(fileName, encode(collect(store)), error, SafeSave::Access::Private);
}

int restore(SettingsStore &store, const QString &fileName, QString *error, int *errorNumber)
{
    auto fail = [&](int number, const QString &why) {
        if (error)
            *error = why;
        if (errorNumber)
            *errorNumber = number;
        return -1;
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QFileDevice::ReadError, file.errorString());
    const QList<Record> records = decode(file.readAll());
    file.close();
    if (records.isEmpty())
        return fail(QFileDevice::ReadError,
                    QStringLiteral("%1 holds no settings; nothing was restored.").arg(QFileInfo(fileName).fileName()));
    // All records or none: a restore that stopped halfway would leave lists naming sections that
    // were never written.
    SettingsStore::Batch batch(store);
    for (const Record &r : records)
        if (!r.section.isEmpty() && !r.key.isEmpty())
            store.save(r.section, r.key, r.value);
    if (!batch.commit())
        return fail(store.lastErrorNumber(),
                    QStringLiteral("None of the settings were restored: ") + store.lastError());
    return int(records.size());
}

void backupCommand()
{
    Ui::FileRequest request;
    request.title = QStringLiteral("Save Backup File... ");
    request.folder = backupFolder();
    request.fileName = QStringLiteral("QLM Settings Backup");
    request.filter = kFilter;
    // The dialog adds ".bak" before it asks about overwriting, so it asks about the file written.
    request.defaultSuffix = QStringLiteral("bak");

    QString fileName;
    for (;;) {
        fileName = ui().saveFile(request);
        if (!fileName.isEmpty())
            break;
        const Ui::Button answer =
            msgBox(QStringLiteral("You clicked cancel.\n\nWould you like to cancel saving the Backup File?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Cancel save?"),
                   QMessageBox::No);
        if (answer != QMessageBox::No)
            return;
    }
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".bak");

    QString error;
    if (!write(settings(), fileName, &error)) {
        // Reporting the backup as done when no file was written would mislead the user.
        Messages::errorHandler(QStringLiteral("mnuFileBackUp"), QFileDevice::WriteError, error, QStringLiteral("!!"));
        return;
    }
    msgBox(QStringLiteral("Your settings have been backed up."));
}

void restoreCommand()
{
    Ui::FileRequest request;
    request.title = QStringLiteral("Restore from Backup File...");
    request.folder = backupFolder();
    request.filter = kFilter;
    const QStringList chosen = ui().openFiles(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;

    QString error;
    int number = 0;
    if (restore(settings(), chosen.first(), &error, &number) < 0) {
        Messages::errorHandler(QStringLiteral("mnuFileRestore"), number, error, QStringLiteral("!!"));
        return;
    }
    msgBox(QStringLiteral("Your settings have been restored."));
}

} // namespace SettingsBackup
