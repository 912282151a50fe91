/*
 * Implements what the master-data windows share: change tracking that sets boolDirty, record
 * selection lists that hold back a user's pick while changes are unsaved, and the standard save,
 * replace and delete questions. Each watched list's currentIndexChanged goes to selectionChanged,
 * which reads m_listening; a Quiet scope clears that flag, so a move made by the window only
 * updates the watch's current entry instead of asking or loading. saveNow runs the derived
 * window's saveRecord and keeps the outcome in blnSaveFailed. selectionChanged and
 * saveChangesFirst use that outcome to decide whether to move on.
 */
#include "MasterDataForm.h"

#include "InputRules.h"
#include "Messages.h"
#include "SettingsStore.h"
#include "Values.h"
#include "frmQLMMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

// A maxLength of 0 or less leaves QLineEdit's default limit in place.
QLineEdit *makeLineEdit(QWidget *parent, const QString &objectName, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

MasterDataForm::MasterDataForm(QWidget *parent)
    : ChildForm(parent)
{
    blnSavableForm = true;
    blnPrintableForm = false;
}

// The previous flag is kept so that nested Quiet scopes restore the outer state instead of forcing
// listening back on.
MasterDataForm::Quiet::Quiet(MasterDataForm &form)
    : m_form(form)
    , m_was(form.m_listening)
{
    form.m_listening = false;
}

MasterDataForm::Quiet::~Quiet() { m_form.m_listening = m_was; }

bool MasterDataForm::saveNow()
{
    // blnSaveFailed is overwritten on every call, so it reflects only the latest attempt.
    blnSaveFailed = !saveRecord();
    return !blnSaveFailed;
}

MasterDataForm::Pending MasterDataForm::pendingSelection(const QComboBox *list) const
{
    // A list that was never passed to watchSelection always reports Okay.
    const Watch *w = watchOf(list);
    return w ? w->pending : Pending::Okay;
}

MasterDataForm::Watch *MasterDataForm::watchOf(const QComboBox *list) const
{
    for (const auto &w : m_watches)
        if (w->list == list)
            return w.get();
    return nullptr;
}

void MasterDataForm::trackChanges(QWidget *root, const QList<QWidget *> &exceptFor)
{
    // A widget is skipped when it is one of exceptFor or lies inside one, so a selection list's
    // inner line edit is excluded along with the list.
    auto skipped = [&](QWidget *w) {
        for (QWidget *except : exceptFor)
            if (w == except || except->isAncestorOf(w))
                return true;
        return false;
    };
    // Changes made by code, such as loading a record, fire these signals too. Quiet does not stop
    // them, because it only affects selection listening.
    auto dirty = [this] { markDirty(); };
    // A line edit whose parent is a combo box is skipped; that combo's own editTextChanged
    // connection already covers it.
    for (QLineEdit *w : root->findChildren<QLineEdit *>())
        if (!skipped(w) && !qobject_cast<QComboBox *>(w->parentWidget()))
            connect(w, &QLineEdit::textChanged, this, dirty);
    for (QTextEdit *w : root->findChildren<QTextEdit *>())
        if (!skipped(w))
            connect(w, &QTextEdit::textChanged, this, dirty);
    for (QPlainTextEdit *w : root->findChildren<QPlainTextEdit *>())
        if (!skipped(w))
            connect(w, &QPlainTextEdit::textChanged, this, dirty);
    // Only check boxes and radio buttons count, so push buttons never mark the form dirty.
    for (QAbstractButton *w : root->findChildren<QAbstractButton *>())
        if (!skipped(w) && (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)))
            connect(w, &QAbstractButton::toggled, this, dirty);
    for (QComboBox *w : root->findChildren<QComboBox *>()) {
        if (skipped(w))
            continue;
        // Both a new index and typed text in an editable combo set the flag.
        connect(w, &QComboBox::currentIndexChanged, this, dirty);
        connect(w, &QComboBox::editTextChanged, this, dirty);
    }
    for (QListWidget *w : root->findChildren<QListWidget *>()) {
        if (skipped(w))
            continue;
        // For list widgets only inserted and removed rows count; editing an item's text in place
        // does not set boolDirty.
        connect(w->model(), &QAbstractItemModel::rowsInserted, this, dirty);
        connect(w->model(), &QAbstractItemModel::rowsRemoved, this, dirty);
    }
    for (QTableWidget *w : root->findChildren<QTableWidget *>())
        if (!skipped(w))
            connect(w, &QTableWidget::cellChanged, this, dirty);
}

