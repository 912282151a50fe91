#pragma once

#include "MasterDataForm.h"

class QComboBox;

// "Doctor Information": a practice's doctors and their formatting profiles.
class frmQLMDoctorInfo : public MasterDataForm
{
    Q_OBJECT

public:
    explicit frmQLMDoctorInfo(QWidget *parent = nullptr);

    void lockPractice(const QString &practice);

    QComboBox *cboSelectPractice;

protected:
    bool saveRecord() override { return true; }
};
