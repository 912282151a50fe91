#include "WorkPlanFile.h"

#include "CodePage.h"
#include "SafeSave.h"

#include <QFile>
#include <QtEndian>

#include <array>

namespace WorkPlanFile {

namespace {

struct Field
{
    int offset;
    int length;
};

constexpr Field kTrans{2, 15};
constexpr std::array<Field, 6> kTextFields = {{{17, 50}, {67, 15}, {82, 3}, {85, 15}, {100, 8}, {108, 7}}};

std::array<const QString *, 6> textsOf(const WorkPlanRecord &r)
{
    return {&r.fileName, &r.fileDate, &r.doctor, &r.comments, &r.length, &r.units};
}

std::array<QString *, 6> textsOf(WorkPlanRecord &r)
{
    return {&r.fileName, &r.fileDate, &r.doctor, &r.comments, &r.length, &r.units};
}

// One byte per character in the code page ("?" for what it cannot hold), blank padded, cut at the length.
void putText(char *slot, Field field, const QString &text)
{
    const QByteArray bytes = CodePage::toWindows1252(text).left(field.length);
    std::fill(slot + field.offset, slot + field.offset + field.length, ' ');
    std::copy(bytes.begin(), bytes.end(), slot + field.offset);
}

// NUL bytes are padding (the marker slot is all zeros). Every other byte is text, control
// characters too (a tab typed into a comment), since the writer writes whatever was typed;
// only the blank padding around a text goes.
void getText(const char *slot, Field field, QString &text)
{
    QByteArray bytes(slot + field.offset, field.length);
    bytes.replace('\0', ' ');
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && bytes.at(begin) == ' ')
        ++begin;
    while (end > begin && bytes.at(end - 1) == ' ')
        --end;
    text = CodePage::fromWindows1252(bytes.mid(begin, end - begin));
}

QByteArray slotOf(const WorkPlanRecord &r)
{
    QByteArray slot(kSlotSize, '\0');
    qToLittleEndian<qint16>(static_cast<qint16>(r.kind), slot.data());
    putText(slot.data(), kTrans, r.trans);
    const auto texts = textsOf(r);
    for (std::size_t i = 0; i < kTextFields.size(); ++i)
        putText(slot.data(), kTextFields[i], *texts[i]);
    return slot;
}

} // namespace

QByteArray encode(const QList<WorkPlanRecord> &records)
{
    QByteArray bytes;
    if (records.isEmpty()) {
        QByteArray marker(kSlotSize, '\0');
        putText(marker.data(), kTrans, kNoRecords);
        return marker;
    }
    bytes.reserve(records.size() * kSlotSize);
    for (const WorkPlanRecord &r : records)
        bytes.append(slotOf(r));
    return bytes;
}

ReadResult decode(const QByteArray &bytes)
{
    ReadResult result;
    // Records are read while their data bytes remain; the filler after them may be missing.
    qsizetype n = 0;
    for (; n * kSlotSize + kDataSize <= bytes.size(); ++n) {
        const char *slot = bytes.constData() + n * kSlotSize;
        WorkPlanRecord r;
        r.kind = qFromLittleEndian<qint16>(slot);
        if (r.kind < 0) {
            result.error = QStringLiteral("Record %1 is damaged.").arg(n + 1);
            return result;
        }
        getText(slot, kTrans, r.trans);
        const auto texts = textsOf(r);
        for (std::size_t i = 0; i < kTextFields.size(); ++i)
            getText(slot, kTextFields[i], *texts[i]);
        if (!r.isWorkLoad() && r.trans == kNoRecords)
            return result;
        result.records.append(r);
    }
    if (n * kSlotSize < bytes.size())
        result.error = QStringLiteral("The file ends inside record %1.").arg(n + 1);
    return result;
}

QString storedTrans(const QString &trans)
{
    char field[kDataSize] = {};
    putText(field, kTrans, trans);
    QString text;
    getText(field, kTrans, text);
    return text;
}

ReadResult read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    return decode(file.readAll());
}

QString write(const QString &path, const QList<WorkPlanRecord> &records)
{
    // The plans name the office's patients' documents: the file is its user's alone.
    QString error;
    if (!SafeSave::saveWhole(path, encode(records), &error, SafeSave::Access::Private))
        return error;
    return QString();
}

} // namespace WorkPlanFile
