#pragma once

#include "PrintedPdf.h"
#include "QlmTest.h"
#include "SampleOffice.h"
#include "WordApp.h"
#include "frmQLMMainForm.h"
#include "frmQLMProjectForm.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

inline void PrintTo(const FileIdentity &id, std::ostream *os)
{
    *os << (id.doctor + "|" + id.practice + "|" + id.trans + "|" + id.fileType).toStdString();
}

// One office for the whole test program, as the main window holds one.
inline WordApp &word()
{
    static WordApp app;
    return app;
}

// The sample office's documents, made once for the test program; tests only open them.
inline QString sampleFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        SampleOffice::makeDocuments(word(), dir.path());
        return true;
    }();
    (void)made;
    return dir.path();
}

inline QString sample(const QString &name) { return QDir(sampleFolder()).filePath(name); }

// A project window on the sample office, inside a main window.
class ProjectTest : public QlmTest
{
protected:
    void SetUp() override
    {
        QlmTest::SetUp();
        sampleFolder();
        main = std::make_unique<frmQLMMainForm>();
        SampleOffice::writeSettings(settings(), path("practices"));
        settings().save("Settings", "ProjectFolder", sampleFolder());
        form = new frmQLMProjectForm(word());
    }
    void TearDown() override
    {
        delete form.data();
        for (Document &d : word().documents())
            d.close(false);
        main.reset();
        QlmTest::TearDown();
    }

    void add(const QStringList &paths)
    {
        m_ui->expectOpenFiles(paths);
        form->cmdAddProject->click();
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < form->lstSourceProjectFiles->count(); ++i)
            names.append(form->lstSourceProjectFiles->item(i)->text());
        return names;
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells.append(form->cell(r, c));
        return cells;
    }
    // What a row shows of its file's identity: doctor, practice, typist, type.
    QStringList identityCells(int r) const
    {
        QStringList cells;
        for (int c = ProjectFileTable::Doctor; c <= ProjectFileTable::Type; ++c)
            cells.append(form->FGStatus->text(r, c));
        return cells;
    }
    void tick(const QList<bool> &ticks)
    {
        for (int i = 0; i < ticks.size(); ++i)
            form->lstSourceProjectFiles->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
    // The table and the project state agree, and each file has what the sample says, on its row too.
    void expectInStep(const QStringList &names)
    {
        EXPECT_EQ(listed(), names);
        EXPECT_EQ(form->projectFiles.names(), names);
        EXPECT_EQ(form->FGStatus->rowCount(), names.size());
        for (int i = 0; i < names.size() && i < form->projectFiles.count(); ++i) {
            const SampleOffice::TypedDocument &d = SampleOffice::document(names[i]);
            EXPECT_EQ(form->projectFiles.at(i).identity, (FileIdentity{d.doctor, d.practice, d.trans, d.fileType}))
                << names[i].toStdString();
            EXPECT_EQ(identityCells(i), (QStringList{d.doctor, d.practice, d.trans.mid(1), d.fileType}))
                << names[i].toStdString();
        }
    }
    // A document of its own in the test's folder.
    QString typed(const QString &name, const QStringList &paragraphs)
    {
        const QString file = path(name);
        SampleOffice::writeDocument(word(), file, paragraphs);
        return file;
    }

    // The pages of an open project document printed to a PDF file, as text.
    QStringList printed(const QString &name)
    {
        const QString pdf = path(name + QStringLiteral(".pdf"));
        PrintOptions p;
        p.pdfFile = pdf;
        word().document(name).printOut(p);
        return PrintedPdf::pages(pdf);
    }

    // A Word 97 file made from a flat ODF text.
    QString fromFlat(const QString &name, const QByteArray &flat)
    {
        const QString source = path(name + QStringLiteral(".fodt"));
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(flat) == flat.size());
        f.close();
        Document doc = word().open(source);
        doc.saveAs(path(name));
        doc.close(false);
        return path(name);
    }

    std::unique_ptr<frmQLMMainForm> main;
    QPointer<frmQLMProjectForm> form;
};
