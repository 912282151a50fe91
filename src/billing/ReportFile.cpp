/*
 * Reads and writes report files and converts between their fixed binary records and the grid's
 * text rows. Reader::readBytes walks the bytes one slot at a time, takes header records only
 * before the first data row, and fails the whole read on a bad date. Writer::encode builds the
 * file in memory and returns nothing on the first value that does not fit. Writer::write then
 * replaces the file in one step. Serial-date and description helpers are shared by both
 * directions.
 */
#include "ReportFile.h"

#include "CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace ReportFile {

namespace {

const QDate kEpoch(1899, 12, 30);
// 1/1/100 to 12/31/9999: the range a serial date can name.
constexpr double kFirstSerial = -657434.0;
// readBytes refuses serial >= kLastSerial, so this end is exclusive, while fractions below it
// (such as 2958465.5) pass and are truncated.
constexpr double kLastSerial = 2958466.0;

void putText(char *record, Field field, const QString &text)
{
    // Converted to Windows-1252 and then cut to the field's width in bytes: "SMITH" in the 3-byte
    // Doctor field is stored as "SMI". No terminating zero is written.
    const QByteArray bytes = CodePage::toWindows1252(text).left(field.size);
    // Blanking the whole field first gives the blank padding that shorter texts need.
    std::memset(record + field.offset, ' ', field.size);
    std::memcpy(record + field.offset, bytes.constData(), bytes.size());
}

QString getText(const char *record, Field field)
{
    QString text = CodePage::fromWindows1252(QByteArray(record + field.offset, field.size));
    // Zero bytes read as blanks, so fields that were never written read as blank texts.
    text.replace(QChar(0), QChar(' '));
    return text;
}

QString trimmedText(const char *record, Field field) { return getText(record, field).trimmed(); }

// Indexed by ReportColumn value in fail and impossibleCount, so this order must follow those
// columns' order for the first eight of them.
const char *const kColumnNames[] = {"Billing Date", "Doctor", "Transcriptionist", "File Name", "File Type",
                                    "Total Lines", "Trans.'s Lines", "Date Index"};

} // namespace

// An invalid date becomes 0, which readBytes reads back as an empty Billing Date. For example,
// 6/5/2003 is 37777.
double toSerialDate(const QDate &date) { return date.isValid() ? static_cast<double>(kEpoch.daysTo(date)) : 0.0; }

// std::trunc drops any time-of-day fraction toward zero, so -1.5 gives 12/29/1899 rather than
// 12/28.
QDate fromSerialDate(double days) { return kEpoch.addDays(static_cast<qint64>(std::trunc(days))); }

QStringList descriptionPieces(const QString &description)
{
    // Example: "A-B Clinic  -  6/1/2003-6/30/2003" splits into four pieces, and the first two are
    // joined back into "A-B Clinic". A description without a "-", such as "Smith", is padded to
    // "Smith", "", "".
    QStringList pieces = description.split(QLatin1Char('-'));
    // The dates never hold "-"; whatever is left over belongs to the practice name.
    while (pieces.size() > 3)
        pieces[0] += QLatin1Char('-') + pieces.takeAt(1);
    while (pieces.size() < 3)
        pieces.append(QString());
    for (QString &piece : pieces)
        piece = piece.trimmed();
    return pieces;
}

QString makeDescription(const QString &practice, const QString &startDate, const QString &endDate)
{
    // The same form that readBytes builds from the headers, and that descriptionPieces takes
    // apart.
    return practice + QStringLiteral("  -  ") + startDate + QLatin1Char('-') + endDate;
}

QString impossibleCount(const Contents &contents)
{
    // Record numbers count the header records, so with three headers the first data row is record
    // 4. toInt gives 0 for a non-number, so only a count that reads below zero is reported.
    for (qsizetype i = 0; i < contents.rows.size(); ++i) {
        const ReportRow &row = contents.rows.at(i);
        for (const int column : {ReportColumn::TotalLines, ReportColumn::TransLines}) {
            if (row.at(column).toInt() < 0)
                return QStringLiteral("record %1 (%2) has %3 %4; a count cannot be below zero")
                    .arg(contents.headerRecords + i + 1)
                    .arg(row.at(ReportColumn::FileName), row.at(column), QLatin1String(kColumnNames[column]));
        }
    }
    return {};
}

bool Reader::read(const QString &fileName)
{
    QFile file(fileName);
    // readBytes clears its own state, but it is not reached here, so contents are cleared
    // explicitly on an open failure.
    if (!file.open(QIODevice::ReadOnly)) {
        m_contents = {};
        m_error = QStringLiteral("The report file %1 cannot be opened: %2").arg(fileName, file.errorString());
        return false;
    }
    if (!readBytes(file.readAll())) {
        m_error = QStringLiteral("%1 is not a report file: %2").arg(QFileInfo(fileName).fileName(), m_error);
        return false;
    }
    // The warning is prefixed with the bare file name, e.g. "june.rpt ends in a record cut short".
    if (!m_warning.isEmpty())
        m_warning = QStringLiteral("%1 %2").arg(QFileInfo(fileName).fileName(), m_warning);
    return true;
}

