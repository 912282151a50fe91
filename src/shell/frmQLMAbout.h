#pragma once

#include <QDialog>

class QLabel;

// "About Quillmate": the title, "Version 1.2.1", OK and "&System Info...".
class frmQLMAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmQLMAbout(QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;

    // What the system reports about itself; empty when nothing could be learned.
    static QString systemInformation();

private:
    void showSystemInfo();
};
