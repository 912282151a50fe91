#pragma once

#include "ChildForm.h"
#include "Ui.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QTabWidget;
class QLineEdit;

// Makes a control with its object name, as tests and the main window find it.
template <typename W, typename... Args>
W *makeControl(QWidget *parent, const char *objectName, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(objectName));
    return w;
}

// A line edit with its object name; `maxLength` 0 leaves the length free.
QLineEdit *makeLineEdit(QWidget *parent, const QString &objectName, int maxLength = 0);

// What the practice, billing, doctor and transcriptionist windows share: unsaved-change
// tracking, the record selection lists that ask "Save Changes?" before they move on, and the
// questions about replacing and deleting records.
//
// Usage in a window derived from MasterDataForm:
//
//   trackChanges(this, {cboSelectPractice});        // any field change sets boolDirty
//   watchSelection(cboSelectPractice,
//                  [this] { return proceedingQuestion(txtDisplayName->text(), "Practice"); },
//                  [this] { loadSelected(); });      // clears the form and loads the choice
//   bool saveRecord() override;                      // false when a validation stopped it
//   Add:    if (!saveChangesFirst(question)) return;
//   Close:  bool queryClose() override { return saveChangesBeforeClose(question); }
//   New record whose name exists: if (!replaceExisting(name)) { ...; return false; }
//
// Whenever the window itself changes a watched list (filling it, selecting a saved record,
// going back to the blank entry) it does so inside a `Quiet` scope, or through fillQuietly,
// selectQuietly, addToSelection and removeFromSelection, so the change is not taken for the
// user's choice. The input rules of the fields are in InputRules.h (onLeave, dateField here).
class MasterDataForm : public ChildForm
{
    Q_OBJECT

public:
    // Where a selection change stands while its save question is answered.
    enum class Pending { Okay, Yes, Cancel };

    explicit MasterDataForm(QWidget *parent = nullptr);

    // Unsaved changes in the form.
    bool boolDirty = false;
    // Set when the last save stopped at a validation message or a refused overwrite.
    bool blnSaveFailed = false;

    // The File menu's Save.
    void Save() override { saveNow(); }
    // Runs the window's save; sets blnSaveFailed and answers whether it succeeded.
    bool saveNow();

    bool selectionListening() const { return m_listening; }
    Pending pendingSelection(const QComboBox *list) const;

    // Turns selection listening off for its lifetime.
    class Quiet
    {
    public:
        explicit Quiet(MasterDataForm &form);
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        MasterDataForm &m_form;
        bool m_was;
    };

protected:
    // Saves the record shown; false when a validation or a refused overwrite stopped it.
    virtual bool saveRecord() = 0;

    // Every edit, box, option, pick list, list and grid under `root`, except `exceptFor`
    // (the selection lists), sets boolDirty when it changes.
    void trackChanges(QWidget *root, const QList<QWidget *> &exceptFor);
    void markDirty() { boolDirty = true; }

    // A record selection list. When the user picks another entry while boolDirty is set, the
    // list goes back to the record being edited and `question` is asked (Yes/No/Cancel,
    // "Save Changes?"): No loads the choice, Cancel stays, Yes saves and, unless the save
    // fails, loads the choice. Without unsaved changes the choice is loaded at once.
    void watchSelection(QComboBox *list, std::function<QString()> question, std::function<void()> load);
    // Selects the entry with this text (the blank entry when there is none) without listening.
    void selectQuietly(QComboBox *list, const QString &text);
    // Adds an entry to a sorted selection list (blank entry first) and selects it, quietly.
    void addToSelection(QComboBox *list, const QString &text);
    // Removes an entry and selects the blank one, quietly.
    void removeFromSelection(QComboBox *list, const QString &text);
    // Selects a practice in a practice list as the user would (the save question included) and
    // locks the list. A list filled before that practice was saved is filled again first.
    void lockPracticeSelection(QComboBox *list, const QString &practice);

    // Fills a selection list from a stored master list ("None" leaves only the blank entry).
    void fillQuietly(QComboBox *list, const QString &listValue);
    // The question asked when the user picks another record with unsaved changes; `kind` is
    // "Practice", "Doctor", ... for a record that has no name yet.
    static QString proceedingQuestion(const QString &name, const QString &kind);
    // "... before exiting?" for the window's Close.
    static QString exitingQuestion(const QString &name, const QString &kind);
    // The Delete question for the selected record, or for "this <kind>" when none is selected.
    static QString deleteQuestion(const QString &name, const QString &kind);

    // "Save Changes?" with Yes, No and Cancel and a question icon.
    static Ui::Button askSaveChanges(const QString &text);
    // Before Add or opening a dependent window: false when the user cancelled or the save failed.
    bool saveChangesFirst(const QString &question);
    // From queryClose(): false keeps the window open. After Yes or No the status text is "Ready".
    bool saveChangesBeforeClose(const QString &question);
    // "<name> already exists. ... overwrite?" (Yes/No, No default, "Replace Existing Data?").
    static bool replaceExisting(const QString &name);
    // Saving a new record under `name`: a listed name (compared without case, as the store
    // compares names) is the existing record and is replaced only after replaceExisting; a
    // new name is added to the list. The record's entry is selected; false (the blank entry
    // selected) when the user would not replace.
    bool claimName(QComboBox *list, const QString &name);
    // A refused save: shows the message, brings forward the tab holding `focus` and focuses it.
    static bool refuseSave(QTabWidget *tabs, const QString &message, QWidget *focus);
    // A delete question: Yes/No, No default, question icon, title "Save Changes?".
    static bool confirmDelete(const QString &question);

    // Field rules run when the user leaves a field.
    static void onLeave(QLineEdit *field, const std::function<QString(const QString &)> &rule);
    // The date rule: a refused date shows the date message, clears the field and refocuses it.
    static void dateField(QLineEdit *field);

    // The window opens at the top-left corner of the main window's work area.
    void showEvent(QShowEvent *event) override;

private:
    struct Watch
    {
        QComboBox *list = nullptr;
        QString current; // the entry of the record being edited
        Pending pending = Pending::Okay;
        QString remembered; // the user's choice while the question is open
        std::function<QString()> question;
        std::function<void()> load;
    };

    void selectionChanged(Watch &watch);
    Watch *watchOf(const QComboBox *list) const;

    bool m_listening = true;
    bool m_placed = false;
    std::vector<std::unique_ptr<Watch>> m_watches;
};
