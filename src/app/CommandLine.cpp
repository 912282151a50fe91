/*
 * Reads the whole command line in prepare() before the application object exists, and prints help
 * or a refusal there with no display needed. A good job is stored in g_job, and for any job but
 * the window the offscreen platform and a quiet message handler are set up. run(), called later,
 * dispatches on that job: a billing worker and the demonstration office run first, then --office
 * is applied, and only then are bill and directory run. Both of those check the settings store
 * first and never make or rewrite it.
 */
#include "CommandLine.h"

#include "BillCommand.h"
#include "CliUi.h"
#include "ConsoleLines.h"
#include "Directories.h"
#include "DemoOffice.h"
#include "ParallelBilling.h"
#include "Places.h"
#include "StoreCheck.h"
#include "WordApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace CommandLine {

namespace {

using ConsoleLines::printErr;

// The word processor is started in the background for the office's documents and quit whether or
// not the office was made, before the result is checked.
int demo(const QString &dir, const QString &programFolder)
{
    WordApp word;
    word.startInBackground();
    QString error;
    // Each step is printed on the standard error as it happens, so a long creation shows progress.
    const bool made = DemoOffice::create(word, dir, programFolder, Places::today(), &error,
                                         [](const QString &step) { printErr(step); });
    word.quit();
    if (!made) {
        printErr(QStringLiteral("quillmate --demo: ") + error);
        return 1;
    }
    const DemoOffice::Layout where = DemoOffice::layout(dir);
    // Printed as M/d/yyyy, with no leading zeros, which is the form the bill command's --from and
    // --to read, so the printed command can be pasted as is.
    const QString from = DemoOffice::weekStart(Places::today()).toString(QStringLiteral("M/d/yyyy"));
    const QString to = DemoOffice::weekEnd(Places::today()).toString(QStringLiteral("M/d/yyyy"));
    std::printf("Demonstration office: %s\n", qPrintable(where.root));
    std::printf("Documents dated %s to %s in %s\n", qPrintable(from), qPrintable(to), qPrintable(where.practicesFolder));
    std::printf("Start the program on it: quillmate --office \"%s\"\n", qPrintable(where.root));
    std::printf("Bill a practice: quillmate --office \"%s\" bill --practice \"Lakeside Family Practice\" --from %s --to %s\n",
                qPrintable(where.root), qPrintable(from), qPrintable(to));
    return 0;
}

// Why the settings store cannot serve a job that reads it before its work; `holdsNothing` tells a
// store that is not there or is empty. Such a store is told, with where it is, and never made or
// rewritten here: a refused job writes nothing.
QString storeProblem(bool *holdsNothing)
{
    // A missing file and a zero-byte file both set holdsNothing; a folder at that path exists but
    // is not a file, so it is left to StoreCheck to judge.
    const QString store = Places::settingsFile();
    const QFileInfo info(store);
    *holdsNothing = !info.exists() || (info.isFile() && info.size() == 0);
    if (!info.exists())
        return QStringLiteral("the settings store %1 does not exist").arg(store);
    if (*holdsNothing)
        return QStringLiteral("the settings store %1 is empty (0 bytes)").arg(store);
    // StoreCheck's text is made one line so the whole refusal stays one line on the standard
    // error.
    if (const QString problem = StoreCheck::problem(store); !problem.isEmpty())
        return QStringLiteral("the settings store %1 cannot be used: %2").arg(store, problem.simplified());
    return {};
}

int bill(const BillCommand::Options &options)
{
    bool holdsNothing = false;
    // Refused with exit code 2 before BillCommand::run touches anything. With no store, e.g.
    // --practice X, the line reads "quillmate bill: there is no practice "X": the settings store …
    // does not exist".
    if (const QString problem = storeProblem(&holdsNothing); !problem.isEmpty()) {
        printErr(QStringLiteral("quillmate bill: ")
                 + (holdsNothing ? QStringLiteral("there is no practice \"%1\": ").arg(options.practice) : QString()) + problem);
        return 2;
    }
    return BillCommand::run(options);
}

// Prints a phone/fax directory to a PDF file, as the Reports menu prints it to a printer.
int directory(bool doctors, const QString &pdf)
{
    bool holdsNothing = false;
    // The same store check as bill, so a directory is never printed from a missing, empty or
    // unusable store.
    if (const QString problem = storeProblem(&holdsNothing); !problem.isEmpty()) {
        printErr(QStringLiteral("quillmate directory: ") + (holdsNothing ? QStringLiteral("there is nothing to print: ") : QString())
                 + problem);
        return 2;
    }
    WordApp word;
    word.startInBackground();
    if (QString why; !Places::makeProgramFolder(&why)) {
        printErr(QStringLiteral("quillmate directory: ") + why);
        return 2;
    }
    // Printed under a passing name, then put in its place whole.
    const QString passing = QFileInfo(pdf).absolutePath() + QStringLiteral("/.quillmate-directory-%1.pdf").arg(getpid());
    // A leftover from an earlier run is removed, so the size check below sees only this run's
    // output.
    QFile::remove(passing);
    // Any message raised while printing is answered at once; print dialogs count as cancelled, so
    // the direct target set below is what produces the file.
    CliUi cli;
    setUi(&cli);
    Ui::PrintChoice target;
    target.pdfFile = passing;
    TemplatePrinter::setDirectTarget(target);
    if (doctors)
        Directories::printDoctorDirectory(word);
    else
        Directories::printTransDirectory(word);
    word.quit();
    // Both are reset before cli goes out of scope, so nothing later prints to the passing file or
    // reaches a destroyed interface.
    TemplatePrinter::setDirectTarget(std::nullopt);
    setUi(nullptr);
    // Placed only when something was printed, the old file is gone or never existed, and the
    // rename worked. A 0-byte result leaves an existing PDF untouched and exits with 1.
    const bool placed = QFileInfo(passing).size() > 0 && (QFile::remove(pdf) || !QFileInfo::exists(pdf)) && QFile::rename(passing, pdf);
    // Clears the passing file when the rename did not happen; after a rename it is already gone.
    QFile::remove(passing);
    if (!placed) {
        printErr(QStringLiteral("quillmate directory: the directory could not be printed to ") + pdf);
        return 1;
    }
    std::printf("%s directory PDF: %s\n", doctors ? "Doctor" : "Transcriptionist", qPrintable(pdf));
    return 0;
}

// The job the command line asked for, read by prepare() before the application was made.
Job g_job;

} // namespace

