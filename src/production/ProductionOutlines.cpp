/*
 * Builds the table outlines of the production windows from the settings store and moves them into
 * a QTableWidget. Each builder returns either an Outline with only its problem text set, or
 * headings plus rows. Each row carries its shown texts, a parallel list of numbers, and shown,
 * bold and heading flags. fillOutlineGrid writes the headings into grid row 0 and the rows below
 * them, storing each number under ReportExport::kValueRole. toggleOutline then opens and closes
 * blocks by the "-", "+" and "*" markers that the builders put in the cells, and shownRows reads
 * back whatever is visible.
 */
#include "ProductionOutlines.h"

#include "DoctorRecord.h"
#include "InvoiceLines.h"
#include "PracticeRecord.h"
#include "ProductionCalc.h"
#include "ReportExport.h"
#include "SettingsStore.h"
#include "TransRecord.h"
#include "Values.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace Production {

namespace {

const QString kNoPractices =
    QStringLiteral("There are no Practices setup.\nPlease go to the Practice Information screen, then try again.");
const QString kNoActivePractices =
    QStringLiteral("There are not any Active Practices setup.\nPlease go to the Practice Information screen, then try again.");
const QString kNoTrans = QStringLiteral(
    "There are no Transcriptionists setup.\nPlease go to the Transcriptionist Information screen, then try again.");

// addMoneyRows uses this order by index: 0 is revenue, 1 is pay and 2 is profit.
const QStringList kMoneyLabels = {QStringLiteral("Average Revenue"), QStringLiteral("Hourly Rate"),
                                  QStringLiteral("Profit per Hour")};

// A money cell and the number it shows; an amount that cannot be said shows empty.
QString money(const std::optional<Money> &value) { return value ? formatCurrency(*value) : QString(); }
// An absent amount gives an invalid QVariant, which fillOutlineGrid leaves out of the value role.
QVariant moneyNumber(const std::optional<Money> &value) { return value ? QVariant(shownDollars(*value)) : QVariant(); }

// The numbers of a row whose first `texts` cells are texts.
QList<QVariant> textCells(int texts) { return QList<QVariant>(texts); }

bool isActive(const SettingsStore &store, const QString &section)
{
    // A section with no Active value is read as 1.
    return Values::isChecked(store.get(section, QStringLiteral("Active"), 1));
}

QString displayName(const SettingsStore &store, const QString &practice)
{
    const QString name = store.get(practice, QStringLiteral("DisplayName"));
    // A practice without a DisplayName is shown by its section name.
    return name.isEmpty() ? practice : name;
}

// The practice list's problem, if any: none at all, or none active.
QString practiceProblem(const SettingsStore &store)
{
    // The first check covers every practice name and the second only names(store, true), so each
    // case gets its own message.
    if (PracticeRecord::names(store).isEmpty())
        return kNoPractices;
    if (PracticeRecord::names(store, true).isEmpty())
        return kNoActivePractices;
    return QString();
}

QStringList transList(const SettingsStore &store)
{
    return Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None")));
}

OutlineRow row(const QStringList &cells, bool shown = true, bool bold = false, const QList<QVariant> &numbers = {})
{
    return OutlineRow{cells, shown, bold, false, numbers};
}

// What one hour of a transcriptionist's typing is paid: the hourly rate, or for a typist paid by
// the line the lines of that hour at the line rate. A rate per page says nothing about an hour.
struct HourlyPay
{
    Millionths rate = 0;
    int payType = PayNone;

    // For example, a per-line rate of 0.10 with 150 lines per hour gives 15.00. Every pay type
    // other than per line and per page, including none, owner and salary, takes the rate as it
    // stands as the pay for one hour.
    std::optional<Money> at(int linesPerHour) const
    {
        if (payType == PayPerLine)
            return moneyProduct(rate, millionthsOf(linesPerHour));
        if (payType == PayPerPage)
            return std::nullopt;
        return moneyProduct(rate, millionthsOf(1));
    }
};

// Money rows: revenue, pay and profit per hour for each transcriptionist, from its lines per hour.
void addMoneyRows(Outline &out, const QString &practiceCell, const QString &marker, const QList<Money> &revenue,
                  const QList<HourlyPay> &pay, const QList<int> &linesPerHour, bool shown)
{
    // Each call appends three bold rows in kMoneyLabels order. Each row has an empty first cell,
    // the given practice cell and marker, and the label, followed by one cell per
    // transcriptionist.
    for (int k = 0; k < 3; ++k) {
        QStringList cells{QString(), practiceCell, marker, kMoneyLabels.at(k)};
        QList<QVariant> numbers = textCells(4);
        for (int t = 0; t < revenue.size(); ++t) {
            const std::optional<Money> hourly = pay.at(t).at(linesPerHour.at(t));
            std::optional<Money> value = revenue.at(t);
            if (k == 1)
                value = hourly;
            else if (k == 2)
                value = hourly ? std::optional<Money>(revenue.at(t) - *hourly) : std::nullopt;
            cells.append(money(value));
            numbers.append(moneyNumber(value));
        }
        out.rows.append(row(cells, shown, true, numbers));
    }
}

} // namespace