bool Reader::readBytes(const QByteArray &bytes)
{
    // Contents are only assigned once the loop ends, so any failure leaves them empty.
    m_contents = {};
    m_error.clear();
    m_warning.clear();

    Contents c;
    // The loop steps a whole slot but needs only the data bytes. 344 bytes (224 + 120) give two
    // records, while 324 bytes give one record and a warning.
    for (qsizetype at = 0; at + kDataSize <= bytes.size(); at += kSlotSize) {
        const char *record = bytes.constData() + at;
        const int number = static_cast<int>(at / kSlotSize) + 1;

        // Header records are recognized only until the first data row; a "Practice" record after
        // data is read as data. A Practice record resets the description, so it must come before
        // the date headers for them to show. Repeated headers are each counted.
        if (c.rows.isEmpty()) {
            const QString name = trimmedText(record, kTrans);
            const QString value = trimmedText(record, kFileName);
            if (name == kHeaderPractice || name == kHeaderStartDate || name == kHeaderEndDate)
                ++c.headerRecords;
            if (name == kHeaderPractice) {
                c.hasHeader = true;
                c.practice = value;
                c.description = value + QStringLiteral("  -  ");
                continue;
            }
            if (name == kHeaderStartDate) {
                c.hasHeader = true;
                c.startDate = value;
                c.description += value + QLatin1Char('-');
                continue;
            }
            if (name == kHeaderEndDate) {
                c.hasHeader = true;
                c.endDate = value;
                c.description += value;
                continue;
            }
        }

        // The first 8 bytes are read as a little-endian double. NaN, an infinity or an
        // out-of-range value fails the whole file rather than skipping the record.
        const double serial = qFromLittleEndian<double>(record + kDate.offset);
        if (!std::isfinite(serial) || serial < kFirstSerial || serial >= kLastSerial) {
            m_error = QStringLiteral("record %1 holds no valid date.").arg(number);
            return false;
        }
        ReportRow row = makeReportRow();
        // A date of 0 is what an empty Billing Date was written as.
        row[ReportColumn::BillingDate] = serial == 0.0 ? QString() : reportDateText(fromSerialDate(serial));
        // The Doctor text is kept untrimmed, so its blank padding stays in the cell.
        row[ReportColumn::Doctor] = getText(record, kDoctor);
        row[ReportColumn::Transcriptionist] = trimmedText(record, kTrans);
        row[ReportColumn::FileName] = trimmedText(record, kFileName);
        row[ReportColumn::FileType] = trimmedText(record, kFileType);
        // Counts are signed 16-bit, so stored bytes can give negative numbers; impossibleCount
        // reports those.
        row[ReportColumn::TotalLines] = QString::number(qFromLittleEndian<qint16>(record + kTotalLines.offset));
        row[ReportColumn::TransLines] = QString::number(qFromLittleEndian<qint16>(record + kTransLines.offset));
        row[ReportColumn::DateIndex] = QString::number(qFromLittleEndian<qint32>(record + kDateIndex.offset));
        row[ReportColumn::Time] = trimmedText(record, kTime);
        row[ReportColumn::LinesPerHour] = trimmedText(record, kLinesPerHour);
        row[ReportColumn::Length] = trimmedText(record, kLength);
        row[ReportColumn::Units] = trimmedText(record, kUnits);
        c.rows.append(row);
    }
    // Records are read while their data bytes remain; a shorter tail is left out and reported.
    if (const qsizetype rest = bytes.size() % kSlotSize; rest != 0 && rest < kDataSize)
        m_warning = QStringLiteral("ends in a record cut short (%1 of %2 bytes); the %3 whole records before it were read.")
                        .arg(rest)
                        .arg(kDataSize)
                        .arg(bytes.size() / kSlotSize);
    m_contents = c;
    return true;
}

