/*
 * Builds Qt charts from chart data in a given look, and provides the panel widget that shows one
 * of several views as a chart, as a table of the same numbers, or as an empty-state message.
 * makeChart picks line or bar series and axes, and connects the chart's plot-area changes to
 * fitTicks, which keeps axis labels readable at any size. ChartPanel funnels every change of
 * views, current view or palette through rebuild, which replaces the chart, refills the table and
 * picker, and then selects the page to show. The m_rebuilding flag and a signal blocker keep
 * rebuild's own widget updates from re-entering it. ExportablePanel exposes a subclass's chosen
 * panel to File > Export.
 */
#include "ChartPanel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace Charts {

namespace {

// Colours told apart by most readers, colour-blind ones included; lighter ones on dark ground.
const QList<QColor> kOnLight = {QColor(0x00, 0x72, 0xB2), QColor(0xE6, 0x9F, 0x00), QColor(0x00, 0x9E, 0x73),
                                QColor(0xCC, 0x79, 0xA7), QColor(0xD5, 0x5E, 0x00), QColor(0x56, 0xB4, 0xE9),
                                QColor(0x8C, 0x6D, 0x1F), QColor(0x55, 0x55, 0x55)};
// lookOf selects this list instead of kOnLight when the palette's base colour is dark.
const QList<QColor> kOnDark = {QColor(0x56, 0xB4, 0xE9), QColor(0xE6, 0x9F, 0x00), QColor(0x33, 0xC4, 0x8F),
                               QColor(0xE0, 0x9A, 0xC6), QColor(0xFF, 0x7F, 0x3F), QColor(0xF0, 0xE4, 0x42),
                               QColor(0xB8, 0xB8, 0xFF), QColor(0xCC, 0xCC, 0xCC)};

// Series beyond the list reuse its colours, shifted by 35% per round. With 8 colours, index 10
// takes colour 2 at factor 135 (darker on a dark look, lighter on a light one), and index 18 takes
// the same colour at factor 170.
QColor seriesColour(const Look &look, int index)
{
    const QColor base = look.series.at(index % look.series.size());
    // Past the list the colours come round again, a shade apart.
    const int round = index / static_cast<int>(look.series.size());
    return round == 0 ? base : look.dark ? base.darker(100 + 35 * round) : base.lighter(100 + 35 * round);
}

// A whole axis from the values: from 0 (or below it for losses) to a round number above.
void fitValueAxis(QValueAxis *axis, const ChartData &data)
{
    // Both ends start at 0, so the axis always includes zero even when every value is positive.
    double low = 0, high = 0;
    auto take = [&](double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    };
    for (int c = 0; c < data.categories.size(); ++c) {
        // Stacks grow both ways, so positives and negatives are summed separately per category.
        // Values 3, −2 and 4 give up = 7 and down = −2, and both ends are taken.
        if (data.kind == Kind::StackedBars) {
            double up = 0, down = 0;
            for (const Series &s : data.series)
                if (const auto v = s.values.value(c))
                    (*v < 0 ? down : up) += axisValue(data.measure, *v);
            take(up);
            take(down);
        } else {
            for (const Series &s : data.series)
                if (const auto v = s.values.value(c))
                    take(axisValue(data.measure, *v));
        }
    }
    // All zeros, or no values at all, still give a usable range of 0 to 1.
    if (high <= low)
        high = low + 1;
    axis->setRange(low, high);
    axis->applyNiceNumbers();
    // The rounded range is stored on the axis so that fitTicks can start from it each time; the
    // axis's own range is later widened to step multiples.
    axis->setProperty("dataMin", axis->min());
    axis->setProperty("dataMax", axis->max());
    // In cents mode, a span under 10 shows two decimals; wider spans show whole amounts.
    if (data.measure == Measure::Cents)
        axis->setLabelFormat(axis->max() - axis->min() < 10 ? QStringLiteral("$%.2f") : QStringLiteral("$%.0f"));
    else
        axis->setLabelFormat(QStringLiteral("%.0f"));
}

// Declared ahead because fitTicks calls it before its definition.
void labelCategories(QCategoryAxis *axis, int step);

// A round step (1, 2 or 5 times a power of ten) of at least `raw`.
double niceStep(double raw)
{
    // The result is never below 1. A raw step of 0.3 gives 0.5, raised to 1, and a raw step of 23
    // gives 50, since 10 and 20 are both too small.
    if (raw <= 0)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return std::max(1.0, m * power);
    return 10 * power;
}

// As many value labels as the plot has room for, at round steps: on a short chart a few, so that
// none is cut to "...".
void fitTicks(QChart *chart, const QRectF &plot)
{
    // Called on every plot-area change; each axis kind is refitted in its own way below.
    for (QAbstractAxis *a : chart->axes()) {
        if (plot.isEmpty())
            continue;
        // A vertical bar-category axis belongs to a horizontal bar chart. Its font shrinks in
        // 0.5-point steps, down to 6 points, until a line plus 12 pixels fits one bar's band: 10
        // bars on a 200-pixel plot give bands of 20.
        if (auto *bars = qobject_cast<QBarCategoryAxis *>(a); bars && bars->orientation() == Qt::Vertical) {
            // One label a bar: on a short chart they get smaller rather than cut to "...".
            if (!bars->property("fullFont").isValid())
                bars->setProperty("fullFont", bars->labelsFont());
            QFont font = bars->property("fullFont").value<QFont>();
            const double band = plot.height() / std::max<qsizetype>(1, bars->count());
            while (font.pointSizeF() > 6 && QFontMetricsF(font).height() + 12 > band)
                font.setPointSizeF(font.pointSizeF() - 0.5);
            // The labels font is set only when it differs from the current one.
            if (font != bars->labelsFont())
                bars->setLabelsFont(font);
            continue;
        }
        if (auto *categories = qobject_cast<QCategoryAxis *>(a)) {
            // Dates are about 60 pixels wide.
            const int n = static_cast<int>(categories->property("categories").toStringList().size());
            // About one date label per 70 pixels, and at least 2. For example, 48 categories on a
            // 420-pixel plot give room 6 and a step of 8.
            const int room = std::max(2, static_cast<int>(plot.width() / 70));
            labelCategories(categories, std::max(1, static_cast<int>(std::ceil(double(n) / room))));
            continue;
        }
        auto *axis = qobject_cast<QValueAxis *>(a);
        if (!axis)
            continue;
        const bool vertical = axis->orientation() == Qt::Vertical;
        // One value label per 40 pixels of height, or per 90 pixels of width. A 0–1000 range on a
        // 200-pixel-high plot gives room 5, a raw step of 200 and a step of 200.
        const int room = std::max(2, static_cast<int>((vertical ? plot.height() / 40 : plot.width() / 90)));
        // From the range the values need, not from one an earlier step widened.
        const double low = axis->property("dataMin").toDouble();
        const double high = axis->property("dataMax").toDouble();
        const double step = niceStep((high - low) / room);
        // Nothing is changed when the step is unchanged, so the repeated plot-area signals settle
        // instead of refitting again.
        if (axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() == step)
            continue;
        axis->setTickType(QValueAxis::TicksDynamic);
        // Anchoring ticks at 0 puts them on multiples of the step, and the range is widened
        // outward to the nearest multiples so both ends carry a label.
        axis->setTickAnchor(0);
        axis->setTickInterval(step);
        axis->setRange(std::floor(low / step) * step, std::ceil(high / step) * step);
    }
}

void styleAxis(QAbstractAxis *axis, const Look &look, const QFont &font)
{
    axis->setLabelsColor(look.text);
    axis->setLabelsFont(font);
    axis->setTitleBrush(look.text);
    QFont title = font;
    title.setBold(true);
    axis->setTitleFont(title);
    axis->setLinePenColor(look.grid);
    axis->setGridLineColor(look.grid);
    axis->setShadesVisible(false);
}

void showHover(const ChartData &data, int series, int category)
{
    // Out-of-range indexes give a default series and empty text instead of failing; a missing
    // value reads "none".
    const Series &s = data.series.value(series);
    const std::optional<qint64> v = s.values.value(category);
    QToolTip::showText(QCursor::pos(), data.categories.value(category) + QStringLiteral(", ") + s.name +
                                           QStringLiteral(": ") + (v ? valueText(data.measure, *v) : QStringLiteral("none")));
}

// The bar series of the data; each set takes its series' colour.
QAbstractBarSeries *barSeries(const ChartData &data, const Look &look)
{
    QAbstractBarSeries *bars = nullptr;
    switch (data.kind) {
    case Kind::StackedBars: bars = new QStackedBarSeries; break;
    case Kind::HorizontalBars: bars = new QHorizontalBarSeries; break;
    default: bars = new QBarSeries; break;
    }
    // Horizontal bars draw their first category at the bottom, so the values are fed in reverse to
    // put it at the top; the hover handler maps the index back.
    const bool reversed = data.kind == Kind::HorizontalBars; // the first category at the top
    const qsizetype n = data.categories.size();
    for (int i = 0; i < data.series.size(); ++i) {
        auto *set = new QBarSet(data.series[i].name);
        for (qsizetype c = 0; c < n; ++c) {
            const auto v = data.series[i].values.value(reversed ? n - 1 - c : c);
            // A missing value is drawn as a zero-length bar so every set keeps one entry per
            // category.
            set->append(v ? axisValue(data.measure, *v) : 0.0);
        }
        set->setColor(seriesColour(look, i));
        set->setBorderColor(look.background);
        set->setLabelColor(look.text);
        bars->append(set);
        // The lambda holds its own copy of the data, so tooltips stay right after the panel moves
        // to another view.
        QObject::connect(set, &QBarSet::hovered, set, [data, i, n, reversed](bool on, int index) {
            if (on)
                showHover(data, i, reversed ? static_cast<int>(n) - 1 - index : index);
            else
                QToolTip::hideText();
        });
    }
    // Grouped bars with several series get wider groups (0.8 instead of 0.6).
    bars->setBarWidth(data.kind == Kind::Bars && data.series.size() > 1 ? 0.8 : 0.6);
    return bars;
}

// Labels every `step` categories of a line chart's axis, the last one always.
void labelCategories(QCategoryAxis *axis, int step)
{
    // The full category names are kept as an axis property, because the axis itself holds only the
    // labels currently shown.
    const QStringList names = axis->property("categories").toStringList();
    // Relabelling happens only when the step changes; otherwise every existing label is removed
    // before the new ones are added.
    if (axis->property("step").toInt() == step)
        return;
    axis->setProperty("step", step);
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    const int n = static_cast<int>(names.size());
    // The last label stands in for a regular one too close to it.
    for (int c = 0; c < n; c += step)
        if (c == 0 || c + step / 2 < n - 1 || c == n - 1)
            axis->append(names[c], c);
    // The last label is added when the loop did not land on it. When it did, (n − 1) % step is 0,
    // so it is never added twice.
    if ((n - 1) % step != 0 && n > 1)
        axis->append(names[n - 1], n - 1);
}

// Category labels of a line chart: at most about a dozen, evenly spaced.
QCategoryAxis *lineCategoryAxis(const ChartData &data)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setProperty("categories", data.categories);
    const int n = static_cast<int>(data.categories.size());
    // Aims for about 12 labels: 30 categories give a step of 3.
    labelCategories(axis, std::max(1, static_cast<int>(std::ceil(n / 12.0))));
    // Category c sits at x = c; the upper end of at least 1 keeps a single category from making an
    // empty range.
    axis->setRange(0, std::max(1, n - 1));
    return axis;
}

} // namespace

