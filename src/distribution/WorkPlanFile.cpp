#include "WorkPlanFile.h"

#include "CodePage.h"

#include <QFile>
#include <QSaveFile>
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

// NUL bytes are padding (the marker slot is all zeros); other control bytes mean damage.
bool getText(const char *slot, Field field, QString &text)
{
    QByteArray bytes(slot + field.offset, field.length);
    for (char &c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0)
            c = ' ';
        else if (u < 0x20 || u == 0x7f)
            return false;
    }
    text = CodePage::fromWindows1252(bytes).trimmed();
    return true;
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
    const qsizetype slotCount = bytes.size() / kSlotSize;
    for (qsizetype n = 0; n < slotCount; ++n) {
        const char *slot = bytes.constData() + n * kSlotSize;
        WorkPlanRecord r;
        r.kind = qFromLittleEndian<qint16>(slot);
        bool ok = r.kind >= 0 && getText(slot, kTrans, r.trans);
        const auto texts = textsOf(r);
        for (std::size_t i = 0; ok && i < kTextFields.size(); ++i)
            ok = getText(slot, kTextFields[i], *texts[i]);
        if (!ok) {
            result.error = QStringLiteral("Record %1 is damaged.").arg(n + 1);
            return result;
        }
        if (!r.isWorkLoad() && r.trans == kNoRecords)
            return result;
        result.records.append(r);
    }
    if (bytes.size() % kSlotSize != 0)
        result.error = QStringLiteral("The file ends inside record %1.").arg(slotCount + 1);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = encode(records);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return QString();
}

} // namespace WorkPlanFile
