#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;

// The program's own help window: the help pages beside the program, with their links, Back,
// Forward and Contents. It never needs a browser or a desktop launcher.
class frmQLMHelp : public QWidget
{
    Q_OBJECT

public:
    explicit frmQLMHelp(QWidget *parent = nullptr);

    // Shows a help page; a page that is not there shows the contents page of its folder.
    // False (after telling the user) when neither is there.
    bool showPage(const QString &file);

    // The help window of the program (made on first use, owned by the main window), brought
    // forward at a page.
    static frmQLMHelp *showHelp(const QString &file);

    QTextBrowser *txtHelp = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdForward = nullptr;
    QPushButton *cmdContents = nullptr;

private:
    QString m_contents;
};
