#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

// The one way the program talks to the user in a dialog: message boxes, input boxes, file and
// folder choosers, the print dialog, modal windows and help. The program shows Qt dialogs;
// tests answer from a script and check what was shown.
class Ui
{
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;
    using Icon = QMessageBox::Icon;

    struct Message
    {
        QString text;
        QString title;
        Buttons buttons = QMessageBox::Ok;
        Icon icon = QMessageBox::NoIcon;
        Button defaultButton = QMessageBox::NoButton;
        // Texts that replace the standard texts of some buttons ("Open the demonstration office").
        QList<QPair<Button, QString>> buttonTexts = {};
    };

    struct FileRequest
    {
        QString title;
        QString folder;       // the folder the dialog opens in
        QString fileName;     // the proposed name (save) or the preselected one (open)
        QString filter;       // "Word Documents (*.doc);;All Files (*)"
        bool multiple = false; // open: several files may be chosen
        QString defaultSuffix; // save: added to a typed name without one, before the overwrite check
    };

    // What a print command asks for. Every command shows the same choice: the print service's
    // printers and a PDF file, with the PDF preselected where no printer is installed.
    struct PrintRequest
    {
        QString title;
        int pageCount = 0;     // > 0: a page range may be given
        int copies = 1;        // proposed for a printer; a PDF proposes 1
        // Work sent in many print calls (a project): a PDF folder that gets one numbered PDF per
        // print call instead of a single PDF file, and no page range.
        bool batches = false;
        QString documentName;  // names the proposed PDF file ("Billing Report" gives "Billing Report.pdf")
    };

    // Where and how to print; `pdfFile` set means a PDF file instead of a printer.
    struct PrintChoice
    {
        QString printer;
        QString pdfFile;
        int copies = 1;
        QString pages; // empty: all pages; otherwise "1,3,5-7"
        // Set: "PDF file in a folder", one numbered PDF per print call in this folder.
        QString pdfFolder;
    };

    virtual ~Ui() = default;

    virtual Button message(const Message &message) = 0;
    // The text typed, or nothing when the box was cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText) = 0;
    // The chosen files; empty when cancelled.
    virtual QStringList openFiles(const FileRequest &request) = 0;
    // The chosen name; empty when cancelled.
    virtual QString saveFile(const FileRequest &request) = 0;
    // The folder chooser ("Select Directory"); nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString &startFolder) = 0;
    // The print destination dialog; nothing when cancelled.
    virtual std::optional<PrintChoice> print(const PrintRequest &request) = 0;
    // Runs a window modally and returns its result code.
    virtual int exec(QDialog &dialog) = 0;
    // Opens the help at a topic (an HTML page beside the program).
    virtual void showHelp(const QString &topicFile) = 0;
    // A password box: what is typed is not shown. Nothing when cancelled.
    virtual std::optional<QString> password(const QString &prompt, const QString &title)
    {
        return input(prompt, title, QString());
    }
};

Ui &ui();
// Installs another implementation (tests); nullptr goes back to the Qt dialogs.
void setUi(Ui *implementation);

// The program title shown on every message box unless a window says otherwise.
inline const QString kProgramTitle = QStringLiteral("Quillmate");

// Shorthand for a message box with the program title.
Ui::Button msgBox(const QString &text, Ui::Buttons buttons = QMessageBox::Ok,
                  Ui::Icon icon = QMessageBox::NoIcon, const QString &title = kProgramTitle,
                  Ui::Button defaultButton = QMessageBox::NoButton);
