/*
 * Gathers the numbers for an at-a-glance office view and shapes them into chart data and short
 * sentences. Billed rows from readBilled and terms from practiceTerms feed weeks, which buckets
 * quantity and revenue per practice per Monday-started week. quantityChart, revenueChart and
 * comparisons all read that Weeks value. waitingWork estimates work-plan files from production
 * rates for waitingChart, and typistSpeedChart reads each active transcriptionist's running
 * totals. Practices are matched to the history by their first 30 characters.
 */
#include "OfficeGlance.h"

#include "DoctorRecord.h"
#include "InvoiceLines.h"
#include "NumberForms.h"
#include "PracticeRecord.h"
#include "ProductionCalc.h"
#include "SettingsStore.h"
#include "Values.h"
#include "WorkModel.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace OfficeGlance {

namespace {

// The practice name as the history keeps it.
QString historyName(const QString &practice) { return practice.left(30); }

QString unitOf(bool pages, qint64 quantity)
{
    if (quantity == 1)
        return pages ? QStringLiteral("page") : QStringLiteral("line");
    return pages ? QStringLiteral("pages") : QStringLiteral("lines");
}

Charts::ChartData weekChart(const Weeks &w)
{
    Charts::ChartData data;
    data.kind = Charts::Kind::StackedBars;
    data.categoryTitle = QStringLiteral("Week of");
    // Week labels are written against the year of the newest week. An empty week list passes 0.
    const int thisYear = w.mondays.isEmpty() ? 0 : w.mondays.last().year();
    for (const QDate &monday : w.mondays) {
        data.categories << Charts::weekLabel(monday, thisYear);
        data.categoryDates << monday;
    }
    return data;
}

} // namespace

QList<Billed> readBilled(QSqlDatabase db, const QDate &from, const QDate &to, QString *error)
{
    QList<Billed> out;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT fldPractice, fldTotalLines, fldDateIndex FROM tblQLMDoctor "
                                  "WHERE fldDateIndex >= ? AND fldDateIndex <= ? ORDER BY ID"))) {
        if (error)
            *error = q.lastError().text();
        return out;
    }
    q.bindValue(0, from.toString(QStringLiteral("yyyyMMdd")));
    q.bindValue(1, to.toString(QStringLiteral("yyyyMMdd")));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return out;
    }
    while (q.next()) {
        bool ok = false;
        // Commas are stripped before parsing, so "1,250" counts 1250. Rows whose quantity or date
        // index does not parse are dropped.
        const qint64 quantity = q.value(1).toString().trimmed().remove(u',').toLongLong(&ok);
        const QDate date = QDate::fromString(q.value(2).toString().trimmed(), QStringLiteral("yyyyMMdd"));
        if (ok && date.isValid())
            out << Billed{q.value(0).toString(), date, quantity};
    }
    return out;
}

QList<Terms> practiceTerms(const SettingsStore &store)
{
    QList<Terms> out;
    for (const QString &practice : PracticeRecord::names(store)) {
        const BillingInfo billing = BillingInfo::load(store, practice);
        // A practice bills by pages only when its units are exactly "Pages"; any other value means
        // lines.
        out << Terms{practice, billing.billingUnits == QLatin1String("Pages"), Invoice::parseMillionths(billing.billingRate)};
    }
    return out;
}