void MasterDataForm::watchSelection(QComboBox *list, std::function<QString()> question,
                                    std::function<void()> load)
{
    // Each Watch is heap-allocated and owned by m_watches, so the raw pointer captured by the
    // lambda below stays valid when the vector reallocates.
    auto watch = std::make_unique<Watch>();
    watch->list = list;
    // current starts as the entry shown when the list is registered.
    watch->current = list->currentText();
    watch->question = std::move(question);
    watch->load = std::move(load);
    Watch *w = watch.get();
    m_watches.push_back(std::move(watch));
    connect(list, &QComboBox::currentIndexChanged, this, [this, w] { selectionChanged(*w); });
}

void MasterDataForm::selectQuietly(QComboBox *list, const QString &text)
{
    Quiet quiet(*this);
    // The match is exact and case-sensitive; when there is no match, index 0 (the blank entry) is
    // selected.
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(index < 0 ? 0 : index);
    // Keeping current in step is what lets selectionChanged later return the list to this entry.
    if (Watch *w = watchOf(list))
        w->current = list->currentText();
}

void MasterDataForm::addToSelection(QComboBox *list, const QString &text)
{
    // The loop starts at 1 to leave out the blank entry, which is put back at the top after
    // sorting. For example, "beta" and "Alpha" plus the new "carl" give blank, Alpha, beta, carl.
    QStringList items;
    for (int i = 1; i < list->count(); ++i)
        items.append(list->itemText(i));
    items.append(text);
    items.sort(Qt::CaseInsensitive);
    {
        Quiet quiet(*this);
        // Clearing and refilling emit currentIndexChanged; inside Quiet, selectionChanged only
        // records the entry.
        list->clear();
        list->addItem(QString());
        list->addItems(items);
    }
    selectQuietly(list, text);
}

void MasterDataForm::removeFromSelection(QComboBox *list, const QString &text)
{
    {
        Quiet quiet(*this);
        const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An index above 0 is required, so the blank entry can never be removed and unknown text
        // is ignored.
        if (index > 0)
            list->removeItem(index);
    }
    selectQuietly(list, QString());
}

void MasterDataForm::lockPracticeSelection(QComboBox *list, const QString &practice)
{
    const auto find = [&] { return list->findText(practice, Qt::MatchExactly | Qt::MatchCaseSensitive); };
    // When the practice is missing, the list is refilled from the stored practice list and the
    // entry shown before is selected again.
    if (find() < 0) {
        const QString shown = list->currentText();
        fillQuietly(list, settings().get(Values::kSettings, Values::kPracticeList, QStringLiteral("None")));
        selectQuietly(list, shown);
    }
    // This change is made outside Quiet, so it goes through selectionChanged like a user's pick,
    // including the save question when boolDirty is set. The list is disabled even when the
    // practice was not found.
    if (const int index = find(); index > 0)
        list->setCurrentIndex(index);
    list->setEnabled(false);
}

void MasterDataForm::selectionChanged(Watch &watch)
{
    if (!m_listening) {
        // The window moved the list itself: that entry is now the one being edited.
        watch.current = watch.list->currentText();
        return;
    }
    const QString chosen = watch.list->currentText();
    // With no unsaved changes the pick is accepted and loaded at once.
    if (!boolDirty) {
        watch.current = chosen;
        watch.load();
        return;
    }
    // Back to the record being edited while the user decides, so a save sees it selected.
    watch.remembered = chosen;
    selectQuietly(watch.list, watch.current);
    const Ui::Button answer = askSaveChanges(watch.question());
    if (answer == QMessageBox::Cancel) {
        watch.pending = Pending::Cancel;
    } else {
        if (answer == QMessageBox::Yes) {
            // Pending is Yes only while saveNow runs, so saveRecord can tell through
            // pendingSelection that a pick triggered the save.
            watch.pending = Pending::Yes;
            if (!saveNow()) {
                // After a failed save the list stays on the edited record and the pick is dropped
                // without loading.
                watch.pending = Pending::Okay;
                return;
            }
        }
        // After No, or after a successful Yes, the list quietly moves to the remembered pick and
        // that record is loaded.
        selectQuietly(watch.list, watch.remembered);
        watch.load();
    }
    watch.pending = Pending::Okay;
}

void MasterDataForm::fillQuietly(QComboBox *list, const QString &listValue)
{
    Quiet quiet(*this);
    // Quiet keeps the index changes caused by refilling from being taken as user picks.
    Values::fillSelection(*list, listValue);
}

