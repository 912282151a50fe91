#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

// The folder chooser ("Select Directory"): a drive list, a folder tree and the read-only
// "Folder Name:" field that always shows the folder selected in the tree.
class frmQLMDirectory : public QDialog
{
    Q_OBJECT

public:
    explicit frmQLMDirectory(const QString &startFolder, QWidget *parent = nullptr);

    QString folder() const;
    void selectFolder(const QString &folder);

    QComboBox *drvDrive = nullptr;
    QTreeView *dirFolder = nullptr;
    QLineEdit *txtFolderName = nullptr;

private:
    void driveChosen(int index);

    QFileSystemModel *m_model = nullptr;
};
