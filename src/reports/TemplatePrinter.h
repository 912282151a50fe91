#pragma once

// The one way the program prints a report: a template beside the program holds a page heading
// with placeholders ("<Date>", "<PageNum>", ...), a table whose first row cell holds "<Start>",
// and "<Continued>" below it. The printer fills a copy of the template page by page, appends a
// fresh copy of the template after a page break whenever a page is full, prints the result and
// keeps it beside the program under the report's working name for the user to review.
//
// Usage
// -----
//   TemplateReport report;
//   report.name = "Billing Report";                      // X in "There is no Data in the X." ...
//   report.templateFile = "QLM Billing Report.doc";       // in the program folder
//   report.workingName = "QLM - Temp Billing Report";     // kept as "<workingName>.doc" beside the program
//   report.placeholders = {{"<Practice>", practice}, {"<Date>", TemplatePrinter::todayText()}};
//   report.newPageAt = 34;                                // the line count that starts a new page
//   report.countAfterBreak = 1;                           // the count of the first line of a new page
//   report.printDialog = true;                            // false: one copy, no dialog (directories)
//
//   QList<PrintLine> lines;                               // one per table row of the printout
//   lines << PrintLine{{{"1/5/2026"}, {"ABC"}, {"Sub Total", true}}};
//   lines << PrintLine{{}, false};                        // an empty row that never starts a page
//   TemplatePrinter::Result r = TemplatePrinter(word).print(report, lines);
//
// Each line adds one to the line count. Before a line whose pageCheck is set, a count that has
// reached newPageAt starts a new page and the count becomes countAfterBreak. On the new page the
// report's pageLead lines (if any) come first, then the line. Reports printed in several parts
// with their own heading values (the production summary's groups of columns) pass sections: each
// section begins on a fresh template copy with the page number back at 1. Documents of the
// report's appendix (its charts) follow the last page, each on a new page.
//
// The printer shows the progress window, the print dialog, the cancel question, the no-data,
// missing-template and completion messages and "We have a problem in <operation>!" for errors.
// A lost office connection starts the document over. The kept document is written to a
// temporary name and renamed into place, so a failed save leaves the previous one intact.

#include "Ui.h"
#include "WordApp.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

struct PrintLine
{
    TableLine cells;
    bool pageCheck = true; // the new-page test is made before this line
};

struct ReportSection
{
    QList<QPair<QString, QString>> placeholders; // besides the report's own
    QList<PrintLine> lines;
};

struct TemplateReport
{
    QString name;          // the report's name in the messages
    QString progressName;  // in the progress texts, when it differs from name
    QString templateFile;  // "QLM Billing Report.doc"
    QString workingName;   // without extension
    QList<QPair<QString, QString>> placeholders; // typed on every page
    int newPageAt = 38;
    int countAfterBreak = 1;
    bool printDialog = true;
    // The progress label ends in "..." like the status text, or in "." (directories).
    bool labelEndsWithPeriod = false;
    QString operation = QStringLiteral("cmdPrint"); // names the error message
    // Lines typed at the top of every page after the first, before the line at `index` of the
    // section being printed.
    std::function<QList<PrintLine>(int index)> pageLead;
    // Flat ODF text documents added after the last page, each beginning a page of its own: the
    // report's charts.
    QList<QByteArray> appendix = {};
};

class TemplatePrinter
{
public:
    enum class Result { Printed, NoData, Cancelled, Failed };

    explicit TemplatePrinter(WordApp &word) : m_word(word) {}

    Result print(const TemplateReport &report, const QList<PrintLine> &lines);
    Result print(const TemplateReport &report, const QList<ReportSection> &sections);

    // Full path of the kept document of the last print ("" before one).
    QString keptDocument() const { return m_kept; }

    // Today as the headings show it ("m/d/yy").
    static QString todayText();
    // The pages the lines fill: for each page, the indexes of its lines (lead lines not included).
    static QList<QList<int>> paginate(const TemplateReport &report, const QList<PrintLine> &lines);

    // Where reports printed without a dialog go: the default printer unless set (tests: a PDF).
    static void setDirectTarget(const std::optional<Ui::PrintChoice> &target);

private:
    bool fill(Document &doc, const TemplateReport &report, const QList<ReportSection> &sections, const QString &pageCopy);
    Result printDocument(Document &doc, const TemplateReport &report);
    bool keep(Document &doc, const QString &temporary, const QString &kept, const TemplateReport &report);

    WordApp &m_word;
    QString m_kept;
};
