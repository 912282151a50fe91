/*
 * Reads billing history into a fixed grid layout, sorts it, wraps it in subtotal and heading rows,
 * and turns the result into initial visibility and printed lines. Every function finds its columns
 * through headings(fields). kindOf recognises rows by the marker columns that outline writes.
 * outline groups consecutive equal values, so it expects rows in sort's order. valueColumn fixes
 * the summed column at 7 or 6, the position of the last field in the default field lists.
 */
#include "HistoricReport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace HistoricReport {

namespace {

const QString kSubtotal = QStringLiteral("Subtotal");
const QString kBillingDate = QStringLiteral("Billing Date");
const QString kDateIndex = QStringLiteral("Date Index");

QString mdyy(const QDate &d)
{
    // Month and day have no leading zero. The year is its last two digits, zero-padded.
    return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

QString fieldOf(const QString &heading)
{
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("Transcriptionist"), QStringLiteral("fldTrans")},
        {QStringLiteral("Practice"), QStringLiteral("fldPractice")},
        {QStringLiteral("Doctor"), QStringLiteral("fldDoctor")},
        {kBillingDate, QStringLiteral("fldBillingDate")},
        {QStringLiteral("Trans Lines"), QStringLiteral("fldTransLines")},
        {QStringLiteral("Total Lines"), QStringLiteral("fldTotalLines")},
        {kDateIndex, QStringLiteral("fldDateIndex")},
    };
    for (const auto &[h, f] : names)
        if (h == heading)
            return f;
    // A heading not in the table maps to an empty field name.
    return QString();
}

// The three marker columns of the layout. read fills them with " " so that fresh rows count as
// group members.
bool isMarker(int column) { return column == 0 || column == 2 || column == 4; }

Row emptyRow(int columns) { return Row(columns); }

} // namespace

QStringList defaultFields(Type type)
{
    if (type == Type::Trans)
        return {QStringLiteral("Transcriptionist"), QStringLiteral("Practice"), QStringLiteral("Doctor"), kBillingDate,
                QStringLiteral("Trans Lines")};
    return {QStringLiteral("Practice"), QStringLiteral("Doctor"), kBillingDate, QStringLiteral("Total Lines")};
}

QStringList headings(const QStringList &fields)
{
    // With the transcriptionist defaults this gives "", Transcriptionist, "", Practice, "",
    // Doctor, Billing Date, Trans Lines, Date Index: nine columns with Trans Lines at 7. The
    // doctor defaults give eight columns with Total Lines at 6.
    QStringList h = {QString(), fields.value(0), QString(), fields.value(1), QString(), fields.value(2)};
    h += fields.mid(3);
    h << kDateIndex;
    return h;
}

int valueColumn(Type type) { return type == Type::Trans ? 7 : 6; }

QList<Row> read(QSqlDatabase db, Type type, const QStringList &fields, const QStringList &trans,
                const QStringList &doctors, const QDate &start, const QDate &end, QString *error)
{
    const QStringList h = headings(fields);
    QList<Row> rows;
    QSqlQuery q(db);
    // Dates compare through the date index (yyyymmdd), whatever form the billing date text has.
    const bool prepared = type == Type::Trans
        ? q.prepare(QStringLiteral("SELECT * FROM tblQLMTrans WHERE fldTrans = ? AND fldDoctor = ? "
                                   "AND fldDateIndex >= ? AND fldDateIndex <= ? ORDER BY ID"))
        : q.prepare(QStringLiteral("SELECT * FROM tblQLMDoctor WHERE fldDoctor = ? "
                                   "AND fldDateIndex >= ? AND fldDateIndex <= ? ORDER BY ID"));
    if (!prepared) {
        if (error)
            *error = q.lastError().text();
        return rows;
    }
    auto run = [&](const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        // The two date bounds take the places right after the names, so their positions follow the
        // number of names bound.
        q.bindValue(int(values.size()), start.toString(QStringLiteral("yyyyMMdd")));
        q.bindValue(int(values.size()) + 1, end.toString(QStringLiteral("yyyyMMdd")));
        // A failed run records its error and returns, but later runs still execute and keep their
        // rows. The error string holds the last failure.
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return;
        }
        while (q.next()) {
            Row row = emptyRow(int(h.size()));
            for (int c = 0; c < h.size(); ++c)
                row[c] = isMarker(c) ? QStringLiteral(" ") : q.value(fieldOf(h[c])).toString();
            rows << row;
        }
    };
    if (type == Type::Trans) {
        // One query runs per transcriptionist and doctor pair. The transcriptionist name is cut to
        // 30 characters to match what the history stores.
        for (const QString &t : trans)
            for (const QString &d : doctors)
                run({t.left(30), d});
    } else {
        for (const QString &d : doctors)
            run({d});
    }
    return rows;
}