Look lookOf(const QPalette &palette)
{
    Look look;
    look.background = palette.color(QPalette::Base);
    look.text = palette.color(QPalette::Text);
    // Lightness below 128 on the 0–255 scale counts as a dark look.
    look.dark = look.background.lightness() < 128;
    look.grid = look.dark ? look.background.lighter(220) : look.background.darker(125);
    // A black base stays black under lighter(), so the grid would vanish; the palette's Mid colour
    // is used instead.
    if (look.grid == look.background)
        look.grid = palette.color(QPalette::Mid);
    look.series = look.dark ? kOnDark : kOnLight;
    return look;
}

Look paperLook()
{
    // The values follow the field order of Look: background, text, grid, series colours, dark.
    return Look{Qt::white, Qt::black, QColor(0xC8, 0xC8, 0xC8), kOnLight, false};
}

QChart *makeChart(const ChartData &data, const Look &look, bool withTitle)
{
    auto *chart = new QChart;
    chart->setBackgroundBrush(look.background);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(4, 4, 16, 4)); // room for the last label of a line chart
    chart->setAnimationOptions(QChart::NoAnimation);
    // Without localisation, the label formats set on the axes apply as written.
    chart->setLocalizeNumbers(false);
    const QFont font = chart->font();
    if (withTitle) {
        QFont title = font;
        title.setBold(true);
        title.setPointSizeF(font.pointSizeF() * 1.25);
        chart->setTitleFont(title);
        chart->setTitleBrush(look.text);
        chart->setTitle(data.title);
    }
    QLegend *legend = chart->legend();
    legend->setLabelColor(look.text);
    legend->setFont(font);
    legend->setAlignment(Qt::AlignBottom);
    // A legend appears only when there is more than one series to tell apart.
    legend->setVisible(data.series.size() > 1);
    // Without categories or series, the chart is left bare, with no axes and no handler.
    if (data.categories.isEmpty() || data.series.isEmpty())
        return chart;

    // Labels are refitted each time the plot area changes size, so they follow the window.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart](const QRectF &plot) { fitTicks(chart, plot); });
    auto *values = new QValueAxis;
    fitValueAxis(values, data);
    values->setTitleText(data.valueTitle);
    styleAxis(values, look, font);

    if (data.kind == Kind::Lines) {
        QCategoryAxis *x = lineCategoryAxis(data);
        styleAxis(x, look, font);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        for (int i = 0; i < data.series.size(); ++i) {
            auto *line = new QLineSeries;
            line->setName(data.series[i].name);
            for (int c = 0; c < data.categories.size(); ++c)
                if (const auto v = data.series[i].values.value(c))
                    line->append(c, axisValue(data.measure, *v));
            QPen pen(seriesColour(look, i));
            pen.setWidthF(2.0);
            line->setPen(pen);
            // Point markers are hidden above 60 categories.
            line->setPointsVisible(data.categories.size() <= 60);
            chart->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(values);
            QObject::connect(line, &QLineSeries::hovered, line, [data, i](const QPointF &p, bool on) {
                if (on)
                    showHover(data, i, static_cast<int>(std::lround(p.x())));
                else
                    QToolTip::hideText();
            });
        }
        return chart;
    }

    QAbstractBarSeries *bars = barSeries(data, look);
    auto *categories = new QBarCategoryAxis;
    QStringList labels = data.categories;
    if (data.kind == Kind::HorizontalBars)
        std::reverse(labels.begin(), labels.end());
    categories->append(labels);
    categories->setTitleText(data.kind == Kind::HorizontalBars ? QString() : data.categoryTitle);
    styleAxis(categories, look, font);
    categories->setGridLineVisible(false);
    const bool horizontal = data.kind == Kind::HorizontalBars;
    // The series and axes are added to the chart before they are attached to each other.
    chart->addSeries(bars);
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(values);
    return chart;
}

} // namespace Charts