Outline productionSummary(const SettingsStore &store)
{
    Outline out;
    // Any problem returns before headings are set, so the grid gets no columns.
    out.problem = practiceProblem(store);
    if (!out.problem.isEmpty())
        return out;
    QStringList trans;
    const QStringList all = transList(store);
    if (all.isEmpty()) {
        out.problem = kNoTrans;
        return out;
    }
    // Only transcriptionists that are both active and tracking production get a column; others are
    // left out even when they have totals.
    for (const QString &t : all)
        if (isActive(store, t) && Values::isChecked(store.get(t, QStringLiteral("TrackProduction"))))
            trans.append(t);
    if (trans.isEmpty()) {
        out.problem = QStringLiteral(
            "There are not any Active Trans setup.\nPlease go to the Transcriptionist Information screen, then try again.");
        return out;
    }
    // The first four columns are text, so transcriptionist t sits in column 4 + t, where the
    // numbers lists also continue.
    out.headings = QStringList{QString(), QStringLiteral(" Practice "), QString(), QStringLiteral("Doctor ")} + trans;

    const int n = static_cast<int>(trans.size());
    QList<HourlyPay> pay(n);
    QList<double> allLines(n), allHours(n);
    QList<Millionths> rateSum(n);
    QList<qint64> doctorCount(n);
    for (int t = 0; t < n; ++t) {
        pay[t].rate = parseMillionths(store.get(trans[t], QStringLiteral("PayRate"))).value_or(0);
        pay[t].payType = Values::toInt(store.get(trans[t], QStringLiteral("PayType")));
    }

    // ProductionData takes a non-const reference, hence the cast. It is built without remember, so
    // each number is read from the store.
    const ProductionData data(const_cast<SettingsStore &>(store));
    for (const QString &practice : PracticeRecord::names(store, true)) {
        const QString name = displayName(store, practice);
        // Only a practice billed exactly by "Lines" contributes a billing rate. Other practices
        // count 0, so their revenue shows zero, yet their typed doctors still count toward the
        // grand-total average.
        const Millionths billingRate =
            store.get(practice, QStringLiteral("BillingUnits")) == QLatin1String("Lines")
                ? parseMillionths(store.get(practice, QStringLiteral("BillingRate"))).value_or(0)
                : 0;
        // The practice heading has "-" in column 0 and "*" in column 2, so a doctor-level toggle
        // never treats it as a doctor row.
        OutlineRow heading = row({QStringLiteral("-"), name, QStringLiteral("*"), QString()}, true, true);
        heading.heading = true;
        out.rows.append(heading);

        QList<double> lines(n), hours(n);
        for (const QString &doctor : DoctorRecord::names(store, practice, true)) {
            // Running totals are looked up under the doctor's DoctorInitials when set, and under
            // its name otherwise.
            QString key = store.get(practice, Values::doctorKey(doctor, QStringLiteral("DoctorInitials")));
            if (key.isEmpty())
                key = doctor;
            QStringList cells{QString(), name, QStringLiteral("+"), doctor};
            QList<QVariant> numbers = textCells(4);
            QList<Money> revenue(n);
            QList<int> rates(n);
            for (int t = 0; t < n; ++t) {
                const double l = data.number(trans[t], Values::doctorKey(key, QStringLiteral("RunningTotalLines")));
                const double h = data.number(trans[t], Values::doctorKey(key, QStringLiteral("RunningTotalTime")));
                int rate = 0;
                // Only pairs with recorded time add to the practice and overall totals and to the
                // billing-rate average; a pair without time shows a rate of 0.
                if (h != 0) {
                    rate = rateOf(l, h);
                    lines[t] += l;
                    hours[t] += h;
                    allLines[t] += l;
                    allHours[t] += h;
                    rateSum[t] += billingRate;
                    doctorCount[t] += 1;
                }
                cells.append(QString::number(rate));
                numbers.append(rate);
                rates[t] = rate;
                revenue[t] = moneyProduct(billingRate, millionthsOf(rate));
            }
            out.rows.append(row(cells, true, false, numbers));
            // The doctor row has "+" in column 2, and its money rows have an empty marker and
            // shown false, so they start closed under it.
            addMoneyRows(out, name, QString(), revenue, pay, rates, false);
        }

        // The subtotal row starts its own block through "+" in column 0, and its money rows stay
        // hidden until it is toggled.
        QStringList subtotal{QStringLiteral("+"), QStringLiteral("Practice Subtotals"), QStringLiteral("*"), QString()};
        QList<QVariant> subtotalNumbers = textCells(4);
        QList<Money> revenue(n);
        QList<int> rates(n);
        for (int t = 0; t < n; ++t) {
            // Subtotal rates come from the summed lines and hours, not from averaging the doctor
            // rates.
            rates[t] = rateOf(lines[t], hours[t]);
            subtotal.append(QString::number(rates[t]));
            subtotalNumbers.append(rates[t]);
            revenue[t] = moneyProduct(billingRate, millionthsOf(rates[t]));
        }
        out.rows.append(row(subtotal, true, true, subtotalNumbers));
        addMoneyRows(out, QString(), QStringLiteral("*"), revenue, pay, rates, false);
    }

    OutlineRow total = row({QStringLiteral("-"), QStringLiteral("Grand Total"), QStringLiteral("*"), QString()}, true, true);
    total.heading = true;
    out.rows.append(total);
    QStringList totals{QString(), QStringLiteral("Grand Totals:"), QStringLiteral("*"), QString()};
    QList<QVariant> totalNumbers = textCells(4);
    QList<Money> revenue(n);
    QList<int> rates(n);
    for (int t = 0; t < n; ++t) {
        // Overall rates pool every practice's lines and hours. For example, two typed doctors
        // billed at 0.15 and 0.09 give a rate sum of 0.24, divided by a count of 2. A
        // transcriptionist with no typed doctor has a sum of 0, and the max with 1 keeps the
        // divisor nonzero.
        rates[t] = rateOf(allLines[t], allHours[t]);
        totals.append(QString::number(rates[t]));
        totalNumbers.append(rates[t]);
        // The average billing rate over the doctors typed, times the overall rate.
        revenue[t] = moneyProduct(rateSum[t], millionthsOf(rates[t]), std::max<qint64>(doctorCount[t], 1));
    }
    out.rows.append(row(totals, true, true, totalNumbers));
    // Only the grand-total money rows start visible.
    addMoneyRows(out, QString(), QStringLiteral("*"), revenue, pay, rates, true);
    return out;
}