QString helpText()
{
    // Printed on the standard output by prepare(), which then ends the program with exit code 0.
    return QStringLiteral(
        "Usage:\n"
        "  quillmate [--office DIR]\n"
        "  quillmate --demo DIR\n"
        "  quillmate [--office DIR] bill --practice NAME --from M/D/YYYY --to M/D/YYYY\n"
        "            [--merge FILE] [--report FILE] [--invoice-pdf FILE] [--jobs N]\n"
        "  quillmate [--office DIR] directory doctors|transcriptionists --pdf FILE\n"
        "  quillmate --help\n"
        "\n"
        "Without a command Quillmate opens its window on the user's own settings.\n"
        "\n"
        "  --office DIR   Work on the office in DIR (one made by --demo): its settings store\n"
        "                 DIR/config/settings.sqlite and its program folder DIR/program instead of\n"
        "                 the user's own settings and the program's folder.\n"
        "  --demo DIR     Make a demonstration office in DIR (a new or empty folder) and end: the\n"
        "                 sample practices, doctors and transcriptionists in a settings store of its\n"
        "                 own, a copy of the templates and the database, and a week of typed notes,\n"
        "                 letters and labels (dated Monday to Friday of last week) in the practice\n"
        "                 folders DIR/practices/NAME. The user's own settings are not touched.\n"
        "  --help         Show this text and end.\n"
        "\n"
        "bill: bill one practice's documents for a range of dates by the practice's saved billing\n"
        "rules, as the billing window does, without a window:\n"
        "  --practice NAME      the practice as its display name is saved (case does not matter)\n"
        "  --from M/D/YYYY      the first billed date\n"
        "  --to M/D/YYYY        the last billed date (the same as --from for one day); one bill covers\n"
        "                       a year at most, as the documents' names carry only month and day\n"
        "  --merge FILE         a report file (.rpt) whose rows the new ones are merged with\n"
        "  --report FILE        write the subtotalled billing report to this report file (.rpt)\n"
        "  --invoice-pdf FILE   write the practice's invoice as a PDF file (uses up one invoice\n"
        "                       number, as the invoice window does)\n"
        "  --jobs N             bill with N word-processor offices side by side (1 to 8; default 1)\n"
        "The billing history is recorded when the database functions are turned on. On a terminal\n"
        "the progress is one line rewritten in place, otherwise one line per document, both on the\n"
        "standard error; the results are printed on the standard output: a summary line\n"
        "  PRACTICE FIRST-LAST: N documents, N lines, total $AMOUNT\n"
        "and the paths written (\"Report file: PATH\", \"Invoice PDF: PATH\").\n"
        "A billing stopped before its end (the program killed, the machine down) is finished by the\n"
        "next bill or window start, never billed twice: billing the same practice and dates again\n"
        "prints that billing's result.\n"
        "Nothing waits for an answer: each message is printed on the standard error as one line\n"
        "starting \"quillmate: \" and answered at once. A question takes its default button, or No\n"
        "when it has none: a document whose doctor or typist is not recognised is not assigned\n"
        "one and is left out, a file in the way is neither replaced nor renamed. File, folder,\n"
        "print and input dialogs count as cancelled.\n"
        "\n"
        "directory: print the doctor or transcriptionist phone/fax directory to a PDF file, as\n"
        "Reports > Print Doctor (Trans) Phone/Fax Directory prints it.\n"
        "\n"
        "Exit status:\n"
        "  0  success\n"
        "  1  a document was not billed (each is listed as \"not billed: PATH\"), no document was\n"
        "     found for the dates, the report file to merge ends in a record cut short (the records\n"
        "     before it are merged), or a result (report file, invoice, history) could not be written\n"
        "  2  a bad argument, or a practice, practice folder, file or setting that is missing; the\n"
        "     practice is being billed by another run at the moment; or something the billing would\n"
        "     write cannot be written (a folder, the history database, the invoice number). Nothing\n"
        "     is billed; one line on the standard error says which\n");
}

