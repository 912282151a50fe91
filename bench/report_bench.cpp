// Prints a billing report of N rows (default 1000: 25 files a day for 40 days, two typists) to a
// PDF through the template printer and prints the rows per second.
// Usage: report_bench [N=1000]

#include "BillingReportPrint.h"
#include "Places.h"
#include "ReportRows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Answers the print dialog with a PDF file and every message with OK.
class BenchUi final : public Ui
{
public:
    // m_pdf is the file every print request is sent to.
    explicit BenchUi(QString pdf) : m_pdf(std::move(pdf)) {}
    Button message(const Message &) override { return QMessageBox::Ok; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QStringList openFiles(const FileRequest &) override { return {}; }
    QString saveFile(const FileRequest &) override { return {}; }
    std::optional<QString> chooseFolder(const QString &) override { return std::nullopt; }
    // Answers every print request with the same PDF file, so printing never waits for a dialog.
    std::optional<PrintChoice> print(const PrintRequest &) override
    {
        PrintChoice c;
        c.pdfFile = m_pdf;
        return c;
    }
    // Any dialog returns 0 at once without being shown.
    int exec(QDialog &) override { return 0; }
    void showHelp(const QString &) override {}

private:
    QString m_pdf;
};

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when none is set, so QApplication can start
    // without a display while a caller's choice is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // A count that is not a number reads as 0 and is raised to 1.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    // The support files are copied so the kept report lands in a temporary folder.
    QTemporaryDir dir;
    const QDir build(Places::programFolder());
    // Only files whose names start with "QLM " are copied. Once the program folder is moved, the
    // report is written inside the temporary folder.
    for (const QString &name : build.entryList({QStringLiteral("QLM *")}, QDir::Files))
        QFile::copy(build.filePath(name), dir.filePath(name));
    Places::setProgramFolder(dir.path());
    BenchUi bench(dir.filePath(QStringLiteral("report.pdf")));
    setUi(&bench);

    ReportRows data;
    // Row i falls on January 1, 2026 plus i/25 days, so there are 25 rows a day. The typist
    // switches every 12 rows (rows 0-11 jd-Jane, 12-23 bk-Bob), and the line counts cycle from 20
    // to 49.
    for (int i = 0; data.size() < n; ++i) {
        const QDate date = QDate(2026, 1, 1).addDays(i / 25);
        const QString trans = (i / 12) % 2 ? QStringLiteral("bk-Bob") : QStringLiteral("jd-Jane");
        data << makeReportRow({reportDateText(date), QStringLiteral("AB"), trans, QStringLiteral("%1 note.doc").arg(i),
                               QStringLiteral("Note"), QString::number(20 + i % 30), QString::number(20 + i % 30),
                               dateIndexText(date)});
    }
    // Rows are sorted before subtotals are inserted, and the printed lines are built from the
    // subtotalled rows.
    sortReportRows(data);
    const ReportRows rows = processSubTotals(data);
    const QList<PrintLine> lines = BillingReportPrint::lines(rows);

    WordApp word;
    word.start();
    QElapsedTimer t;
    t.start();
    // Only the print call is timed; building the rows and lines above is not included.
    const TemplatePrinter::Result r = TemplatePrinter(word).print(BillingReportPrint::report(QStringLiteral("Smith")), lines);
    const double seconds = t.nsecsElapsed() / 1e9;
    // The lines are paginated again with an empty report name, just to get the page count for the
    // summary.
    const int pages = int(TemplatePrinter::paginate(BillingReportPrint::report({}), lines).size());
    std::printf("billing report: %d data rows, %lld grid rows with subtotals, %lld printed lines, %d pages\n", n,
                static_cast<long long>(rows.size()), static_cast<long long>(lines.size()), pages);
    // The rate divides the grid rows, subtotals included, by the print time.
    std::printf("printed to PDF in %.2f s: %.0f rows/s%s\n", seconds, rows.size() / seconds,
                r == TemplatePrinter::Result::Printed ? "" : " (printing FAILED)");
    setUi(nullptr);
    word.quit();
    // The exit code reflects only whether the print succeeded.
    return r == TemplatePrinter::Result::Printed ? 0 : 1;
}
