/*
 * Opens each master-data window in a main window whose work area is exactly 1024 by 600 and checks
 * that it can be used there. Each sub-window and its Save and Close buttons must lie wholly in
 * view. Each input field a user can reach must have an accessible name. Chosen fields must carry
 * their label's text and be that label's buddy. inputFields gathers visible editors and skips the
 * inner widgets of composite ones. openAll opens the four windows as the program does, in a fixed
 * order that the case table indexes.
 */
#include "MasterDataTest.h"
#include "frmQLMBillingInfo.h"
#include "frmQLMDoctorInfo.h"
#include "frmQLMPracticeInfo.h"
#include "frmQLMTransInformation.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The input fields of a window that a user can reach.
QList<QWidget *> inputFields(QWidget *form)
{
    QList<QWidget *> fields;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // Hidden widgets cannot be reached, so they need no name.
        if (w->isHidden())
            continue;
        bool part = false; // the edit or drop-down list of a pick list or number box, a grid's headings
        // Every ancestor is walked, so a widget nested at any depth inside a combo box, spin box
        // or item view counts as part of it.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            part = part || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)
                || qobject_cast<QAbstractItemView *>(p);
        if (part)
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
            || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w))
            fields.append(w);
    }
    return fields;
}

} // namespace

// The master-data windows inside a main window whose work area is 1024 x 600.
class ReachTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        addPractice(QStringLiteral("Bay Clinic"), QStringLiteral("1 Main St"));
        // The window is shown first so that its frame, menus and bars exist before they are
        // measured.
        m_main->resize(1100, 700);
        m_main->show();
        const QSize area = m_main->mdiArea()->viewport()->size();
        // The window grows by the gap between the wanted and the actual viewport. A 1060 by 620
        // viewport in a 1100 by 700 window gives 1064 by 680.
        m_main->resize(m_main->size() + QSize(1024, 600) - area);
        ASSERT_EQ(m_main->mdiArea()->viewport()->size(), QSize(1024, 600));
    }

    // Each window of the table, opened as the program opens it.
    QList<ChildForm *> openAll()
    {
        auto *practice = new frmQLMPracticeInfo;
        m_main->addChild(practice);
        // The practice is chosen before the billing button is clicked, because billing refuses to
        // open without a selected practice.
        choose(practice->cboSelectPractice, QStringLiteral("Bay Clinic"));
        practice->cmdBillingInfo->click();
        auto *doctor = new frmQLMDoctorInfo;
        m_main->addChild(doctor);
        // Bay Clinic has no doctors, so a notice containing that text is expected.
        doctor->lockPractice(QStringLiteral("Bay Clinic"));
        m_ui->expectMessageContaining(QStringLiteral("There are no Doctors set up"));
        auto *trans = new frmQLMTransInformation;
        m_main->addChild(trans);
        // The order is practice, billing, doctor, then transcriptionist, and the case table below
        // refers to them by these indexes.
        return {practice, practice->billingWindow(), doctor, trans};
    }
};

TEST_F(ReachTest, EveryWindowFitsAndKeepsSaveAndCloseInView)
{
    const QRect area = m_main->mdiArea()->viewport()->rect();
    for (ChildForm *form : openAll()) {
        ASSERT_NE(form, nullptr);
        SCOPED_TRACE(form->objectName().toStdString());
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        ASSERT_NE(sub, nullptr);
        // The sub-window is raised so that no other sub-window overlaps it and clips the buttons'
        // visible region.
        sub->raise();
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().width() << "x" << sub->geometry().height();
        for (const char *name : {"cmdSave", "cmdClose"}) {
            auto *button = form->findChild<QPushButton *>(name);
            ASSERT_NE(button, nullptr) << name;
            // Wholly shown without scrolling: not clipped by the window nor by the work area.
            EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << name;
            // The button's corner is mapped into viewport coordinates so that it can be compared
            // with the work area.
            const QRect inArea(button->mapTo(m_main->mdiArea()->viewport(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(area.contains(inArea)) << name;
        }
    }
}

TEST_F(ReachTest, EveryFieldHasANameAndLabelsAreBuddies)
{
    const QList<ChildForm *> forms = openAll();
    for (ChildForm *form : forms) {
        ASSERT_NE(form, nullptr);
        for (QWidget *field : inputFields(form))
            EXPECT_FALSE(field->accessibleName().isEmpty())
                << form->objectName().toStdString() << ": " << field->metaObject()->className() << " " << field->objectName().toStdString() << " in " << field->parentWidget()->metaObject()->className();
    }
    // Named by the label beside or above them.
    const struct
    {
        int form;
        const char *field;
        const char *name;
    } cases[] = {
        {0, "cboSelectPractice", "Select Practice"},
        {0, "txtStartDate", "Start Date"},
        {0, "txtContact1", "Contact Person"},
        {0, "txtMainAreaCode", "Phone Number"},
        {2, "cboSelectDoctor", "Select Doctor"},
        {3, "txtInitials", "Trans. Initials"},
        {3, "txtHireDate", "Hire Date"},
    };
    // Each case checks both the accessible name and that some label on the same window has the
    // field as its buddy.
    for (const auto &c : cases) {
        auto *field = forms[c.form]->findChild<QWidget *>(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(field->accessibleName(), c.name) << c.field;
        bool buddied = false;
        for (QLabel *label : forms[c.form]->findChildren<QLabel *>())
            buddied = buddied || label->buddy() == field;
        EXPECT_TRUE(buddied) << c.field;
    }
}