std::optional<Job> parse(const QStringList &arguments, QString *error)
{
    // Stores the one-line refusal and returns an empty job, so each check below is a single
    // return.
    const auto refuse = [error](const QString &line) {
        *error = line;
        return std::optional<Job>();
    };
    QStringList args = arguments;
    Job job;
    // Checked before anything else: a worker's remaining arguments go to runWorker untouched, even
    // one that reads --help.
    if (args.value(0) == QLatin1String("bill-worker")) {
        job.kind = Job::Kind::Worker;
        job.workerArguments = args.mid(1);
        return job;
    }
    // --help or -h anywhere wins over every other job and over bad arguments, e.g. "quillmate bill
    // --help" prints the help.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        job.kind = Job::Kind::Help;
        return job;
    }
    // --demo must come first and alone. After --office it falls through to the unknown-argument
    // refusal.
    if (args.value(0) == QLatin1String("--demo")) {
        if (args.size() != 2 || args.at(1).isEmpty())
            return refuse(QStringLiteral("quillmate --demo: give one folder: quillmate --demo DIR"));
        // Checked before emptiness, so a folder that already holds an office gets its own message.
        if (DemoOffice::exists(args.at(1)))
            return refuse(QStringLiteral("quillmate --demo: %1 already holds an office; choose a new or empty folder")
                              .arg(QDir(args.at(1)).absolutePath()));
        // Hidden entries count, so a folder holding only dot files is refused.
        if (!QDir(args.at(1)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            return refuse(QStringLiteral("quillmate --demo: %1 is not empty; choose a new or empty folder")
                              .arg(QDir(args.at(1)).absolutePath()));
        job.kind = Job::Kind::Demo;
        job.folder = args.at(1);
        return job;
    }
    // --office is taken only as the first argument and its folder must already hold an office; it
    // is stored here but applied only in run(), and the rest of the line is read as if it were
    // absent.
    if (args.value(0) == QLatin1String("--office")) {
        if (args.size() < 2 || args.at(1).isEmpty())
            return refuse(QStringLiteral("quillmate: --office needs a folder"));
        if (!DemoOffice::exists(args.at(1)))
            return refuse(QStringLiteral("quillmate: %1 holds no office (make one with quillmate --demo DIR)")
                              .arg(QDir(args.at(1)).absolutePath()));
        job.office = args.at(1);
        args = args.mid(2);
    }
    if (args.value(0) == QLatin1String("bill")) {
        QString why;
        // Everything bill needs to refuse is checked here, including reading the --merge file and
        // checking the outputs, all before the application object exists.
        const std::optional<BillCommand::Options> options = BillCommand::parse(args.mid(1), &why);
        if (!options)
            return refuse(QStringLiteral("quillmate bill: ") + why);
        job.kind = Job::Kind::Bill;
        job.bill = *options;
        return job;
    }
    if (args.value(0) == QLatin1String("directory")) {
        const QStringList d = args.mid(1);
        // Worked out before the shape check but used only once that check passes.
        job.doctors = d.value(0) == QLatin1String("doctors");
        // Exactly three words, in this order: doctors or transcriptionists, --pdf, then a
        // non-empty file name.
        if (d.size() != 3 || (!job.doctors && d.value(0) != QLatin1String("transcriptionists"))
            || d.value(1) != QLatin1String("--pdf") || d.value(2).isEmpty())
            return refuse(QStringLiteral("quillmate directory: give doctors or transcriptionists and --pdf FILE"));
        // Made absolute so the refusals below, and the final line printed, show the full path.
        job.pdf = QFileInfo(d.at(2)).absoluteFilePath();
        if (QFileInfo(job.pdf).isDir())
            return refuse(QStringLiteral("quillmate directory: --pdf %1 is a folder; give the name of the file to write").arg(job.pdf));
        // A missing parent folder is refused here rather than after the word processor has been
        // started and the directory printed.
        if (!QFileInfo(QFileInfo(job.pdf).absolutePath()).isDir())
            return refuse(QStringLiteral("quillmate directory: --pdf %1: its folder does not exist").arg(job.pdf));
        job.kind = Job::Kind::Directory;
        return job;
    }
    // Any first word left unrecognised is refused; an empty remainder means the window, with
    // --office when given.
    if (!args.isEmpty())
        return refuse(QStringLiteral("quillmate: unknown argument \"%1\" (see quillmate --help)").arg(args.first()));
    return job;
}

// Arguments are decoded from the local 8-bit encoding. The returned value is an exit code only
// when the program ends here.
std::optional<int> prepare(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const std::optional<Job> job = parse(arguments, &error);
    if (!job) {
        printErr(error);
        return 2;
    }
    if (job->kind == Job::Kind::Help) {
        std::printf("%s", qPrintable(helpText()));
        return 0;
    }
    // Kept for run(), which is called after the application object has been made.
    g_job = *job;
    // Only starting the window needs a display.
    if (job->kind == Job::Kind::Window)
        return std::nullopt;
    // An explicit platform choice in the environment is kept; otherwise a job runs offscreen and
    // needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A job's standard error carries its messages one per line: the notes the windowing system
    // makes about a machine without a desktop session are left out.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        if (type == QtWarningMsg
            && (text.startsWith(QLatin1String("QStandardPaths:")) || text.contains(QLatin1String("propagateSizeHints"))))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    return std::nullopt;
}

std::optional<int> run()
{
    // A worker and the demonstration office are run before --office is applied. Neither can carry
    // one, since both must be the first argument.
    const Job &job = g_job;
    switch (job.kind) {
    case Job::Kind::Worker:
        return ParallelBilling::runWorker(job.workerArguments);
    case Job::Kind::Demo:
        // The demonstration office is copied from the program's own support folder.
        return demo(job.folder, Places::supportFolder());
    case Job::Kind::Help: // answered by prepare()
        return 0;
    default:
        break;
    }
    // Applied before bill and directory check the store, so both work on the office's store. The
    // window also starts with it applied.
    if (!job.office.isEmpty())
        DemoOffice::use(job.office);
    if (job.kind == Job::Kind::Bill)
        return bill(job.bill);
    if (job.kind == Job::Kind::Directory)
        return directory(job.doctors, job.pdf);
    // Only the window job gets here, and it is told to start its window.
    return std::nullopt;
}

} // namespace CommandLine