void sort(QList<Row> &rows, const QStringList &fields)
{
    const QStringList h = headings(fields);
    const int dateColumn = int(h.indexOf(kBillingDate));
    const int indexColumn = int(h.size()) - 1;
    // The key is every column before the date index, with the date index inserted just ahead of
    // the billing date text, so dates order as yyyymmdd rather than as written. Without a Billing
    // Date field nothing is inserted.
    auto key = [&](const Row &r) {
        QStringList k;
        for (int c = 0; c < indexColumn; ++c) {
            if (c == dateColumn)
                k << r.value(indexColumn);
            k << r.value(c);
        }
        return k;
    };
    // stable_sort keeps rows with equal keys in read order: list order, then ID.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        const QStringList ka = key(a), kb = key(b);
        for (int i = 0; i < ka.size(); ++i) {
            const int c = QString::compare(ka[i], kb[i], Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

// Markers are tested from level 1 down. A "*" in column 2 is a level-1 heading when column 0 holds
// "-" or "+", else a level-2 subtotal. A "*" in column 4 is a level-3 subtotal only when column 2
// is " ".
Kind kindOf(const Row &row)
{
    if (row.value(0) == QLatin1String("*"))
        return Kind::Subtotal1;
    if (row.value(2) == QLatin1String("*"))
        return row.value(0) == QLatin1String("-") || row.value(0) == QLatin1String("+") ? Kind::Heading1 : Kind::Subtotal2;
    if (row.value(4) == QLatin1String("*"))
        return row.value(2) == QLatin1String(" ") ? Kind::Subtotal3 : Kind::Heading2;
    if (row.value(6) == QLatin1String("*"))
        return Kind::Heading3;
    return Kind::Data;
}

QList<Row> outline(const QList<Row> &sorted, const QStringList &fields, Type type)
{
    // Fewer than two rows come back unchanged, without subtotals or headings.
    if (sorted.size() < 2)
        return sorted;
    const int columns = int(headings(fields).size());
    const int value = valueColumn(type);
    // sums[0..2] hold levels 1 to 3. Every row adds to all three, and a group change resets only
    // the levels it closes.
    qint64 sums[3] = {0, 0, 0};
    QList<Row> out;
    auto subtotal = [&](int level, const Row &last) {
        Row r = emptyRow(columns);
        if (level == 3)
            r = Row({QStringLiteral(" "), last[1], QStringLiteral(" "), last[3], QStringLiteral("*"), kSubtotal});
        else if (level == 2)
            r = Row({QStringLiteral(" "), last[1], QStringLiteral("*"), kSubtotal});
        else
            r = Row({QStringLiteral("*"), kSubtotal});
        while (r.size() < columns)
            r << QString();
        // The subtotal row carries the group names above its level and "*" in its own marker
        // column, padded to full width before its sum is placed.
        r[value] = QString::number(sums[level - 1]);
        out << r;
    };
    for (int i = 0; i < sorted.size(); ++i) {
        const Row &row = sorted[i];
        if (i > 0) {
            const Row &prev = sorted[i - 1];
            // A change at a higher level closes every lower group too, innermost subtotal first.
            if (row[1] != prev[1]) {
                subtotal(3, prev), subtotal(2, prev), subtotal(1, prev);
                sums[0] = sums[1] = sums[2] = 0;
            } else if (row[3] != prev[3]) {
                subtotal(3, prev), subtotal(2, prev);
                sums[1] = sums[2] = 0;
            } else if (row[5] != prev[5]) {
                subtotal(3, prev);
                sums[2] = 0;
            }
        }
        // A value that is not a number adds 0.
        const qint64 v = row.value(value).trimmed().toLongLong();
        for (qint64 &s : sums)
            s += v;
        out << row;
    }
    // With two rows in the same three groups valued 10 and 5, the output is both rows followed by
    // level-3, level-2 and level-1 subtotals of 15 each.
    subtotal(3, sorted.last()), subtotal(2, sorted.last()), subtotal(1, sorted.last());

    // Headings, one level after the other, each before the first row of its group.
    const Row heading = headings(fields);
    for (int level = 1; level <= 3; ++level) {
        // Levels 1, 2 and 3 look at grid columns 1, 3 and 5.
        const int column = level * 2 - 1;
        for (int r = 0; r < out.size(); ++r) {
            const QString above = r == 0 ? heading[column] : out[r - 1][column];
            const QString here = out[r][column];
            // A heading goes where the value differs from the row above, and the first row
            // compares with the heading row. Empty cells are skipped so that a level-1 heading
            // inserted earlier, whose column 3 is empty, gets no level-2 heading, while the data
            // row below it does.
            if (here == above || here == kSubtotal || (level > 1 && here.isEmpty()))
                continue;
            Row h = emptyRow(columns);
            // The heading copies the higher-level names, sets their markers to " ", and puts "-"
            // before and "*" after its own value, the pattern kindOf recognises.
            for (int c = 0; c < column; ++c)
                h[c] = out[r][c];
            for (int m = 0; m < column - 1; m += 2)
                h[m] = QStringLiteral(" ");
            h[column - 1] = QStringLiteral("-");
            h[column] = here;
            h[column + 1] = QStringLiteral("*");
            out.insert(r, h);
            // Steps past the inserted heading so the current row is not tested again.
            ++r;
        }
    }
    return out;
}

QList<bool> initialView(QList<Row> &rows)
{
    QList<bool> shown;
    for (Row &r : rows) {
        const Kind k = kindOf(r);
        // Since "+" is not " ", kindOf still sees these rows as level-2 headings.
        if (k == Kind::Heading2)
            r[2] = QStringLiteral("+");
        // Data rows, level-3 headings and level-3 subtotals start hidden.
        shown << (k == Kind::Heading1 || k == Kind::Subtotal1 || k == Kind::Subtotal2 || k == Kind::Heading2);
    }
    return shown;
}

QList<PrintLine> pageLead(const Row &row)
{
    auto cell = [&](int c) { return TableCell{row.value(c) == QLatin1String("*") ? QString() : row.value(c), true}; };
    // The group names, with "*" cleared, make one bold line, followed by an empty line flagged
    // false.
    return {PrintLine{{cell(1), cell(3), cell(5), TableCell{}, TableCell{}}}, PrintLine{TableLine(5), false}};
}

QList<PrintLine> printLines(const QList<Row> &rows, const QList<bool> &shown, const QStringList &fields, Type type,
                            QList<int> *rowOfLine)
{
    const Row heading = headings(fields);
    QList<PrintLine> out;
    auto blankStar = [](const QString &s) { return s == QLatin1String("*") ? QString() : s; };
    for (int r = 0; r < rows.size(); ++r) {
        // Rows beyond the end of shown are printed.
        if (!shown.value(r, true))
            continue;
        const Row &row = rows[r];
        // Values are compared with the row directly above in rows, whether that row is shown or
        // not.
        const Row &prev = r == 0 ? heading : rows[r - 1];
        const bool subtotal = row.value(1) == kSubtotal || row.value(3) == kSubtotal || row.value(5) == kSubtotal;
        TableLine line(5);
        // Level-1 names print bold. Levels 2 and 3 are bold only for "Subtotal".
        if (r == 0 || row.value(1) != prev.value(1))
            line[0] = {blankStar(row.value(1)), true};
        for (int i : {1, 2}) {
            const int c = i * 2 + 1;
            if (row.value(c) != prev.value(c))
                line[i] = {blankStar(row.value(c)), row.value(c) == kSubtotal};
        }
        // With the default fields, column 6 is the billing date (transcriptionist report) or total
        // lines (doctor report). The fifth cell, column 7, is filled only for the transcriptionist
        // report. Both cells are bold on subtotal rows.
        line[3] = {blankStar(row.value(6)), subtotal};
        if (type == Type::Trans)
            line[4] = {blankStar(row.value(7)), subtotal};
        out << PrintLine{line};
        if (rowOfLine)
            *rowOfLine << r;
        // Each subtotal is followed by an empty line, and rowOfLine records the same row for it,
        // keeping one entry per printed line.
        if (subtotal) {
            out << PrintLine{TableLine(5), false};
            if (rowOfLine)
                *rowOfLine << r;
        }
    }
    return out;
}

TemplateReport report(const QStringList &fields, Type type, const QDate &start, const QDate &end)
{
    const Row h = headings(fields);
    TemplateReport r;
    r.name = QStringLiteral("Historic Report");
    r.templateFile = QStringLiteral("QLM Historic Report.doc");
    r.workingName = QStringLiteral("QLM - Temp Historic Report");
    r.placeholders = {{QStringLiteral("<Date>"), TemplatePrinter::todayText()},
                      {QStringLiteral("<StartDate>"), mdyy(start)},
                      {QStringLiteral("<EndDate>"), mdyy(end)},
                      {QStringLiteral("<Field1>"), h.value(1)},
                      {QStringLiteral("<Field2>"), h.value(3)},
                      {QStringLiteral("<Field3>"), h.value(5)},
                      {QStringLiteral("<Field4>"), h.value(6)},
                      {QStringLiteral("<Field5>"), type == Type::Trans ? h.value(7) : QString()}};
    r.newPageAt = 38;
    r.countAfterBreak = 2;
    return r;
}

} // namespace HistoricReport
