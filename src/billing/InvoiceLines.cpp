/*
 * Turns report rows and a practice's stored terms into what the invoice says, with money as whole
 * cents and rates as millionths, and every rounding done by roundedQuotient so that the same
 * inputs always give the same cents. linesFromReport picks the doctor subtotal rows out of a
 * report, plan lays those lines out on pages with optional group subtotals, and totals sums the
 * plan into the block of the last page. Terms::load gathers the billing window's values and the
 * company block from the settings store.
 */
#include "InvoiceLines.h"

#include "Places.h"
#include "PracticeRecord.h"
#include "SettingsStore.h"
#include "Values.h"

#include <QRegularExpression>

#include <cstdlib>

namespace Invoice {

namespace {

constexpr qint64 kMillion = 1000000;

// Puts a comma before every third digit counted from the right: "1234567" gets one at 4, then at
// 1, giving "1,234,567"; stopping at 0 keeps a comma off the front.
QString groupedDigits(quint64 value)
{
    QString digits = QString::number(value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// CRLF must be replaced before lone CR, or each CRLF would become two line breaks.
QString trimmedLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.trimmed();
}

} // namespace

// Divides magnitudes and restores the sign afterwards, so halves round away from zero: (2n + d) /
// (2d) is n/d plus a half, floored; 250/100 gives 600/200 = 3, and -250/100 gives -3. The
// denominator must not be zero.
qint64 roundedQuotient(__int128 numerator, __int128 denominator)
{
    const bool negative = (numerator < 0) != (denominator < 0);
    __int128 n = numerator < 0 ? -numerator : numerator;
    const __int128 d = denominator < 0 ? -denominator : denominator;
    n = (2 * n + d) / (2 * d);
    return static_cast<qint64>(negative ? -n : n);
}

// The unsigned magnitude lets even the lowest qint64 be negated without overflow; -750 cents gives
// "$7" and ".50", wrapped as "($7.50)".
QString currencyText(Cents amount)
{
    const quint64 magnitude = amount < 0 ? 0 - static_cast<quint64>(amount) : static_cast<quint64>(amount);
    const QString text = QLatin1Char('$') + groupedDigits(magnitude / 100) + QLatin1Char('.') +
                         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return amount < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

// Negative quantities get a minus sign rather than parentheses: -1234 gives "-1,234".
QString quantityText(qint64 quantity)
{
    const QString digits = groupedDigits(quantity < 0 ? 0 - static_cast<quint64>(quantity) : static_cast<quint64>(quantity));
    return quantity < 0 ? QLatin1Char('-') + digits : digits;
}

// Takes an optional sign, then digits either ungrouped or comma-grouped in threes, then an
// optional fraction; "1,234.5" gives 1234 × 1000000 + 500000. A lone sign or "." fails because
// both digit groups are empty, and "12,34" fails the pattern.
std::optional<qint64> parseMillionths(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.(\\d*))?$"));
    const QString t = text.trimmed();
    const auto m = number.match(t);
    if (t.isEmpty() || !m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char(','));
    // Twelve whole digits at most keep whole × 1000000 inside qint64.
    if (whole.size() > 12)
        return std::nullopt;
    QString fraction = m.captured(3);
    // Digits past the sixth decimal round the last one kept.
    const bool roundUp = fraction.size() > 6 && fraction.at(6) >= QLatin1Char('5');
    fraction = fraction.left(6).leftJustified(6, QLatin1Char('0'));
    // Rounding up 999999 simply carries into the whole part: "0.9999995" gives 1000000.
    qint64 value = whole.toLongLong() * kMillion + fraction.toLongLong() + (roundUp ? 1 : 0);
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

// 1500000 becomes 15000 ten-thousandths, decimals "5000" shrink to "50", giving "1.50"; 1234560
// rounds to 12346, giving "1.2346".
QString rateText(qint64 rateMillionths)
{
    // Four decimals, rounded, then trailing zeros dropped down to two.
    const qint64 tenThousandths = roundedQuotient(rateMillionths, 100);
    const quint64 magnitude = tenThousandths < 0 ? 0 - static_cast<quint64>(tenThousandths) : static_cast<quint64>(tenThousandths);
    QString decimals = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (decimals.size() > 2 && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return (tenThousandths < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
           QLatin1Char('.') + decimals;
}

// A 1.50 rate (1500000) times 3 is 4500000 millionths, divided by 10000 gives 450 cents; the
// product is taken in 128 bits so it cannot overflow.
Cents amount(qint64 rateMillionths, qint64 quantity)
{
    // millionths of a dollar × quantity, in cents.
    return roundedQuotient(static_cast<__int128>(rateMillionths) * quantity, 10000);
}

// 10000 cents at 6% (6000000) gives 60000000000 / 100000000 = 600 cents.
Cents tax(Cents subtotal, qint64 percentMillionths)
{
    return roundedQuotient(static_cast<__int128>(subtotal) * percentMillionths, 100 * kMillion);
}

std::optional<qint64> parseTaxPercent(const QString &taxRate)
{
    QString t = taxRate.trimmed();
    // Only one trailing percent sign is dropped; parseMillionths trims any space left before it.
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    return parseMillionths(t);
}

Terms Terms::load(const SettingsStore &store, const QString &practice)
{
    // The billing information window's reading, so a practice without a billing address is
    // invoiced at its own address as that window shows it.
    const BillingInfo b = BillingInfo::load(store, practice);
    Terms t;
    t.practice = practice;
    t.billingAddress = trimmedLines(b.billingAddress);
    t.billingTerms = b.billingTerms;
    t.itemDescription = b.invoiceItemDesc;
    t.billingRate = b.billingRate;
    t.salesTax = b.salesTax;
    // A rate stored for an untaxed practice is kept out of the terms.
    t.taxRate = b.salesTax ? b.taxRate : QString();
    t.itemizedSummary = b.itemizedSummary;
    t.finalSummary = b.finalSummary;
    t.sortDoctorDate = b.sortDoctorDate;
    t.includeBillingUnits = b.includeBillingUnits;
    t.billingUnits = b.billingUnits;
    t.messageCheck = b.messageCheck;
    t.message = b.message;

    const QString &c = Values::kSettings;
    t.companyName = store.get(c, QStringLiteral("CompanyName"));
    t.companyAddress = trimmedLines(store.get(c, QStringLiteral("CompanyAddress"))) + QLatin1Char('\n') +
                       QLatin1Char('(') + store.get(c, QStringLiteral("MainAreaCode")) + QStringLiteral(") ") +
                       store.get(c, QStringLiteral("MainLine"));
    t.invoiceFolder = store.get(c, QStringLiteral("InvoiceFolder"), Places::programFolder());
    // A blank stored folder falls back to the program folder as well.
    if (t.invoiceFolder.trimmed().isEmpty())
        t.invoiceFolder = Places::programFolder();
    return t;
}

QList<Line> linesFromReport(const ReportRows &rows, bool sortDoctorDate)
{
    ReportRows work;
    for (const ReportRow &row : rows)
        work.append(makeReportRow(row.mid(0, ReportColumn::Time)));
    if (sortDoctorDate) {
        // Old subtotal rows are dropped and rebuilt after the re-sort, so the doctor subtotals
        // follow the new order.
        work = withoutSubtotalRows(work);
        sortReportRowsBy(work, {ReportColumn::Doctor, ReportColumn::DateIndex, ReportColumn::Transcriptionist,
                                ReportColumn::FileName, ReportColumn::FileType});
        work = withSubTotals(work);
    }
    QList<Line> lines;
    for (const ReportRow &row : work)
        if (isDoctorSubtotalRow(row))
            lines.append(Line{row.at(ReportColumn::BillingDate), row.at(ReportColumn::Doctor),
                              lineCount(row.at(ReportColumn::FileName))});
    return lines;
}

Plan plan(const QList<Line> &lines, const Terms &terms, qint64 rateMillionths)
{
    Plan out;
    // The first page exists before any line, so an invoice without lines still has one page.
    out.pages.append(QList<Row>());
    int count = 0;
    const QString description = terms.itemDescription.trimmed();
    const QString taxMark = terms.salesTax ? QStringLiteral("T") : QString();

    QString groupKey, groupDate, groupDoctor;
    qint64 groupQuantity = 0;
    Cents groupAmount = 0;
    bool inGroup = false;
    auto subtotalRow = [&] {
        const QStringList cells = terms.sortDoctorDate
            ? QStringList{QStringLiteral("Subtotal"), groupDoctor, quantityText(groupQuantity), description, QString(),
                          currencyText(groupAmount), QString()}
            : QStringList{groupDate, QStringLiteral("Subtotal"), quantityText(groupQuantity), description, QString(),
                          currencyText(groupAmount), QString()};
        return Row{cells, true};
    };
    // Opens a new page when `rows` more would pass kRowsPerPage, but never on a page still empty,
    // so nothing waits forever for room.
    auto room = [&](int rows) {
        if (count + rows > kRowsPerPage && count > 0) {
            out.pages.append(QList<Row>());
            count = 0;
        }
    };

    for (const Line &line : lines) {
        const QString date = line.date.trimmed();
        const QString doctor = line.doctor.trimmed();
        const QString key = terms.sortDoctorDate ? doctor : date;
        // Only a key change after an earlier line starts a group, so the first line gets no
        // subtotal; a key seen again later starts a fresh group.
        const bool newGroup = terms.itemizedSummary && inGroup && key != groupKey;
        // Three rows keep the previous group's subtotal and gap on the same page as the new line:
        // at 32 rows, 35 > 34 moves all three to a new page.
        room(newGroup ? 3 : 1);
        if (newGroup) {
            out.pages.last().append(subtotalRow());
            out.pages.last().append(Row{QStringList(7, QString()), false});
            count += 2;
            groupQuantity = 0;
            groupAmount = 0;
        }
        // Each line is rounded on its own, so lineTotal can differ from the amount of the whole
        // quantity.
        const Cents lineAmount = amount(rateMillionths, line.quantity);
        const QString doctorCell = terms.includeBillingUnits ? doctor + QLatin1Char(' ') + terms.billingUnits : doctor;
        out.pages.last().append(Row{{date, doctorCell, quantityText(line.quantity), description,
                                     rateText(rateMillionths), currencyText(lineAmount), taxMark},
                                    false});
        ++count;
        groupQuantity += line.quantity;
        groupAmount += lineAmount;
        groupKey = key;
        groupDate = date;
        groupDoctor = doctor;
        inGroup = true;
        out.quantity += line.quantity;
        out.lineTotal += lineAmount;
    }
    // The last subtotal needs no gap row below it, hence room for one.
    if (terms.itemizedSummary && inGroup) {
        room(1);
        out.pages.last().append(subtotalRow());
    }
    return out;
}

Totals totals(const Plan &plan, const Terms &terms, qint64 rateMillionths)
{
    Totals t;
    // With the final summary the subtotal is recomputed from the total quantity: three lines of 1
    // at 5000 millionths round to 1 cent each (3 cents), while quantity 3 gives 15000 / 10000,
    // rounded to 2 cents.
    if (terms.finalSummary) {
        t.subtotal = amount(rateMillionths, plan.quantity);
        t.subtotalLabel = QStringLiteral("Subtotal");
        t.subtotalQuantity = quantityText(plan.quantity);
        t.subtotalAmount = currencyText(t.subtotal);
    } else {
        // Without it the labels stay empty, so filling them clears their placeholders.
        t.subtotal = plan.lineTotal;
    }
    if (terms.salesTax) {
        // A rate that does not parse counts as 0%.
        t.tax = tax(t.subtotal, parseTaxPercent(terms.taxRate).value_or(0));
        t.salesTaxLabel = QStringLiteral("Sales Tax");
        t.taxRate = terms.taxRate;
        t.taxAmount = currencyText(t.tax);
    }
    t.total = currencyText(t.subtotal + t.tax);
    return t;
}

} // namespace Invoice