QString MasterDataForm::proceedingQuestion(const QString &name, const QString &kind)
{
    // proceedingQuestion("", "Doctor") gives "Do you want to save changes to this Doctor before
    // proceeding."
    if (name.isEmpty())
        return QStringLiteral("Do you want to save changes to this ") + kind + QStringLiteral(" before proceeding.");
    return QStringLiteral("Do you want to save changes to ") + name + QStringLiteral(" before proceeding?");
}

QString MasterDataForm::exitingQuestion(const QString &name, const QString &kind)
{
    // exitingQuestion("Northside", "Practice") gives "Do you want to save changes to Northside
    // before exiting?"
    return QStringLiteral("Do you want to save changes to ") + (name.isEmpty() ? QStringLiteral("this ") + kind : name)
        + QStringLiteral(" before exiting?");
}

QString MasterDataForm::deleteQuestion(const QString &name, const QString &kind)
{
    if (name.isEmpty())
        return QStringLiteral("Are you sure that you want to Delete this ") + kind + QLatin1Char('?');
    return QStringLiteral("Are you sure that you want to Delete ") + name + QStringLiteral(" and all of the associated Data?");
}

Ui::Button MasterDataForm::askSaveChanges(const QString &text)
{
    return msgBox(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
                  QStringLiteral("Save Changes?"));
}

bool MasterDataForm::saveChangesFirst(const QString &question)
{
    // A clean form continues without asking. After No it also continues, and nothing is saved.
    if (!boolDirty)
        return true;
    const Ui::Button answer = askSaveChanges(question);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return saveNow();
    return true;
}

bool MasterDataForm::saveChangesBeforeClose(const QString &question)
{
    // With no unsaved changes the status text is left untouched.
    if (!boolDirty)
        return true;
    if (!saveChangesFirst(question))
        return false;
    // The status is reset only after a Yes that saved or a No, and only when a main window
    // instance exists.
    if (frmQLMMainForm *main = frmQLMMainForm::instance())
        main->setStatusText(Messages::kReady);
    return true;
}

bool MasterDataForm::replaceExisting(const QString &name)
{
    // No is the default button, so pressing Enter does not overwrite.
    return msgBox(name + QStringLiteral(" already exists.\n\nDo you want to overwrite the existing data?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                  QStringLiteral("Replace Existing Data?"), QMessageBox::No)
        == QMessageBox::Yes;
}

bool MasterDataForm::claimName(QComboBox *list, const QString &name)
{
    // MatchFixedString compares without case. An index of 0 means the blank entry matched, which
    // happens only for an empty name; that case is handled as a new name. For example, "NORTHSIDE"
    // finds "Northside", asks to replace, and selects the listed spelling.
    const int found = list->findText(name, Qt::MatchFixedString);
    if (found <= 0) {
        addToSelection(list, name);
        return true;
    }
    const QString existing = list->itemText(found);
    if (!replaceExisting(name)) {
        selectQuietly(list, QString());
        return false;
    }
    selectQuietly(list, existing);
    return true;
}

bool MasterDataForm::refuseSave(QTabWidget *tabs, const QString &message, QWidget *focus)
{
    msgBox(message);
    // A control on a hidden tab cannot take the focus until its tab is shown.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(focus))
            tabs->setCurrentIndex(i);
    focus->setFocus();
    return false;
}

bool MasterDataForm::confirmDelete(const QString &question)
{
    return msgBox(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                  QStringLiteral("Save Changes?"), QMessageBox::No)
        == QMessageBox::Yes;
}

void MasterDataForm::onLeave(QLineEdit *field, const std::function<QString(const QString &)> &rule)
{
    // The field is the connection's context, so the connection goes away with the field. setText
    // is called only when the rule changed the text, so an untouched value does not emit
    // textChanged.
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, rule] {
        const QString shown = rule(field->text());
        if (shown != field->text())
            field->setText(shown);
    });
}

void MasterDataForm::dateField(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::editingFinished, field, [field] {
        const InputRules::DateResult result = InputRules::date(field->text());
        if (result.valid) {
            if (result.text != field->text())
                field->setText(result.text);
            return;
        }
        // A refused date shows the message, then clearing the field emits textChanged, which marks
        // a tracked form dirty, and the focus returns to the field.
        msgBox(InputRules::kInvalidDateMessage);
        field->clear();
        field->setFocus();
    });
}

void MasterDataForm::showEvent(QShowEvent *event)
{
    ChildForm::showEvent(event);
    // Only the first show moves the sub-window to the corner; later shows keep wherever the user
    // put it.
    if (m_placed)
        return;
    m_placed = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->move(0, 0);
}