Outline doctorAverageLines(const SettingsStore &store)
{
    Outline out;
    out.problem = practiceProblem(store);
    if (!out.problem.isEmpty())
        return out;
    // Each doctor row stores a number only in the last column, Avg. Lines.
    out.headings = {QString(), QStringLiteral("Practice"), QStringLiteral("Doctor "), QStringLiteral(" Unit"),
                    QStringLiteral(" Length "), QStringLiteral("Avg. Lines")};
    const ProductionData data(const_cast<SettingsStore &>(store));
    for (const QString &practice : PracticeRecord::names(store, true)) {
        const QString name = displayName(store, practice);
        OutlineRow heading = row({QStringLiteral("-"), name, QString(), QString(), QString(), QString()}, true, true);
        heading.heading = true;
        out.rows.append(heading);
        for (const QString &doctor : DoctorRecord::names(store, practice, true)) {
            QString key = store.get(practice, Values::doctorKey(doctor, QStringLiteral("DoctorInitials")));
            if (key.isEmpty())
                key = doctor;
            // A missing DoctorUnits counts as Sides. The unit picks both the label and the length
            // shown, either 30 Min or 1 Side.
            const bool minutes = store.get(practice, Values::doctorKey(doctor, QStringLiteral("DoctorUnits")),
                                           QStringLiteral("Sides")) == QLatin1String("Minutes");
            const int average = rateOf(data.number(practice, Values::doctorKey(key, QStringLiteral("Lines"))),
                                       data.number(practice, Values::doctorKey(key, QStringLiteral("Time"))));
            // The Doctor column shows the initials key, not the doctor's name.
            out.rows.append(row({QString(), name, key, minutes ? QStringLiteral("Minutes") : QStringLiteral("Sides"),
                                 minutes ? QStringLiteral("30 Min") : QStringLiteral("1 Side"), QString::number(average)},
                                true, false, textCells(5) << average));
        }
    }
    return out;
}