QByteArray Writer::encode(const QString &description, const ReportRows &rows)
{
    // Resetting here lets write() test m_error alone after calling encode.
    m_error.clear();
    m_errorNumber = 0;
    QByteArray bytes;

    auto newRecord = [&bytes]() {
        // Each slot starts zero-filled, and putText blanks only its own fields, so the bytes past
        // the data part and the unwritten fields stay zero.
        bytes.append(QByteArray(kSlotSize, '\0'));
        return bytes.data() + bytes.size() - kSlotSize;
    };

    // Without a description no header records are written, and reading the file back gives
    // hasHeader false.
    if (!description.isEmpty()) {
        const QStringList pieces = descriptionPieces(description);
        const QString names[] = {kHeaderPractice, kHeaderStartDate, kHeaderEndDate};
        for (int i = 0; i < 3; ++i) {
            char *record = newRecord();
            putText(record, kTrans, names[i]);
            putText(record, kFileName, pieces.at(i));
        }
    }

    for (qsizetype i = 0; i < rows.size(); ++i) {
        // makeReportRow pads or cuts the row to ReportColumn::Count cells, so every at() below is
        // in range.
        const ReportRow row = makeReportRow(rows.at(i));
        if (isSubtotalRow(row))
            continue;
        // i counts the skipped subtotal rows too, so the message names the row's 1-based place in
        // the rows as given.
        const qsizetype gridRow = i + 1;
        auto fail = [&](int column, const QString &why, int number = 13) {
            m_errorNumber = number;
            m_error = QStringLiteral("Row %1 cannot be saved: the %2 \"%3\" %4")
                          .arg(gridRow)
                          .arg(QLatin1String(kColumnNames[column]), row.at(column), why);
            return QByteArray();
        };

        // An empty Billing Date is written as serial 0.
        double serial = 0.0;
        if (!row.at(ReportColumn::BillingDate).trimmed().isEmpty()) {
            const QDate date = parseReportDate(row.at(ReportColumn::BillingDate));
            if (!date.isValid())
                return fail(ReportColumn::BillingDate, QStringLiteral("is not a date."));
            serial = toSerialDate(date);
        }

        qint16 lines[2] = {0, 0};
        const int lineColumns[2] = {ReportColumn::TotalLines, ReportColumn::TransLines};
        for (int k = 0; k < 2; ++k) {
            const QString text = row.at(lineColumns[k]).trimmed();
            // An empty count is written as 0.
            if (text.isEmpty())
                continue;
            bool ok = false;
            const double value = text.toDouble(&ok);
            if (!ok || !std::isfinite(value))
                return fail(lineColumns[k], QStringLiteral("is not a number."));
            const double rounded = std::round(value);
            if (rounded > std::numeric_limits<qint16>::max() || rounded < std::numeric_limits<qint16>::min())
                return fail(lineColumns[k], QStringLiteral("is too large for a report file (at most 32767)."), 6);
            lines[k] = static_cast<qint16>(rounded);
        }

        qint32 dateIndex = 0;
        if (const QString text = row.at(ReportColumn::DateIndex).trimmed(); !text.isEmpty()) {
            bool ok = false;
            const qint64 value = text.toLongLong(&ok);
            bool isNumber = ok;
            const double approx = ok ? double(value) : text.toDouble(&isNumber);
            // A whole number, or one so large it is no use asking whether it is whole.
            const bool tooLarge = isNumber && std::isfinite(approx)
                && (approx > std::numeric_limits<qint32>::max() || approx < std::numeric_limits<qint32>::min());
            if (tooLarge)
                return fail(ReportColumn::DateIndex,
                            QStringLiteral("is too large for a report file (at most 2147483647)."), 6);
            if (!ok)
                return fail(ReportColumn::DateIndex, QStringLiteral("is not a whole number."));
            dateIndex = static_cast<qint32>(value);
        }

        char *record = newRecord();
        // Numbers are stored little-endian at their field offsets, and texts are stored
        // blank-padded.
        qToLittleEndian<double>(serial, record + kDate.offset);
        putText(record, kDoctor, row.at(ReportColumn::Doctor));
        putText(record, kTrans, row.at(ReportColumn::Transcriptionist));
        putText(record, kFileName, row.at(ReportColumn::FileName));
        putText(record, kFileType, row.at(ReportColumn::FileType));
        qToLittleEndian<qint16>(lines[0], record + kTotalLines.offset);
        qToLittleEndian<qint16>(lines[1], record + kTransLines.offset);
        qToLittleEndian<qint32>(dateIndex, record + kDateIndex.offset);
        putText(record, kTime, row.at(ReportColumn::Time));
        putText(record, kLinesPerHour, row.at(ReportColumn::LinesPerHour));
        putText(record, kLength, row.at(ReportColumn::Length));
        putText(record, kUnits, row.at(ReportColumn::Units));
    }
    return bytes;
}

bool Writer::write(const QString &fileName, const QString &description, const ReportRows &rows)
{
    const QByteArray bytes = encode(description, rows);
    // An encoding failure returns before the file is opened, so the existing file is untouched.
    if (!m_error.isEmpty())
        return false;
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit(); any failed
    // step leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_errorNumber = 75;
        m_error = QStringLiteral("The report file %1 cannot be written: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

} // namespace ReportFile
