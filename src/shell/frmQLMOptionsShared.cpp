// The options window's "Shared office database" tab: whether this workstation keeps the settings
// store and the database on the office's PostgreSQL server, testing the connection, and copying
// this workstation's data there.

#include "frmQLMOptions.h"

#include "Messages.h"
#include "Places.h"
#include "SettingsStore.h"
#include "SharedDatabase.h"
#include "Ui.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>

namespace {

// The database file beside the program whose rows the copy takes.
const QString kDatabaseFile = QStringLiteral("QLM Database.mdb");
const QString kTitle = QStringLiteral("Shared Office Database");

// A connection of this window's own, closed when the work is done.
class Connection
{
public:
    explicit Connection(const QString &name) : m_name(name) {}
    ~Connection() { QSqlDatabase::removeDatabase(m_name); }
    bool open(const SharedDatabase::Target &target, QString *error)
    {
        return SharedDatabase::openAsking(m_name, target, error);
    }
    // Passes false so the lookup does not try to open the connection again: it returns the handle
    // that open() registered under this name.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace

// Must run before loadSharedDatabase, because the shared-tab members stay null until here. The
// edit lambda takes each member pointer by reference, so it fills that field itself and gives it
// its object name.
QWidget *frmQLMOptions::buildSharedTab()
{
    auto *page = new QWidget(this);
    const auto edit = [page](QLineEdit *&e, const char *name) {
        e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
    };
    chkSharedDatabase = new QCheckBox(
        QStringLiteral("Keep the settings and the database on the office's PostgreSQL server"), page);
    chkSharedDatabase->setObjectName(QStringLiteral("chkSharedDatabase"));
    edit(txtSharedHost, "txtSharedHost");
    edit(txtSharedPort, "txtSharedPort");
    // Only whole numbers from 1 to 65535 are accepted, but the field may still be left empty,
    // which fieldsTarget turns into 5432.
    txtSharedPort->setValidator(new QIntValidator(1, 65535, txtSharedPort));
    edit(txtSharedDatabase, "txtSharedDatabase");
    edit(txtSharedUser, "txtSharedUser");
    cmdTestConnection = new QPushButton(QStringLiteral("Test connection"), page);
    cmdTestConnection->setObjectName(QStringLiteral("cmdTestConnection"));
    cmdCopyToShared = new QPushButton(QStringLiteral("Copy this workstation's data to the shared database"), page);
    cmdCopyToShared->setObjectName(QStringLiteral("cmdCopyToShared"));

    auto *form = new QFormLayout(page);
    auto *note = new QLabel(QStringLiteral("Workstations that share one database see each other's practices, "
                                           "doctors, transcriptionists and billing history. The password comes "
                                           "from your ~/.pgpass file or is asked when Quillmate starts; it is "
                                           "never stored. A change takes effect when Quillmate starts next."),
                            page);
    note->setWordWrap(true);
    form->addRow(note);
    form->addRow(chkSharedDatabase);
    form->addRow(QStringLiteral("Host"), txtSharedHost);
    form->addRow(QStringLiteral("Port"), txtSharedPort);
    form->addRow(QStringLiteral("Database"), txtSharedDatabase);
    form->addRow(QStringLiteral("User"), txtSharedUser);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdTestConnection);
    buttons->addWidget(cmdCopyToShared);
    buttons->addStretch();
    form->addRow(buttons);

    // Ticking or clearing the box enables or disables the four fields and both buttons together.
    connect(chkSharedDatabase, &QCheckBox::toggled, this, &frmQLMOptions::applySharedDependencies);
    connect(cmdTestConnection, &QPushButton::clicked, this, &frmQLMOptions::testConnection);
    connect(cmdCopyToShared, &QPushButton::clicked, this, &frmQLMOptions::copyToShared);
    return page;
}

namespace {

// Reads the four fields with spaces trimmed. A port that is not a positive number falls back to
// 5432, PostgreSQL's default; for example an empty field gives toInt() 0, so 5432 is used, while
// "5433" stays 5433.
SharedDatabase::Target fieldsTarget(const frmQLMOptions &w)
{
    SharedDatabase::Target t;
    t.host = w.txtSharedHost->text().trimmed();
    t.port = w.txtSharedPort->text().toInt();
    if (t.port <= 0)
        t.port = 5432;
    t.database = w.txtSharedDatabase->text().trimmed();
    t.user = w.txtSharedUser->text().trimmed();
    return t;
}

// The target of the fields, or nothing (after telling the user) when host or database is missing.
std::optional<SharedDatabase::Target> completeTarget(const frmQLMOptions &w)
{
    const SharedDatabase::Target t = fieldsTarget(w);
    if (t.isSet())
        return t;
    // Focus then goes to the host field when it is empty, and otherwise to the database field.
    msgBox(QStringLiteral("Enter the host and the database of the shared office database first."),
           QMessageBox::Ok, QMessageBox::NoIcon, kTitle);
    (t.host.isEmpty() ? w.txtSharedHost : w.txtSharedDatabase)->setFocus();
    return std::nullopt;
}

} // namespace

// Reads the workstation's own settings file directly, not the store returned by settings(). The
// box is ticked exactly when the configured target isSet. setChecked emits toggled only on a
// change, so applySharedDependencies is called explicitly to keep the fields' enabling in step.
void frmQLMOptions::loadSharedDatabase()
{
    const SettingsStore local(Places::settingsFile());
    const SharedDatabase::Target t = SharedDatabase::configured(local);
    chkSharedDatabase->setChecked(t.isSet());
    txtSharedHost->setText(t.host);
    txtSharedPort->setText(QString::number(t.port));
    txtSharedDatabase->setText(t.database);
    txtSharedUser->setText(t.user);
    applySharedDependencies();
}

void frmQLMOptions::applySharedDependencies()
{
    const bool on = chkSharedDatabase->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{txtSharedHost, txtSharedPort, txtSharedDatabase,
                                                       txtSharedUser, cmdTestConnection, cmdCopyToShared})
        w->setEnabled(on);
}