Outline profitability(SettingsStore &store, QStringList *notes)
{
    Outline out;
    const QStringList all = transList(store);
    QStringList trans;
    for (const QString &t : all)
        if (isActive(store, t))
            trans.append(t);
    // The checks run in order: no transcriptionists, none active, then the practice problems. Only
    // the first problem found is reported.
    if (all.isEmpty())
        out.problem = kNoTrans;
    else if (trans.isEmpty())
        out.problem = QStringLiteral("There are not any Active Transcriptionists setup.\n"
                                     "Please go to the Transcriptionist Information screen, then try again.");
    else
        out.problem = practiceProblem(store);
    if (!out.problem.isEmpty())
        return out;
    out.headings = {QStringLiteral("Doctor"), QStringLiteral("Transcriptionist"), QStringLiteral("Profit")};

    // A pair whose doctor's practice bills by the page has no revenue on lines: it is not ranked
    // and says why, after every ranked pair.
    struct Ranked
    {
        QString doctor, trans;
        std::optional<Money> value;
        QString unranked;
    };
    QList<Ranked> ranked;
    // It is not remembering, so every estimate for every pair reads the store afresh.
    const ProductionData data(store);
    for (const QString &practice : PracticeRecord::names(store, true)) {
        const QStringList doctors = DoctorRecord::names(store, practice, true);
        // A practice without active doctors is skipped, and a note is added only when the caller
        // passed a list.
        if (doctors.isEmpty()) {
            if (notes)
                notes->append(QStringLiteral("There are no Doctors Setup/Activated for ") + practice +
                              QStringLiteral("\nPlease go to the Doctor Information screen, then try again."));
            continue;
        }
        for (const QString &doctor : doctors) {
            const bool minutes = store.get(practice, Values::doctorKey(doctor, QStringLiteral("DoctorUnits"))) ==
                                 QLatin1String("Minutes");
            // Each doctor is ranked on a standard dictation of 60 minutes or 2 sides, chosen by
            // its DoctorUnits.
            const QString length = minutes ? QStringLiteral("60") : QStringLiteral("2");
            const QString units = minutes ? QStringLiteral("Minutes") : QStringLiteral("Sides");
            // The billing units come from the first practice whose Doctors list holds the doctor,
            // as found by practiceOf.
            const QString billedBy = otherBillingUnits(data, data.practiceOf(doctor));
            for (const QString &t : trans) {
                if (Values::toInt(store.get(t, QStringLiteral("Flexibility"))) == TransRecord::kFlexOwner)
                    continue;
                const QStringList able =
                    Values::readNameList(store.get(t, QStringLiteral("AbleToType"), QStringLiteral("None")));
                // A doctor listed n times in AbleToType gives n entries; a doctor not listed gives
                // none.
                const auto matches = std::count(able.begin(), able.end(), doctor);
                for (qsizetype m = 0; m < matches; ++m) {
                    // The estimates run for each pair, so CalculateLines may ask the average-lines
                    // question here.
                    const int lines = CalculateLines(data, doctor, length, units);
                    const QString hours = CalculateTime(data, t, doctor, lines);
                    // This check runs after the estimates, and a pair billed by other units gets a
                    // reason in place of a value.
                    if (!billedBy.isEmpty()) {
                        ranked.append({doctor, t, std::nullopt, QStringLiteral("Billed by ") + billedBy});
                        continue;
                    }
                    const Money revenue = parseMoney(CalculateRevenue(data, doctor, lines)).value_or(0);
                    const std::optional<Money> pay = parseMoney(CalculatePayroll(data, t, lines, hours));
                    // Profit is 0 when pay is unknown or zero, and it is never negative. For
                    // example, revenue 20.00 and pay 8.00 give 12.00.
                    const Money profit = !pay || *pay == 0 ? 0 : std::max<Money>(revenue - *pay, 0);
                    // Profit is scaled to 1,000 lines; for example, 12.00 on 200 lines gives
                    // 60.00. The 128-bit product keeps profit times 1000 from overflowing, and
                    // zero lines give 0.
                    const Money value = lines == 0 ? 0 : Invoice::roundedQuotient(static_cast<__int128>(profit) * 1000, lines);
                    ranked.append({doctor, t, value, QString()});
                }
            }
        }
    }
    // Valued pairs come before unranked ones, and the highest value comes first. stable_sort keeps
    // equal values, and all unranked pairs, in the order they were found.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.value.has_value() != b.value.has_value())
            return a.value.has_value();
        return a.value.value_or(0) > b.value.value_or(0);
    });
    for (const Ranked &r : ranked)
        out.rows.append(row({r.doctor, r.trans, r.value ? money(r.value) : r.unranked}, true, false,
                            textCells(2) << moneyNumber(r.value)));
    return out;
}

