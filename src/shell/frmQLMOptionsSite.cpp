// The options window's "Site Corrections" tab: the practices whose documents formatting corrects
// in particular ways, and the data those corrections use.

#include "frmQLMOptions.h"

#include "SettingsStore.h"
#include "SiteCorrections.h"
#include "Ui.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Splits on newlines, trims each line and drops the blank ones; for example " Smith \n\n Jones"
// gives ["Smith", "Jones"]. This is the inverse of the newline join in loadSiteCorrections.
QStringList lines(const QPlainTextEdit *edit)
{
    QStringList out;
    for (const QString &line : edit->toPlainText().split(u'\n'))
        if (!line.trimmed().isEmpty())
            out.append(line.trimmed());
    return out;
}

} // namespace

// Builds the page and its fields, but does not fill them; loadSiteCorrections does that. The list
// lambda makes Tab move to the next field instead of typing a tab character into the text box.
QWidget *frmQLMOptions::buildSiteTab()
{
    auto *page = new QWidget(this);
    const auto edit = [page](QLineEdit *&e, const char *name) {
        e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
    };
    const auto list = [page](QPlainTextEdit *&e, const char *name) {
        e = new QPlainTextEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setTabChangesFocus(true);
    };
    edit(txtAddressPruningPractice, "txtAddressPruningPractice");
    edit(txtAddressPruningZip, "txtAddressPruningZip");
    // The mask allows five digits and shows '_' for each position not yet typed.
    txtAddressPruningZip->setInputMask(QStringLiteral("00000;_"));
    list(txtPrunedSurnames, "txtPrunedSurnames");
    edit(txtDatePlaceholderPractice, "txtDatePlaceholderPractice");
    list(txtSpacingPractices, "txtSpacingPractices");
    edit(txtCoverLetterRuleDoctor, "txtCoverLetterRuleDoctor");
    edit(txtOwnFormLetterDoctor, "txtOwnFormLetterDoctor");

    auto *form = new QFormLayout(page);
    auto *note = new QLabel(QStringLiteral("Formatting applies these corrections only to the practices named here. "
                                           "Leave a practice empty to apply no correction."),
                            page);
    note->setWordWrap(true);
    form->addRow(note);
    form->addRow(QStringLiteral("Prune doctors' addresses for practice"), txtAddressPruningPractice);
    form->addRow(QStringLiteral("ZIP code of those addresses"), txtAddressPruningZip);
    form->addRow(QStringLiteral("Doctors' surnames (one a line)"), txtPrunedSurnames);
    form->addRow(QStringLiteral("Remove \"00/00/00\" for practice"), txtDatePlaceholderPractice);
    form->addRow(QStringLiteral("Add back spacing for practices (one a line)"), txtSpacingPractices);
    form->addRow(QStringLiteral("Cover letters only for \"cl\" rows, doctor (initials)"), txtCoverLetterRuleDoctor);
    form->addRow(QStringLiteral("Own form letters \"QLM <initials> Form\", doctor (initials)"), txtOwnFormLetterDoctor);
    return page;
}

// Reads the stored corrections through settings(). Each list is shown one entry a line, matching
// the text boxes' labels.
void frmQLMOptions::loadSiteCorrections()
{
    const SiteCorrections site = SiteCorrections::load(settings());
    txtAddressPruningPractice->setText(site.addressPruningPractice);
    txtAddressPruningZip->setText(site.addressPruningZip);
    txtPrunedSurnames->setPlainText(site.prunedSurnames.join(u'\n'));
    txtDatePlaceholderPractice->setText(site.datePlaceholderPractice);
    txtSpacingPractices->setPlainText(site.spacingPractices.join(u'\n'));
    txtCoverLetterRuleDoctor->setText(site.coverLetterRuleDoctor);
    txtOwnFormLetterDoctor->setText(site.ownFormLetterDoctor);
}

// Builds a fresh SiteCorrections from the fields alone, so whatever the form shows replaces the
// stored values. Single-line fields are trimmed, and lists lose their blank lines through lines().
void frmQLMOptions::saveSiteCorrections()
{
    SiteCorrections site;
    site.addressPruningPractice = txtAddressPruningPractice->text().trimmed();
    site.addressPruningZip = txtAddressPruningZip->text().trimmed();
    site.prunedSurnames = lines(txtPrunedSurnames);
    site.datePlaceholderPractice = txtDatePlaceholderPractice->text().trimmed();
    site.spacingPractices = lines(txtSpacingPractices);
    site.coverLetterRuleDoctor = txtCoverLetterRuleDoctor->text().trimmed();
    site.ownFormLetterDoctor = txtOwnFormLetterDoctor->text().trimmed();
    // Saved inside OK's batch: a refused save is reported once, by OK, with the other settings.
    site.save(settings());
}
