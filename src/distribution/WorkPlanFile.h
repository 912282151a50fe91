#pragma once

#include <QList>
#include <QString>

// "QLMWorkPlan.dat": the work load and the work plans kept between openings of the distribution
// window. A file of fixed 228-byte slots; each slot holds 115 bytes of data (a 16-bit kind and
// seven blank-padded text fields, one byte per character) and 113 bytes of zero filler.
struct WorkPlanRecord
{
    static constexpr int kWorkLoadKind = 9999;

    int kind = 0;          // 9999: a work load entry; otherwise the plan owner's list position
    QString trans;         // plan owner's TransEntry; blank for a work load entry
    QString fileName;
    QString fileDate;
    QString doctor;
    QString comments;
    QString length;
    QString units;

    bool isWorkLoad() const { return kind == kWorkLoadKind; }
    bool operator==(const WorkPlanRecord &) const = default;
};

namespace WorkPlanFile {

inline const QString kFileName = QStringLiteral("QLMWorkPlan.dat");
inline const QString kNoRecords = QStringLiteral("No Records");
constexpr int kSlotSize = 228;
constexpr int kDataSize = 115;

// The bytes of the file for these records; no record gives the "No Records" marker slot.
QByteArray encode(const QList<WorkPlanRecord> &records);

struct ReadResult
{
    QList<WorkPlanRecord> records; // up to the marker, or as far as the file could be read
    QString error;                 // empty when the file was read whole
};
// Reads slots in order until the "No Records" marker or the end. Text fields come back with
// surrounding blanks removed. A damaged file gives the records before the damage and the error.
ReadResult decode(const QByteArray &bytes);

// A plan owner's TransEntry as a reader gets it back: cut to its 15 characters.
QString storedTrans(const QString &trans);

// A missing file reads as no records.
ReadResult read(const QString &path);
// Writes the whole file through a temporary file renamed into place. Returns the error, or
// an empty text.
QString write(const QString &path, const QList<WorkPlanRecord> &records);

} // namespace WorkPlanFile