void fillOutlineGrid(QTableWidget &grid, const Outline &outline)
{
    grid.clear();
    // Row 0 holds the headings as ordinary bold items, so outline row r lands in grid row r + 1.
    grid.setColumnCount(static_cast<int>(outline.headings.size()));
    grid.setRowCount(1 + static_cast<int>(outline.rows.size()));
    auto put = [&grid](int r, int c, const QString &text, bool bold, const QBrush *background,
                       const QVariant &number = {}) {
        auto *item = new QTableWidgetItem(text);
        if (number.isValid())
            item->setData(ReportExport::kValueRole, number);
        // Without the editable flag, cells can be selected but not changed.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        if (background)
            item->setBackground(*background);
        // setItem gives the grid ownership of the item, and the clear() above deleted the earlier
        // items.
        grid.setItem(r, c, item);
    };
    for (int c = 0; c < outline.headings.size(); ++c)
        put(0, c, outline.headings.at(c), true, nullptr);
    const QBrush silver(QColor(0xC0, 0xC0, 0xC0));
    for (int r = 0; r < outline.rows.size(); ++r) {
        const OutlineRow &row = outline.rows.at(r);
        for (int c = 0; c < outline.headings.size(); ++c)
            put(r + 1, c, row.cells.value(c), row.bold, row.heading ? &silver : nullptr, row.numbers.value(c));
        grid.setRowHidden(r + 1, !row.shown);
    }
}

namespace {

QString text(const QTableWidget &grid, int r, int c)
{
    const QTableWidgetItem *item = grid.item(r, c);
    // A cell without an item reads as empty.
    return item ? item->text() : QString();
}

void setText(QTableWidget &grid, int r, int c, const QString &value)
{
    // A cell without an item is left alone.
    if (QTableWidgetItem *item = grid.item(r, c))
        item->setText(value);
}

} // namespace

void toggleOutline(QTableWidget &grid, int row, int markerColumn, int doctorMarker)
{
    // Row 0 is the heading row and is never toggled.
    if (row < 1 || row >= grid.rowCount())
        return;
    int level = row;
    // A click on a row without a marker acts on the nearest marked row above it, stopping at row
    // 1; a money row thus toggles its doctor.
    while (level > 1 && text(grid, level, markerColumn).isEmpty())
        --level;
    const QString marker = text(grid, level, markerColumn);
    if (marker.isEmpty())
        return;
    // "*" and any other marker stay unchanged, but the block below them is still toggled.
    if (marker == QLatin1String("-"))
        setText(grid, level, markerColumn, QStringLiteral("+"));
    else if (marker == QLatin1String("+"))
        setText(grid, level, markerColumn, QStringLiteral("-"));
    if (level + 1 >= grid.rowCount())
        return;
    // The next row's visibility sets the direction: if it is visible the whole block closes, and
    // if it is hidden the block opens.
    const bool hide = !grid.isRowHidden(level + 1);
    // A block ends at the next row with any marker in markerColumn.
    for (int r = level + 1; r < grid.rowCount() && text(grid, r, markerColumn).isEmpty(); ++r) {
        if (hide) {
            grid.setRowHidden(r, true);
            continue;
        }
        grid.setRowHidden(r, false);
        // When doctorMarker is negative or equals markerColumn, every row of the block is simply
        // shown.
        if (doctorMarker >= 0 && markerColumn != doctorMarker) {
            // Opening a practice shows its doctors closed.
            const QString inner = text(grid, r, doctorMarker);
            if (inner.isEmpty())
                grid.setRowHidden(r, true);
            else if (inner != QLatin1String("*"))
                setText(grid, r, doctorMarker, QStringLiteral("+"));
        }
    }
}

QList<QStringList> shownRows(const QTableWidget &grid)
{
    QList<QStringList> out;
    // Row 0, which holds the headings, is left out, as are hidden rows; each kept row gives the
    // text of every column, empty where there is no item.
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.isRowHidden(r))
            continue;
        QStringList cells;
        for (int c = 0; c < grid.columnCount(); ++c)
            cells.append(text(grid, r, c));
        out.append(cells);
    }
    return out;
}

} // namespace Production
