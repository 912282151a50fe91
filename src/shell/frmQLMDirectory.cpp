/*
 * Runs a folder chooser dialog: a list of the root paths of the mounted, ready volumes, a tree of
 * folders only, and a read-only field that mirrors the tree's current folder in native separators.
 * The tree's current item drives the field through the selection model. selectFolder moves the
 * tree, the field and the drive list together, and choosing a drive selects its root folder.
 * folder() reads the answer back from the field, so the field is the one place the choice is kept.
 */
#include "frmQLMDirectory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

frmQLMDirectory::frmQLMDirectory(const QString &startFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQLMDirectory"));
    setWindowTitle(QStringLiteral("Select Directory"));

    drvDrive = new QComboBox(this);
    drvDrive->setObjectName(QStringLiteral("drvDrive"));
    // The drives of this system are its mounted volumes.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            drvDrive->addItem(volume.rootPath());

    m_model = new QFileSystemModel(this);
    // Folders only, without the . and .. entries; setting the root path starts the model loading
    // the file system.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    dirFolder = new QTreeView(this);
    dirFolder->setObjectName(QStringLiteral("dirFolder"));
    dirFolder->setModel(m_model);
    // Only the name column stays; the others are hidden, along with the header.
    for (int column = 1; column < m_model->columnCount(); ++column)
        dirFolder->hideColumn(column);
    dirFolder->header()->hide();

    txtFolderName = new QLineEdit(this);
    txtFolderName->setObjectName(QStringLiteral("txtFolderName"));
    txtFolderName->setReadOnly(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Drive:"), drvDrive);
    form->addRow(QStringLiteral("Folder Name:"), txtFolderName);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(dirFolder, 1);
    layout->addWidget(buttons);

    connect(dirFolder->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { txtFolderName->setText(QDir::toNativeSeparators(m_model->filePath(current))); });
    connect(drvDrive, &QComboBox::activated, this, &frmQLMDirectory::driveChosen);

    // An empty start folder falls back to the user's home folder.
    selectFolder(startFolder.isEmpty() ? QDir::homePath() : startFolder);
    resize(420, 480);
}

QString frmQLMDirectory::folder() const { return QDir::fromNativeSeparators(txtFolderName->text()); }

void frmQLMDirectory::selectFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(folder);
    // A path the model does not know, such as one that does not exist, changes nothing.
    if (!index.isValid())
        return;
    dirFolder->setCurrentIndex(index);
    dirFolder->scrollTo(index);
    txtFolderName->setText(QDir::toNativeSeparators(m_model->filePath(index)));
    const QString root = QStorageInfo(folder).rootPath();
    // The drive list shows the volume holding the folder; findText gives -1 when that volume is
    // not listed, for example when it was not ready as the dialog opened, and the list then keeps
    // its entry.
    const int drive = drvDrive->findText(root);
    if (drive >= 0)
        drvDrive->setCurrentIndex(drive);
}

void frmQLMDirectory::driveChosen(int index)
{
    const QString drive = drvDrive->itemText(index);
    // activated comes only from the user, so resetting the index below does not call this method
    // again.
    if (!QDir(drive).isReadable()) {
        // Back to the drive of the folder shown.
        const int shown = drvDrive->findText(QStorageInfo(folder()).rootPath());
        if (shown >= 0)
            drvDrive->setCurrentIndex(shown);
        return;
    }
    selectFolder(drive);
}