using namespace Charts;

// Child object names derive from the panel's name, such as "chtLinesPerHourTable". Ends with a
// rebuild, so a new panel shows the empty state until views are set.
ChartPanel::ChartPanel(const QString &objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    m_title = new QLabel(this);
    m_title->setObjectName(objectName + QStringLiteral("Title"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_picker = new QComboBox(this);
    m_picker->setObjectName(objectName + QStringLiteral("View"));
    m_picker->setAccessibleName(QStringLiteral("Chart shows"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_tableButton = new QToolButton(this);
    m_tableButton->setObjectName(objectName + QStringLiteral("Table"));
    m_tableButton->setText(QStringLiteral("Table"));
    m_tableButton->setCheckable(true);
    m_tableButton->setToolTip(QStringLiteral("Show the chart's numbers as a table"));

    m_chartView = new QChartView(this);
    m_chartView->setObjectName(objectName + QStringLiteral("Chart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(280, 180);
    m_chartView->setFrameShape(QFrame::NoFrame);
    m_table = new QTableWidget(this);
    m_table->setObjectName(objectName + QStringLiteral("Numbers"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_empty = new QLabel(this);
    m_empty->setObjectName(objectName + QStringLiteral("Empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_chartView);
    m_stack->addWidget(m_table);
    m_stack->addWidget(m_empty);
    m_note = new QLabel(this);
    m_note->setObjectName(objectName + QStringLiteral("Note"));
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setTextFormat(Qt::PlainText);

    auto *head = new QHBoxLayout;
    head->addWidget(m_title);
    head->addWidget(m_picker);
    head->addStretch(1);
    head->addWidget(m_tableButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_note);

    connect(m_picker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // `index` is −1 while the combo is empty; changes made during rebuild are ignored.
        if (!m_rebuilding && index >= 0) {
            setCurrentView(index);
            emit activated(this);
        }
    });
    // Both a click and showTable's own setChecked arrive here, so the page is switched in one
    // place.
    connect(m_tableButton, &QToolButton::toggled, this, [this](bool on) {
        showTable(on);
        emit activated(this);
    });
    // Clicks or focus in the chart, the table or the title mark this panel as the one to export,
    // without consuming the event.
    for (QWidget *w : std::initializer_list<QWidget *>{m_chartView->viewport(), m_table->viewport(), m_title})
        w->installEventFilter(this);
    rebuild();
}

void ChartPanel::setViews(const QList<ChartData> &views)
{
    m_views = views;
    // The picked index is kept when it is still valid; with fewer views it falls to the last one,
    // and with none to 0.
    m_current = std::clamp(m_current, 0, std::max(0, viewCount() - 1));
    rebuild();
}

void ChartPanel::setCurrentView(int index)
{
    // Out-of-range or unchanged indexes leave the panel untouched, with no rebuild.
    if (index < 0 || index >= viewCount() || index == m_current)
        return;
    m_current = index;
    rebuild();
}

const ChartData &ChartPanel::current() const
{
    // A static empty value gives a stable reference when there are no views.
    static const ChartData none;
    return m_views.isEmpty() ? none : m_views.at(m_current);
}

bool ChartPanel::hasChart() const { return !current().isEmpty(); }

bool ChartPanel::showingTable() const { return m_tableButton->isChecked(); }

void ChartPanel::showTable(bool table)
{
    // Setting the button emits toggled, whose handler calls this again with the states matching.
    // The page is therefore switched only on that second pass.
    if (m_tableButton->isChecked() != table) {
        m_tableButton->setChecked(table); // comes back here through toggled
        return;
    }
    // The empty message is shown whenever there is nothing to draw, whatever the button says.
    m_stack->setCurrentWidget(!hasChart() ? static_cast<QWidget *>(m_empty) : table ? static_cast<QWidget *>(m_table)
                                                                                    : static_cast<QWidget *>(m_chartView));
}

bool ChartPanel::save(const QString &fileName, QString *error) const
{
    return Charts::save(current(), fileName, error);
}

void ChartPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A theme change rebuilds the chart in the new palette's look; palette changes during a
    // rebuild are skipped.
    if (event->type() == QEvent::PaletteChange && !m_rebuilding)
        rebuild();
}

bool ChartPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
        emit activated(this);
    return QWidget::eventFilter(watched, event);
}

void ChartPanel::rebuild()
{
    // While this flag is set, picker changes and palette events do not start another rebuild.
    m_rebuilding = true;
    const ChartData &data = current();
    m_title->setText(data.title);
    {
        // Refilling the picker would otherwise report index changes and call setCurrentView.
        const QSignalBlocker block(m_picker);
        m_picker->clear();
        for (const ChartData &view : std::as_const(m_views))
            m_picker->addItem(view.title);
        m_picker->setCurrentIndex(m_current);
    }
    // With one view, the plain title label stands in for the picker.
    m_picker->setVisible(viewCount() > 1);
    m_title->setVisible(viewCount() <= 1);

    // The view gives up its old chart when a new one is set, so the old chart is deleted here
    // after the swap.
    QChart *old = m_chartView->chart();
    const Look look = lookOf(palette());
    m_chartView->setChart(makeChart(data, look, false));
    m_chartView->setBackgroundBrush(look.background);
    delete old;
    m_chartView->setAccessibleName(data.title);
    m_chartView->setAccessibleDescription(data.note);

    // The first row of the texts holds the column headings, so the data rows and the cells of
    // `numbers` are one row behind it.
    const QList<QStringList> texts = tableTexts(data);
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(texts.first().size()));
    m_table->setRowCount(static_cast<int>(texts.size()) - 1);
    m_table->setHorizontalHeaderLabels(texts.first());
    const ReportExport::Table numbers = table(data);
    for (int r = 1; r < texts.size(); ++r)
        for (int c = 0; c < texts[r].size(); ++c) {
            auto *item = new QTableWidgetItem(texts[r][c]);
            const ReportExport::Cell &cell = numbers.rows.value(r - 1).value(c);
            // Number cells carry their raw value in kValueRole and are right-aligned.
            if (cell.kind == ReportExport::Cell::Kind::Number) {
                item->setData(ReportExport::kValueRole, cell.value);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_table->setItem(r - 1, c, item);
        }
    m_table->resizeColumnsToContents();
    m_table->setAccessibleName(data.title);

    m_empty->setText(data.emptyText.isEmpty() ? QStringLiteral("Nothing to show yet.") : data.emptyText);
    m_note->setText(data.note);
    m_note->setVisible(!data.note.isEmpty());
    // The table button is disabled when there is no chart.
    m_tableButton->setEnabled(hasChart());
    m_rebuilding = false;
    // Runs after the flag is cleared, so the page is chosen from the state just built.
    showTable(showingTable());
}

// Relies on the subclass's exportPanel; no panel means nothing to export.
bool ExportablePanel::canExportChart() const
{
    const ChartPanel *panel = exportPanel();
    return panel && panel->hasChart();
}

QString ExportablePanel::chartExportName() const
{
    const ChartPanel *panel = exportPanel();
    // With no panel the file name is made from "Chart".
    return ReportExport::fileNameOf(panel ? panel->current().title : QStringLiteral("Chart"));
}

bool ExportablePanel::exportChart(const QString &fileName, QString *error) const
{
    const ChartPanel *panel = exportPanel();
    if (!panel) {
        if (error)
            *error = QStringLiteral("The window shows no chart.");
        return false;
    }
    return panel->save(fileName, error);
}

// The grid takes three parts of the width to the chart's two, and neither side can be collapsed to
// nothing.
QSplitter *besideGrid(QWidget *parent, QWidget *grid, ChartPanel *chart)
{
    auto *splitter = new QSplitter(Qt::Horizontal, parent);
    splitter->setObjectName(QStringLiteral("splGridChart"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(grid);
    splitter->addWidget(chart);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    return splitter;
}
