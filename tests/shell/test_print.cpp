#include "QlmTest.h"

#include "frmQLMPrint.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// The one print dialog, worked as a user works it, over made-up lists of the print service's
// printers. The settings store is the test's own, so "the last folder used" starts empty.
class PrintDialogTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        settings().save("Settings", "PdfFolder", path("start"));
        QDir().mkpath(path("start"));
    }
    static Ui::PrintRequest request(int copies = 1, bool batches = false, const QString &document = "Billing Report")
    {
        Ui::PrintRequest r;
        r.title = "Print";
        r.pageCount = 4;
        r.copies = copies;
        r.batches = batches;
        r.documentName = document;
        return r;
    }
    static void choose(frmQLMPrint &d, const QString &entry)
    {
        const int at = d.cmbPrinter->findText(entry);
        ASSERT_GE(at, 0) << entry.toStdString();
        d.cmbPrinter->setCurrentIndex(at);
    }
    static void retype(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};

} // namespace

// No printer installed: the PDF file is chosen at the start, named after the document, in the
// folder the last PDF went to, one copy even where the command proposes two.
TEST_F(PrintDialogTest, WithoutAPrinterThePdfIsChosen)
{
    frmQLMPrint d(request(2, false, "12-4-26 - Lakeside Family Practice - Invoice"), {}, {});
    EXPECT_EQ(d.cmbPrinter->count(), 1);
    EXPECT_EQ(d.cmbPrinter->currentText(), "PDF file");
    EXPECT_EQ(d.lblPdf->text(), "PDF file:");
    EXPECT_TRUE(d.txtPdf->isEnabled());
    EXPECT_EQ(d.txtPdf->text(), path("start/12-4-26 - Lakeside Family Practice - Invoice.pdf"));
    EXPECT_EQ(d.spnCopies->value(), 1);

    // Another folder, not there yet: it is made, and it is the one offered next time.
    retype(d.txtPdf, path("out/june"));
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const Ui::PrintChoice c = d.choice();
    EXPECT_EQ(c.pdfFile, path("out/june.pdf"));
    EXPECT_EQ(c.printer, "");
    EXPECT_EQ(c.copies, 1);
    EXPECT_EQ(c.pages, "");
    EXPECT_TRUE(QFileInfo(path("out")).isDir());

    frmQLMPrint next(request(), {}, {});
    EXPECT_EQ(next.txtPdf->text(), path("out/Billing Report.pdf"));
    // A name that cannot be a file name is made one.
    frmQLMPrint directory(request(1, false, "Doctor Phone/Fax Directory"), {}, {});
    EXPECT_EQ(directory.txtPdf->text(), path("out/Doctor Phone-Fax Directory.pdf"));
}

// With printers, the print service's standard one is chosen with the copies proposed; the PDF
// takes one copy, and back on a printer the proposal returns.
TEST_F(PrintDialogTest, PrintersComeFirstAndThePdfTakesOneCopy)
{
    frmQLMPrint d(request(2), {"Front Desk", "Office Laser"}, "Office Laser");
    EXPECT_EQ(d.cmbPrinter->count(), 3);
    EXPECT_EQ(d.cmbPrinter->currentText(), "Office Laser");
    EXPECT_FALSE(d.txtPdf->isEnabled());
    EXPECT_EQ(d.spnCopies->value(), 2);
    choose(d, "PDF file");
    EXPECT_TRUE(d.txtPdf->isEnabled());
    EXPECT_EQ(d.spnCopies->value(), 1);
    choose(d, "Front Desk");
    EXPECT_EQ(d.spnCopies->value(), 2);

    // Pages from 1 to 4 only.
    const struct
    {
        const char *typed;
        bool ok;
    } pages[] = {{"1,3-4", true}, {" 2 - 3 ", true}, {"", true}, {"5", false}, {"0", false}, {"3-2", false}, {"1;2", false}};
    for (const auto &p : pages) {
        retype(d.txtPages, p.typed);
        EXPECT_EQ(d.cmdOK->isEnabled(), p.ok) << p.typed;
    }
    retype(d.txtPages, "1,3-4");
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const Ui::PrintChoice c = d.choice();
    EXPECT_EQ(c.printer, "Front Desk");
    EXPECT_EQ(c.pdfFile, "");
    EXPECT_EQ(c.copies, 2);
    EXPECT_EQ(c.pages, "1,3-4");

    // No standard printer: the first one.
    frmQLMPrint first(request(), {"Front Desk", "Office Laser"}, {});
    EXPECT_EQ(first.cmbPrinter->currentText(), "Front Desk");
}

// A project prints in many parts: a PDF folder that gets one file per part, no page range.
TEST_F(PrintDialogTest, AProjectChoosesAPdfFolder)
{
    frmQLMPrint d(request(1, true), {}, {});
    EXPECT_EQ(d.cmbPrinter->currentText(), "PDF file in a folder");
    EXPECT_EQ(d.lblPdf->text(), "PDF folder:");
    EXPECT_EQ(d.txtPdf->text(), path("start"));
    EXPECT_TRUE(d.txtPages->isHidden());
    m_ui->expectFolder(path("project"));
    QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
    EXPECT_EQ(d.txtPdf->text(), path("project"));
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.choice().pdfFolder, path("project"));
    EXPECT_EQ(d.choice().pdfFile, "");
    EXPECT_EQ(settings().get("Settings", "PdfFolder"), path("project"));
}

// A PDF file that is there already is replaced only when the user says so.
TEST_F(PrintDialogTest, AnExistingPdfIsReplacedOnlyOnYes)
{
    QFile old(path("start/Billing Report.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    frmQLMPrint d(request(), {}, {});
    const QString ask = path("start/Billing Report.pdf") + " already exists.\n\nDo you want to replace it?";
    m_ui->expectMessage(ask, QMessageBox::No);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(m_ui->last().defaultButton, QMessageBox::No);
    m_ui->expectMessage(ask, QMessageBox::Yes);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.choice().pdfFile, path("start/Billing Report.pdf"));
}
