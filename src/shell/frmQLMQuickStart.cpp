/*
 * Builds a child form that shows fixed setup steps in a read-only rich-text box with a Close
 * button under it. The constructor does all the work: it creates both widgets, names them, wires
 * the button to the form's own close and stacks them vertically.
 */
#include "frmQLMQuickStart.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

frmQLMQuickStart::frmQLMQuickStart(QWidget *parent)
    : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmQLMQuickStart"));
    setWindowTitle(QStringLiteral("Quick Start/Setup Instructions"));
    rtbInstructions = new QTextEdit(this);
    rtbInstructions->setObjectName(QStringLiteral("rtbInstructions"));
    // Read-only keeps the steps selectable and copyable but not editable; the HTML is set once
    // here and never changes afterwards.
    rtbInstructions->setReadOnly(true);
    rtbInstructions->setHtml(QStringLiteral(
        "<h2>Setting up Quillmate</h2>"
        "<ol>"
        "<li><b>Tools, Options:</b> enter your company's name, address and phone numbers, the "
        "default initials and name for files Quillmate creates, your printer's paper capacity, and "
        "the folders for projects, reports, invoices, backups and billed files.</li>"
        "<li><b>Tools, Practice Information:</b> add each client practice with its addresses, phone "
        "numbers and billing terms (Billing Info).</li>"
        "<li><b>Doctor Info</b> (in the practice window): add each doctor of the practice with the "
        "initials used on the reference line and the formatting profile of the doctor's notes and "
        "letters.</li>"
        "<li><b>Tools, Transcriptionist Information:</b> add each transcriptionist with pay, daily "
        "production and the doctors each one can type.</li>"
        "<li>To protect the program with passwords, tick password protection on the Password tab of "
        "Options and give each user the permissions needed.</li>"
        "<li><b>File, Backup Settings:</b> keep a backup of all settings once the setup is done.</li>"
        "</ol>"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // QWidget::close delivers a close event just as the window's own close control does, so both
    // ways of closing behave alike.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rtbInstructions);
    // Stretch 0 and right alignment keep the button at its natural size in the lower right corner,
    // while the text box takes all the extra height.
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(560, 420);
}
