#include "frmQLMDoctorInfo.h"

#include <QComboBox>

frmQLMDoctorInfo::frmQLMDoctorInfo(QWidget *parent)
    : MasterDataForm(parent)
{
    setObjectName(QStringLiteral("frmQLMDoctorInfo"));
    cboSelectPractice = new QComboBox(this);
}

void frmQLMDoctorInfo::lockPractice(const QString &) {}