Weeks weeks(const QList<Billed> &billed, const QList<Terms> &terms, const QStringList &active, const QDate &today,
            int count)
{
    Weeks w;
    const QDate thisWeek = Charts::weekStart(today);
    // The Mondays run oldest first and end with this week's. With count 3 they are this Monday
    // minus 14 days, minus 7 days, and this Monday.
    for (int i = count - 1; i >= 0; --i)
        w.mondays << thisWeek.addDays(-7 * i);
    const QDate first = w.mondays.value(0);

    // Active practices always; others when they were billed in these weeks.
    QList<Terms> shown;
    for (const Terms &t : terms)
        if (active.contains(t.practice))
            shown << t;
    for (const Billed &b : billed) {
        // Only billing from the first Monday through the end of this week brings in a practice
        // that is not active.
        if (b.date < first || b.date >= thisWeek.addDays(7))
            continue;
        const bool known = std::any_of(shown.begin(), shown.end(),
                                       [&](const Terms &t) { return historyName(t.practice) == b.practice; });
        if (known)
            continue;
        // A billed name not yet shown is looked up among all listed practices by history name.
        // Once added, the known check above skips its later rows.
        const auto listed = std::find_if(terms.begin(), terms.end(),
                                         [&](const Terms &t) { return historyName(t.practice) == b.practice; });
        // A practice no longer in the list bills in lines at no known rate.
        shown << (listed != terms.end() ? *listed : Terms{b.practice, false, std::nullopt});
    }

    for (const Terms &t : shown) {
        PracticeWeeks p{t.practice, t.pages, QList<qint64>(count, 0), QList<std::optional<qint64>>(count)};
        // A practice without a rate keeps revenue empty in every week, so its revenue series has
        // gaps instead of zeros.
        if (t.rate)
            p.revenue.fill(qint64(0));
        for (const Billed &b : billed) {
            if (b.practice != historyName(t.practice) || b.date < first)
                continue;
            // The week index is whole weeks from the first Monday, so a date 10 days after it
            // falls in week 1. Billing after this week gives an index of count or more and is
            // skipped.
            const qint64 week = first.daysTo(b.date) / 7;
            if (week >= count)
                continue;
            p.quantity[week] += b.quantity;
            if (t.rate)
                p.revenue[week] = *p.revenue[week] + Invoice::amount(*t.rate, b.quantity);
        }
        w.practices << p;
    }
    return w;
}

Charts::ChartData quantityChart(const Weeks &w, bool pages)
{
    Charts::ChartData data = weekChart(w);
    data.title = pages ? QStringLiteral("Pages billed per week") : QStringLiteral("Lines billed per week");
    data.valueTitle = pages ? QStringLiteral("Pages") : QStringLiteral("Lines");
    data.emptyText = pages ? QStringLiteral("No practice billed by the page in these weeks.")
                           : QStringLiteral("Nothing was billed in these weeks.");
    for (const PracticeWeeks &p : w.practices) {
        // Page-billed and line-billed practices go on separate charts because their quantities are
        // in different units.
        if (p.pages != pages)
            continue;
        Charts::Series s{p.practice, {}};
        for (const qint64 q : p.quantity)
            s.values << q;
        data.series << s;
    }
    return data;
}

Charts::ChartData revenueChart(const Weeks &w)
{
    Charts::ChartData data = weekChart(w);
    data.title = QStringLiteral("Revenue billed per week");
    // Values are read as cents. A practice without a rate contributes empty values.
    data.measure = Charts::Measure::Cents;
    data.valueTitle = QStringLiteral("Dollars");
    data.emptyText = QStringLiteral("Nothing was billed in these weeks.");
    for (const PracticeWeeks &p : w.practices)
        data.series << Charts::Series{p.practice, p.revenue};
    return data;
}

