#pragma once

#include "Ui.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The one print dialog of the program ("Print"): a printer of the print service or a PDF file
// ("PDF file in a folder" for a project, which prints in many parts). With no printer installed
// the PDF is chosen at the start; the PDF field holds the folder the last PDF went to. Copies
// start at what the command proposes for a printer and at 1 for a PDF.
class frmQLMPrint : public QDialog
{
    Q_OBJECT

public:
    // `printers` and `defaultPrinter` are the print service's (QPrinterInfo in the program).
    frmQLMPrint(const Ui::PrintRequest &request, const QStringList &printers, const QString &defaultPrinter,
                QWidget *parent = nullptr);

    QComboBox *cmbPrinter = nullptr;
    QLabel *lblPdf = nullptr;       // "PDF file:" or "PDF folder:"
    QLineEdit *txtPdf = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QSpinBox *spnCopies = nullptr;
    QLabel *lblPages = nullptr;
    QLineEdit *txtPages = nullptr;  // empty: all pages
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    bool pdfChosen() const;
    // What was chosen; meaningful once the dialog was accepted.
    Ui::PrintChoice choice() const;

    // The entry for a PDF instead of a printer.
    static QString pdfEntry(bool batches);
    // "1,3,5-7" within 1 to pageCount (empty: all pages).
    static bool validPages(const QString &pages, int pageCount);

private:
    void printerChosen();
    void update();
    void browse();
    void okClicked();

    Ui::PrintRequest m_request;
    QString m_pdfTarget; // the PDF file or folder, checked by OK
};
