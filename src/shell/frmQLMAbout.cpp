/*
 * Builds the About dialog: a large bold program title, the version line and a row of OK and System
 * Info buttons. System Info gathers a text report about the machine and shows it in a message box.
 * The report comes from running uname, the platform's product name, two memory lines from the
 * kernel and two lines of an installed office suite's version file. A part that cannot be read is
 * left out, but without uname there is no report at all.
 */
#include "frmQLMAbout.h"

#include "Ui.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

frmQLMAbout::frmQLMAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQLMAbout"));
    setWindowTitle(QStringLiteral("About ") + kProgramTitle);
    lblTitle = new QLabel(kProgramTitle, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont big = lblTitle->font();
    // Six points above the label's own font size, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle->setFont(big);
    // QLM_VERSION must expand to a string literal, as QStringLiteral accepts literals only.
    lblVersion = new QLabel(QStringLiteral("Version ") + QStringLiteral(QLM_VERSION), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *info = new QPushButton(QStringLiteral("&System Info..."), this);
    info->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(info, &QPushButton::clicked, this, &frmQLMAbout::showSystemInfo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(info);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblVersion);
    // The stretch keeps the title and version at the top and the buttons at the bottom as the
    // dialog grows.
    layout->addStretch();
    layout->addLayout(buttons);
}

QString frmQLMAbout::systemInformation()
{
    // The system-information tool of this platform is uname, the kernel's memory figures and
    // the office's own version.
    const QString uname = QStandardPaths::findExecutable(QStringLiteral("uname"));
    if (uname.isEmpty())
        return {};
    QProcess process;
    process.start(uname, {QStringLiteral("-a")});
    // Waits at most five seconds; a timeout or a non-zero exit code gives the empty report, which
    // showSystemInfo turns into the unavailable message.
    if (!process.waitForFinished(5000) || process.exitCode() != 0)
        return {};
    QString text = QStringLiteral("System: ") + QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    text += QStringLiteral("\nOperating system: ") + QSysInfo::prettyProductName();
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = meminfo.readAll().split('\n');
        // simplified() collapses the padding, so a line such as "MemTotal:      8000 kB" is added
        // as "MemTotal: 8000 kB"; a file that cannot be opened adds nothing.
        for (const QByteArray &line : lines)
            if (line.startsWith("MemTotal:") || line.startsWith("MemAvailable:"))
                text += QStringLiteral("\n") + QString::fromLatin1(line.simplified());
    }
    QFile office(QStringLiteral("/usr/lib/libreoffice/program/versionrc"));
    if (office.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = office.readAll().split('\n');
        for (const QByteArray &line : lines)
            if (line.startsWith("ProductMajor=") || line.startsWith("BuildVersion="))
                text += QStringLiteral("\nOffice ") + QString::fromLatin1(line.trimmed());
    }
    return text;
}

void frmQLMAbout::showSystemInfo()
{
    const QString info = systemInformation();
    if (info.isEmpty())
        msgBox(QStringLiteral("System Information Is Unavailable At This Time"));
    else
        msgBox(info, QMessageBox::Ok, QMessageBox::Information, QStringLiteral("System Information"));
}