QString comparison(const QString &practice, bool pages, qint64 latest, const QList<qint64> &previous, bool thisWeek)
{
    qint64 sum = 0;
    for (const qint64 q : previous)
        sum += q;
    const qsizetype weeks = previous.size();
    const QString when = thisWeek ? QStringLiteral("this week") : QStringLiteral("last week");
    const QString now = latest == 0 ? QStringLiteral("nothing billed ") + when
                                    : QStringLiteral("%1 %2 %3").arg(Invoice::quantityText(latest), unitOf(pages, latest), when);
    // With nothing in the earlier weeks there is no average to compare with.
    if (sum == 0)
        return QStringLiteral("%1: %2, none in the %3 weeks before.").arg(practice, now).arg(weeks);
    // The change against the average (sum / weeks), in whole percent, halves away from zero.
    const qint64 difference = latest * weeks - sum;
    // Rounds |difference| × 100 / sum to a whole percent, halves away from zero. Four earlier
    // weeks of 100 (sum 400) and 120 now give difference 480 − 400 = 80 and percent (16000 + 400)
    // / 800 = 20. A difference of 2 is exactly 0.5% and gives (400 + 400) / 800 = 1.
    const qint64 percent = (std::abs(difference) * 200 + sum) / (2 * sum);
    // A change below half a percent reads as the same as the average.
    if (percent == 0)
        return QStringLiteral("%1: %2, the same as its %3-week average.").arg(practice, now).arg(weeks);
    return QStringLiteral("%1: %2, %3% %4 its %5-week average.")
        .arg(practice, now)
        .arg(percent)
        .arg(difference < 0 ? QStringLiteral("below") : QStringLiteral("above"))
        .arg(weeks);
}

QStringList comparisons(const Weeks &w)
{
    // Until something is billed this week (billing follows the week), last week is the news.
    const qsizetype count = w.mondays.size();
    // This week counts as started when any practice has a non-zero quantity in the newest week.
    const bool thisWeek = std::any_of(w.practices.begin(), w.practices.end(),
                                      [](const PracticeWeeks &p) { return !p.quantity.isEmpty() && p.quantity.last() != 0; });
    const qsizetype latest = thisWeek ? count - 1 : count - 2;
    QStringList out;
    // Four earlier weeks are needed. With count 6 the latest index is 5 or 4, both enough; count 5
    // with nothing billed this week gives 3 and no sentences.
    if (latest < 4)
        return out;
    for (const PracticeWeeks &p : w.practices)
        out << comparison(p.practice, p.pages, p.quantity.value(latest), p.quantity.mid(latest - 4, 4), thisWeek);
    return out;
}

WaitingWork waitingWork(const Production::ProductionData &data, const QList<WorkPlanRecord> &records,
                        const QStringList &planOwners)
{
    WaitingWork out;
    // Without any practices in the production data, nothing is estimated or counted.
    if (data.practices().isEmpty())
        return out;
    // Only files whose lines can be estimated without asking the user.
    QList<WorkPlanRecord> estimable;
    for (const WorkPlanRecord &r : records) {
        const QString practice = data.practiceOf(r.doctor);
        // A file is estimable when its doctor belongs to a practice and has a non-zero rate there.
        // The others are counted, and each such doctor is listed once.
        if (!practice.isEmpty() && data.doctorRate(practice, r.doctor) != 0) {
            estimable << r;
            continue;
        }
        ++out.notEstimated;
        if (!out.doctorsWithoutRates.contains(r.doctor))
            out.doctorsWithoutRates << r.doctor;
    }
    Work::WorkData work;
    // One plan per owner exists before fromRecords fills the plans and the work load from the
    // estimable records.
    for (const QString &owner : planOwners)
        work.plans << Work::WorkPlan(owner);
    Work::fromRecords(work, data, estimable);

    const auto add = [](Waiting &w, const Work::PlanFile &f) {
        ++w.files;
        w.lines += f.lines;
        w.revenue += f.revenue.value_or(0);
        // Pay stays empty until some file has a payroll figure, while a missing revenue adds 0.
        if (f.payroll)
            w.pay = w.pay.value_or(0) + *f.payroll;
    };
    Waiting unassigned{QStringLiteral("Unassigned"), 0, 0, 0, std::nullopt};
    for (const Work::FileRow &row : std::as_const(work.workLoad))
        add(unassigned, Work::estimate(data, row, QString()));
    if (unassigned.files > 0)
        out.owners << unassigned;
    for (const Work::WorkPlan &plan : std::as_const(work.plans)) {
        Waiting w{plan.trans, 0, 0, 0, std::nullopt};
        for (const Work::PlanFile &f : plan.files)
            add(w, f);
        // Owners with no files are left out of the chart.
        if (w.files > 0)
            out.owners << w;
    }
    return out;
}

