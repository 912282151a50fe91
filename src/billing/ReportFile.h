#pragma once

#include "ReportRows.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The report file (*.rpt): fixed records in 224-byte slots, each with 120 data bytes, numbers
// little-endian, texts in Windows-1252 padded with blanks. Optional header records
// ("Practice", "Start Date", "End Date") come first, then one record per data row.
namespace ReportFile {

constexpr int kSlotSize = 224;
constexpr int kDataSize = 120;

inline const QString kFilter = QStringLiteral("Billing/Production Report (*.rpt)");
inline const QString kHeaderPractice = QStringLiteral("Practice");
inline const QString kHeaderStartDate = QStringLiteral("Start Date");
inline const QString kHeaderEndDate = QStringLiteral("End Date");

// Field offsets and widths within a record's data bytes.
struct Field
{
    int offset;
    int size;
};
inline constexpr Field kDate{0, 8};
inline constexpr Field kDoctor{8, 3};
inline constexpr Field kTrans{11, 15};
inline constexpr Field kFileName{26, 50};
inline constexpr Field kFileType{76, 10};
inline constexpr Field kTotalLines{86, 2};
inline constexpr Field kTransLines{88, 2};
inline constexpr Field kDateIndex{90, 4};
inline constexpr Field kTime{94, 6};
inline constexpr Field kLinesPerHour{100, 5};
inline constexpr Field kLength{105, 8};
inline constexpr Field kUnits{113, 7};

// Dates as days since 30 December 1899.
double toSerialDate(const QDate &date);
QDate fromSerialDate(double days);

// The three pieces of a report description ("Smith Practice  -  6/1/2003-6/30/2003"):
// practice, first date, last date, each trimmed. A practice name may itself hold a "-".
QStringList descriptionPieces(const QString &description);
QString makeDescription(const QString &practice, const QString &startDate, const QString &endDate);

struct Contents
{
    bool hasHeader = false;
    int headerRecords = 0; // the data rows begin at record headerRecords + 1
    QString practice;
    QString startDate;
    QString endDate;
    QString description; // as the window shows it, built from the headers
    ReportRows rows;     // data rows in file order, twelve texts each
};

// The first data record holding a count no billing makes (Total Lines or Trans.'s Lines below
// zero), named by its record number and file name; empty when every count can be.
QString impossibleCount(const Contents &contents);

class Reader
{
public:
    bool read(const QString &fileName);
    bool readBytes(const QByteArray &bytes);
    const Contents &contents() const { return m_contents; }
    QString errorString() const { return m_error; }
    // Set when the file was read but ends in part of a record (fewer than its data bytes): the
    // whole records before it are in contents(), and this says what was left out.
    QString warning() const { return m_warning; }

private:
    Contents m_contents;
    QString m_error;
    QString m_warning;
};

class Writer
{
public:
    // Writes the data rows (subtotal rows are left out) with headers when the description is
    // not empty. The file is replaced whole or not at all.
    bool write(const QString &fileName, const QString &description, const ReportRows &rows);
    // The bytes of the file; empty with an error when a value does not fit.
    QByteArray encode(const QString &description, const ReportRows &rows);
    QString errorString() const { return m_error; }
    // The kind of failure as the error messages number it: 6 a value too large for its
    // field, 13 a text that is not a date or number, 75 the file could not be written.
    int errorNumber() const { return m_errorNumber; }

private:
    QString m_error;
    int m_errorNumber = 0;
};

} // namespace ReportFile
