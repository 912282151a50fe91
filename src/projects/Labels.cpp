// The label sheet of "Create Cover Letters/Labels": one sheet per doctor, its table's cells filled
// in order and continued across files, the sheet's Comments holding the cells used so far.

#include "CoverLetters.h"

#include "ProgressWindow.h"
#include "Ui.h"
#include "Values.h"
#include "frmQLMLabelCorrection.h"
#include "frmQLMProjectForm.h"

namespace {

// Labels across a sheet's row; cell n (from 0) is row n / 3 + 1, column n % 3 + 1.
constexpr int kLabelsAcross = 3;
// A label shows at most this many lines.
constexpr int kLabelLines = 5;

void writeLabel(Document &sheet, int cell, const QString &text)
{
    sheet.setCellText(1, cell / kLabelsAcross + 1, cell % kLabelsAcross + 1, text);
}

// A label cell showing more lines than its address has, or more than a label holds, goes to the
// correction window; what the user settles on replaces the cell.
void checkFit(Document &sheet, int cell, const QString &address, int addressLines)
{
    const int row = cell / kLabelsAcross + 1;
    const int column = cell % kLabelsAcross + 1;
    const int shown = sheet.cellLineCount(1, row, column);
    if (shown <= addressLines && shown <= kLabelLines)
        return;
    Selection sel = sheet.selection();
    sel.selectCell(1, row, column);
    LabelCellText current;
    current.text = QString(address).replace(u'\r', u'\n');
    current.fontName = sel.fontName();
    current.fontSize = sel.fontSize();
    const std::optional<LabelCellText> corrected = correctLabel(current);
    if (!corrected)
        return;
    sheet.setCellText(1, row, column, QString(corrected->text).replace(u'\n', u'\r'));
    sel.selectCell(1, row, column);
    sel.setFontName(corrected->fontName.isEmpty() ? QStringLiteral("Arial") : corrected->fontName);
    sel.setFontSize(corrected->fontSize > 0 ? corrected->fontSize : 10);
}

} // namespace

bool LettersLabels::PutLabelsOnForm(int row, ExtractedData &data, const Doctor &doctor, bool cleaned)
{
    const QString name = m_form.projectFiles.at(row).name;
    Document sheet;
    const Made made = projectDocument(sheet, row, QStringLiteral("Labels"), FileTypes::kLabel, doctor);
    if (made == Made::Missing)
        return false;
    if (made == Made::Cancelled)
        return true;
    const bool fresh = made == Made::New;

    int used = fresh ? 0 : Values::toInt(sheet.property(DocProperty::Comments));
    ProgressWindow progress(QStringLiteral("Creating Labels for ") + name, QStringLiteral("Creating labels for..."), name);
    const int maximum = std::max(1, int(data.rows.size()));
    int done = 0;
    try {
        for (ExtractedData::Row &r : data.rows) {
            progress.setProgress(std::min(++done, maximum), maximum);
            QString &address = r[ExtractedData::Address];
            if (!cleaned && !address.isEmpty()) {
                for (const QString &surname : m_site.prunedSurnames) {
                    if (!address.contains(surname, Qt::CaseInsensitive))
                        continue;
                    if (msgBox(QString(address).replace(u'\r', u'\n')
                                   + QStringLiteral("\n\nDo you want to remove the label for this doctor?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                               QStringLiteral("Caution! Remove address?"))
                        == QMessageBox::Yes) {
                        address.clear();
                        break;
                    }
                }
                if (!address.isEmpty())
                    cleanAddress(r);
            }
            if (address.isEmpty())
                continue;
            sheet.activate();
            if (used == 0)
                writeLabel(sheet, used++, doctor.initials.toUpper() + QStringLiteral(" Labels"));
            writeLabel(sheet, used, address);
            checkFit(sheet, used, address, Values::toInt(r[ExtractedData::AddressLines]));
            ++used;
        }
    } catch (const WordError &e) {
        // The labels made so far are still counted below.
        msgBox(e.description() + QStringLiteral("\nError : ") + QString::number(e.number())
               + QStringLiteral("\n\nWe have a problem in PutLabelsOnForm!!"));
    }
    setCell(row, frmQLMProjectForm::ColLabels, QString::number(used));
    sheet.setProperty(DocProperty::Comments, QString::number(used));
    if (!sheet.saved())
        sheet.save();
    m_word.document(name).activate();
    return true;
}