Charts::ChartData waitingChart(const WaitingWork &work)
{
    Charts::ChartData data;
    data.title = QStringLiteral("Work waiting: estimated revenue and pay");
    data.kind = Charts::Kind::Bars;
    data.measure = Charts::Measure::Cents;
    data.valueTitle = QStringLiteral("Dollars");
    data.categoryTitle = QStringLiteral("Plan");
    data.emptyText = QStringLiteral("No work is waiting in the work plan.");
    Charts::Series revenue{QStringLiteral("Estimated revenue"), {}};
    Charts::Series pay{QStringLiteral("Estimated pay"), {}};
    int files = 0;
    qint64 lines = 0;
    for (const Waiting &w : work.owners) {
        // Each category shows its owner's file count in parentheses, which the note below refers
        // to.
        data.categories << QStringLiteral("%1 (%2)").arg(w.owner).arg(w.files);
        revenue.values << w.revenue;
        pay.values << w.pay;
        files += w.files;
        lines += w.lines;
    }
    data.series << revenue << pay;
    QStringList note;
    if (files > 0)
        note << QStringLiteral("%1 %2 waiting, about %3 lines; the number of files is beside each plan.")
                    .arg(files)
                    .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
                    .arg(Invoice::quantityText(lines));
    if (work.notEstimated > 0)
        note << QStringLiteral("%1 more %2 not estimated: no lines per side are recorded for %3.")
                    .arg(work.notEstimated)
                    .arg(work.notEstimated == 1 ? QStringLiteral("file is") : QStringLiteral("files are"))
                    .arg(work.doctorsWithoutRates.join(QStringLiteral(", ")));
    data.note = note.join(u'\n');
    return data;
}

Charts::ChartData typistSpeedChart(const SettingsStore &store)
{
    Charts::ChartData data;
    data.title = QStringLiteral("Lines per hour of each typist");
    data.kind = Charts::Kind::HorizontalBars;
    data.valueTitle = QStringLiteral("Lines per hour");
    data.categoryTitle = QStringLiteral("Transcriptionist");
    data.emptyText = QStringLiteral("No typing time has been recorded yet.");
    Charts::Series speed{QStringLiteral("Lines per hour"), {}};
    // ProductionData takes a non-const store, so the const reference is cast for it.
    const Production::ProductionData production(const_cast<SettingsStore &>(store));
    const QStringList practices = PracticeRecord::names(store, true);
    for (const QString &trans :
         Values::readNameList(store.get(Values::kSettings, Values::kTransList, QStringLiteral("None")))) {
        if (!Values::isChecked(store.get(trans, QStringLiteral("Active"), 1)))
            continue;
        double lines = 0, hours = 0;
        for (const QString &practice : practices)
            for (const QString &doctor : DoctorRecord::names(store, practice, true)) {
                // Running totals are keyed by the doctor's DoctorInitials when set, else by its
                // listed name.
                QString key = store.get(practice, Values::doctorKey(doctor, QStringLiteral("DoctorInitials")));
                if (key.isEmpty())
                    key = doctor;
                const double h = production.number(trans, Values::doctorKey(key, QStringLiteral("RunningTotalTime")));
                // A doctor with no recorded time adds neither lines nor hours, so lines logged
                // without time do not raise the rate.
                if (h == 0)
                    continue;
                lines += production.number(trans, Values::doctorKey(key, QStringLiteral("RunningTotalLines")));
                hours += h;
            }
        // A transcriptionist with no hours at all gets no bar.
        if (hours <= 0)
            continue;
        data.categories << trans;
        speed.values << qint64(Production::rateOf(lines, hours));
    }
    data.series << speed;
    return data;
}

} // namespace OfficeGlance
