// The project window's Format command: the walk over the ticked files. What is done to each
// file is Formatter's (Formatting.h).

#include "frmQLMProjectForm.h"

#include "Formatting.h"
#include "Messages.h"
#include "Ui.h"
#include "frmQLMMainForm.h"

#include <QApplication>
#include <QListWidget>

void frmQLMProjectForm::cmdFormat_Click()
{
    auto *main = frmQLMMainForm::instance();
    const bool access = main && main->blnAccess;
    if (!Formatter::databaseReady(access, blnCreateData))
        return;
    if (projectFiles.isEmpty())
        return;
    const QList<int> rows = tickedRowsOrTell();
    if (rows.isEmpty())
        return;

    Formatter formatter(m_word, {access, blnCreateData});
    for (int row : rows) {
        if (row >= projectFiles.count())
            continue;
        const ProjectFiles::Entry &file = projectFiles.at(row);
        lstSourceProjectFiles->setCurrentRow(row);
        HighlightRow(row);
        setStatus((blnCreateData ? QStringLiteral("Extracting Referrals from ") : QStringLiteral("Formatting ")) + file.name);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        try {
            const QString mark = formatter.formatFile(file);
            if (!mark.isEmpty())
                setCell(row, ColFormated, mark);
        } catch (const WordError &e) {
            // The file is reported and the run goes on; after a lost office the next file is
            // opened again in a fresh one.
            Messages::errorHandler(QStringLiteral("cmdFormat"), e.number(), e.description());
        }
    }
    // The office's find keeps no state between searches here, so there is nothing to reset.
    setStatus(Messages::kReady);
}
