#pragma once

#include <QDialog>
#include <QString>

#include <optional>

// One label cell as the label-correction window shows and returns it: the text with each
// paragraph of the cell as a line, and its font (empty name / size 0 when the cell mixes fonts).
struct LabelCellText
{
    QString text;
    QString fontName;
    double fontSize = 0;
};

// The modal label-correction window for an address that does not fit its label. Returns the
// corrected cell (OK: text, and the font, "Arial" / 10 where it was mixed) or nothing (Cancel:
// the cell stays as it was). Runs through the Ui seam so tests answer it.
std::optional<LabelCellText> correctLabel(const LabelCellText &cell);

class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The window behind correctLabel(): a box the size of a label, font lists for the box's
// selection, and an undo history of the box's states (text and fonts).
class frmQLMLabelCorrection : public QDialog
{
    Q_OBJECT

public:
    explicit frmQLMLabelCorrection(const LabelCellText &cell, QWidget *parent = nullptr);

    QLabel *lblInstructions = nullptr;
    QLabel *lblAvery = nullptr;
    QTextEdit *rtbLabelCorrection = nullptr;
    QComboBox *cmbFontName = nullptr;
    QComboBox *cmbFontSize = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // What OK writes into the cell: the box's lines joined by "\n", its font ("Arial" / 10 where
    // the box mixes several).
    LabelCellText corrected() const;
    int historySize() const { return int(m_history.size()); }

private:
    void rtbLabelCorrection_Change();
    void rtbLabelCorrection_SelChange();
    void cmbFontName_Click();
    void cmbFontSize_Click();
    void cmdUndo_Click();
    void cmdCancel_Click();
    void restore(const QString &state);

    QStringList m_history; // the box's states, oldest first
    bool m_restoring = false;
};
