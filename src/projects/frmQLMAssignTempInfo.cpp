/*
 * Provides a modal picker for a doctor or transcriptionist whose result travels through the main
 * form's blnUpdateTempInfo and strAssignTempInfo. Construction clears those two fields, OK stores
 * the combo's current text there, and Cancel clears them again; pick() then reads them back after
 * exec. askDoctor puts a Yes/No question in front of choose().
 */
#include "frmQLMAssignTempInfo.h"

#include "Ui.h"
#include "frmQLMMainForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Does nothing when there is no main form instance; pick() then falls back to the combo box's own
// text.
void setTempInfo(bool confirmed, const QString &choice)
{
    if (auto *main = frmQLMMainForm::instance()) {
        main->blnUpdateTempInfo = confirmed;
        main->strAssignTempInfo = choice;
    }
}

} // namespace

frmQLMAssignTempInfo::frmQLMAssignTempInfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQLMAssignTempInfo"));
    setModal(true);
    lblTempInfo = new QLabel(this);
    lblTempInfo->setObjectName(QStringLiteral("lblTempInfo"));
    cmbTempInfo = new QComboBox(this);
    cmbTempInfo->setObjectName(QStringLiteral("cmbTempInfo"));
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTempInfo);
    layout->addWidget(cmbTempInfo);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmQLMAssignTempInfo::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQLMAssignTempInfo::cmdCancel_Click);
    // Reset here so that a dialog closed without OK, for example with Escape, leaves no earlier
    // choice behind in the main form.
    setTempInfo(false, QString());
}

void frmQLMAssignTempInfo::cmdOk_Click()
{
    setTempInfo(true, cmbTempInfo->currentText());
    accept();
}

void frmQLMAssignTempInfo::cmdCancel_Click()
{
    setTempInfo(false, QString());
    reject();
}

QString frmQLMAssignTempInfo::choose(const QString &label, const QString &caption, const QStringList &items,
                                     QWidget *parent)
{
    return pick(label, caption, items, parent).value_or(QString());
}

std::optional<QString> frmQLMAssignTempInfo::pick(const QString &label, const QString &caption,
                                                  const QStringList &items, QWidget *parent)
{
    frmQLMAssignTempInfo dialog(parent);
    dialog.lblTempInfo->setText(label);
    dialog.setWindowTitle(caption);
    QStringList sorted = items;
    // The sort ignores case, so "adams" comes before "Baker". An empty list leaves no current
    // item, and OK then yields an empty text.
    sorted.sort(Qt::CaseInsensitive);
    dialog.cmbTempInfo->addItems(sorted);
    dialog.cmbTempInfo->setCurrentIndex(sorted.isEmpty() ? -1 : 0);
    const bool accepted = ui().exec(dialog) == QDialog::Accepted;
    if (!accepted)
        return std::nullopt;
    auto *main = frmQLMMainForm::instance();
    if (!main)
        return dialog.cmbTempInfo->currentText();
    // With a main form, the result is the text cmdOk_Click stored there, which is the combo's
    // current text at OK.
    return main->blnUpdateTempInfo ? main->strAssignTempInfo : QString();
}

QString frmQLMAssignTempInfo::askDoctor(const QString &problem, const QStringList &doctors, QWidget *parent)
{
    const auto answer = msgBox(problem + QStringLiteral("\n\nWould you like to temporarily assign a Doctor to this file?"),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning,
                               QStringLiteral("Assign Temp Doctor"));
    // Any answer other than Yes ends here with an empty text, indistinguishable from a cancelled
    // choice.
    if (answer != QMessageBox::Yes)
        return {};
    return choose(QStringLiteral("Select Doctor"), QStringLiteral("Assign temporary Doctor"), doctors, parent);
}