// An unticked box leaves now default-constructed, which stands for keeping everything on this
// workstation. It returns false both when the fields are incomplete and when the store refuses the
// write.
bool frmQLMOptions::saveSharedDatabase()
{
    SettingsStore local(Places::settingsFile());
    const SharedDatabase::Target was = SharedDatabase::configured(local);
    SharedDatabase::Target now;
    if (chkSharedDatabase->isChecked()) {
        const std::optional<SharedDatabase::Target> t = completeTarget(*this);
        if (!t) {
            // The host field's parent is the page made in buildSharedTab, so this brings that tab
            // forward where the focused field can be seen.
            tabOptions->setCurrentWidget(txtSharedHost->parentWidget());
            return false;
        }
        now = *t;
    }
    // Nothing is written and no message appears when nothing changed. That covers equal targets,
    // and also two unset targets that differ only in fields such as a leftover port.
    if (now == was || (!now.isSet() && !was.isSet()))
        return true;
    // The store's own error number and text are reported under "cmdOK", the button whose handling
    // calls this.
    if (!SharedDatabase::setConfigured(local, now)) {
        Messages::errorHandler(QStringLiteral("cmdOK"), local.lastErrorNumber(), local.lastError());
        return false;
    }
    msgBox(now.isSet() ? QStringLiteral("From its next start Quillmate keeps the settings and the database in the "
                                        "shared office database, %1.")
                             .arg(now.describe())
                       : QStringLiteral("From its next start Quillmate keeps the settings and the database on this "
                                        "workstation again."),
           QMessageBox::Ok, QMessageBox::Information, kTitle);
    return true;
}

// The temporary connection is removed when connection leaves scope at the end of this method,
// whether it opened or not.
void frmQLMOptions::testConnection()
{
    const std::optional<SharedDatabase::Target> target = completeTarget(*this);
    if (!target)
        return;
    Connection connection(QStringLiteral("qlm-options-test"));
    QString why;
    if (connection.open(*target, &why))
        msgBox(QStringLiteral("The connection to the shared office database, %1, works.").arg(target->describe()),
               QMessageBox::Ok, QMessageBox::Information, kTitle);
    else
        msgBox(QStringLiteral("The connection to the shared office database, %1, failed:\n\n%2")
                   .arg(target->describe(), why.trimmed()),
               QMessageBox::Ok, QMessageBox::Warning, kTitle);
}

// The three checks short-circuit: a failed open skips the schema check, and a failed schema check
// skips the data check. Each failure fills why, so any failure copies nothing and reports that
// reason. When the database already holds data, the question defaults to No, and any answer but
// Yes stops here.
void frmQLMOptions::copyToShared()
{
    const std::optional<SharedDatabase::Target> target = completeTarget(*this);
    if (!target)
        return;
    Connection connection(QStringLiteral("qlm-options-copy"));
    QString why;
    bool holds = false;
    if (!connection.open(*target, &why) || !SharedDatabase::ensureSchema(connection.db(), &why) ||
        !SharedDatabase::holdsData(connection.db(), &holds, &why)) {
        msgBox(QStringLiteral("Nothing was copied. The shared office database, %1, cannot be used:\n\n%2")
                   .arg(target->describe(), why.trimmed()),
               QMessageBox::Ok, QMessageBox::Warning, kTitle);
        return;
    }
    if (holds &&
        msgBox(QStringLiteral("The shared office database, %1, already holds settings or history.\n\n"
                              "Replace all of it with this workstation's data?")
                   .arg(target->describe()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QStringLiteral("Replace Existing Data?"),
               QMessageBox::No) != QMessageBox::Yes)
        return;
    // The copy takes this workstation's own settings file and the database file found through
    // Places::privateFile, whatever the options currently show.
    const SettingsStore local(Places::settingsFile());
    if (!SharedDatabase::copyWorkstation(connection.db(), local, Places::privateFile(kDatabaseFile), &why)) {
        msgBox(QStringLiteral("Nothing was copied to the shared office database:\n\n%1").arg(why.trimmed()),
               QMessageBox::Ok, QMessageBox::Warning, kTitle);
        return;
    }
    msgBox(QStringLiteral("This workstation's settings and history were copied to the shared office database, %1.")
               .arg(target->describe()),
           QMessageBox::Ok, QMessageBox::Information, kTitle);
}
