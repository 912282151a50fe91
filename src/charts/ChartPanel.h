#pragma once

#include "ChartData.h"

#include <QList>
#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPainter;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QToolButton;

// One chart in a window: its title, a picker when it has several views ("Lines per hour",
// "Profit per hour"), a button that shows the same numbers as a table (for screen readers and
// for copying), and the sentences of its note under it. The chart takes its colours from the
// window's palette and follows a change of theme.
//
// Usage
// -----
//   auto *panel = new Charts::ChartPanel(QStringLiteral("chtLinesPerHour"), this);
//   panel->setViews({speedChart, profitChart});   // the picker offers both titles
//   panel->save("/tmp/speeds.pdf", &error);       // PNG, SVG or PDF by the name's ending
class ChartPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ChartPanel(const QString &objectName, QWidget *parent = nullptr);

    // The views to pick from; the view picked stays picked when it is still there.
    void setViews(const QList<Charts::ChartData> &views);
    void setData(const Charts::ChartData &data) { setViews({data}); }

    int viewCount() const { return static_cast<int>(m_views.size()); }
    int currentView() const { return m_current; }
    void setCurrentView(int index);
    // The view shown (an empty chart before any is set).
    const Charts::ChartData &current() const;

    // Whether there is a chart with something to draw.
    bool hasChart() const;
    bool showingTable() const;
    void showTable(bool table);

    // Writes the view shown to a file: PNG, SVG or PDF by the name's ending. False with the
    // reason in `error`; the file is then left as it was.
    bool save(const QString &fileName, QString *error = nullptr) const;

    QChartView *chartView() const { return m_chartView; }
    QTableWidget *tableView() const { return m_table; }
    QComboBox *viewPicker() const { return m_picker; }
    QToolButton *tableButton() const { return m_tableButton; }
    QLabel *noteLabel() const { return m_note; }

signals:
    // The user worked in the panel: File > "Export…" means this chart now.
    void activated(ChartPanel *panel);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();

    QList<Charts::ChartData> m_views;
    int m_current = 0;
    QLabel *m_title = nullptr;
    QComboBox *m_picker = nullptr;
    QToolButton *m_tableButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QChartView *m_chartView = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_note = nullptr;
    bool m_rebuilding = false;
};

// A report's grid with a chart beside it; the user may move the line between them.
QSplitter *besideGrid(QWidget *parent, QWidget *grid, ChartPanel *chart);

// A window whose File > "Export…" saves the chart of one of its panels.
class ExportablePanel : public ExportableChart
{
public:
    bool canExportChart() const override;
    QString chartExportName() const override;
    bool exportChart(const QString &fileName, QString *error) const override;

protected:
    // The panel whose chart is meant now (null: none).
    virtual const ChartPanel *exportPanel() const = 0;
};

namespace Charts {

// The colours a chart is drawn in.
struct Look
{
    QColor background;
    QColor text;
    QColor grid;
    QList<QColor> series;
    bool dark = false;
};

// The look of a window's palette (dark when its window colour is dark); the look on paper.
Look lookOf(const QPalette &palette);
Look paperLook();

// A new chart of the data, in the look; with its title when `withTitle` (files and paper).
QChart *makeChart(const ChartData &data, const Look &look, bool withTitle);

// Draws the chart, its title and its note on paper colours into `target` of the painter.
void paint(const ChartData &data, QPainter &painter, const QRectF &target);

// The chart as a PNG, SVG or PDF file's bytes (by the suffix "png", "svg", "pdf"); empty for
// another suffix. The image formats are `size` pixels; the PDF is a landscape Letter page.
QByteArray fileBytes(const ChartData &data, const QString &suffix, const QSize &size = QSize(1200, 750));
// Writes them whole through a safe save.
bool save(const ChartData &data, const QString &fileName, QString *error = nullptr);
// The endings save() understands: "png", "svg", "pdf".
QStringList fileSuffixes();

// A flat ODF text document holding the chart as a picture with its title and note: what a
// printed report inserts after its last page.
QByteArray printDocument(const ChartData &data);

} // namespace Charts
