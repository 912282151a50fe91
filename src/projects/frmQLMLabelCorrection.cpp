/*
 * Edits one label cell's address in a text box the size of a physical label, with font lists that
 * follow the selection and an undo stack of HTML snapshots. The constructor normalises the cell's
 * line breaks and puts one font on all the text. Each edit pushes a snapshot, and Undo steps back
 * to the previous one. OK leaves the dialog so corrected() can read the text and its common font;
 * correctLabel() turns any other ending into an empty optional.
 */
#include "frmQLMLabelCorrection.h"

#include "Ui.h"
#include "frmQLMMainForm.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Used wherever a cell or the box mixes fonts, both for the starting font and for what corrected()
// returns.
const QString kMixedFontName = QStringLiteral("Arial");
constexpr double kMixedFontSize = 10;

struct Font
{
    QString name; // empty when mixed
    double size = 0; // 0 when mixed
};

QString familyOf(const QTextCharFormat &format)
{
    // fontFamilies() can be empty for a format that only carries a QFont, so that QFont's family
    // is the fallback.
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? format.font().family() : families.first();
}

// The font of the selected characters (empty name / size 0 where they differ); at a collapsed
// cursor, of the text typed there.
Font fontOf(const QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return {familyOf(cursor.charFormat()), cursor.charFormat().fontPointSize()};
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextDocument *doc = cursor.document();
    Font font;
    bool first = true;
    // Visits each block overlapping [from, to) and each fragment in it. Only fragments wholly
    // outside the range are skipped, so a partly selected fragment still counts.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            const QString name = familyOf(fragment.charFormat());
            const double size = fragment.charFormat().fontPointSize();
            // The first overlapping fragment sets the font. Any later fragment with another family
            // clears the name, and any with another size zeroes the size; e.g. Arial 10 then Arial
            // 9 gives {"Arial", 0}.
            if (first) {
                font = {name, size};
                first = false;
                continue;
            }
            if (name != font.name)
                font.name.clear();
            if (size != font.size)
                font.size = 0;
        }
    }
    return font;
}

// Size 0 (mixed) becomes an empty text, which matches no item in the size list, so the list shows
// no current size.
QString sizeText(double size) { return size > 0 ? QString::number(size) : QString(); }

} // namespace

frmQLMLabelCorrection::frmQLMLabelCorrection(const LabelCellText &cell, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQLMLabelCorrection"));
    setWindowTitle(QStringLiteral("QVR - Label Correction"));
    setModal(true);

    lblInstructions = new QLabel(QStringLiteral("Please adjust the address as it will not currently fit into the Label.  "), this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblAvery = new QLabel(QStringLiteral("Labels are formated to Avery standard, 5160 Address"), this);
    lblAvery->setObjectName(QStringLiteral("lblAvery"));

    rtbLabelCorrection = new QTextEdit(this);
    rtbLabelCorrection->setObjectName(QStringLiteral("rtbLabelCorrection"));
    // Plain text only, so pasted text brings no formatting of its own into the label.
    rtbLabelCorrection->setAcceptRichText(false);
    rtbLabelCorrection->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As large as the label: what does not fit in the box does not fit on the label.
    rtbLabelCorrection->setFixedSize(int(std::lround(2.035 * logicalDpiX())), int(std::lround(0.93 * logicalDpiY())));
    // The box is 2.035 by 0.93 inches at the screen's logical DPI, e.g. 195 by 89 pixels at 96
    // DPI; the one-point margin leaves nearly all of it for text.
    rtbLabelCorrection->document()->setDocumentMargin(1);

    cmbFontName = new QComboBox(this);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->addItems(QFontDatabase::families());
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    // Only 8 to 11 are offered; a selection in any other size also leaves the size list blank.
    cmbFontSize->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")});

    cmdUndo = new QPushButton(QStringLiteral("Undo"), this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdUndo->setToolTip(QStringLiteral("Undo last action"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *fonts = new QHBoxLayout;
    fonts->addWidget(cmbFontName, 1);
    fonts->addWidget(cmbFontSize);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdUndo);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(rtbLabelCorrection, 0, Qt::AlignHCenter);
    layout->addLayout(fonts);
    layout->addWidget(lblAvery);
    layout->addLayout(buttons);

    // The cell's text and font; a cell of mixed fonts starts as one.
    QString text = cell.text;
    // "\r\n" is handled first so a Windows break becomes one line, not two. Remaining carriage
    // returns, vertical tabs and Unicode line and paragraph separators then each become a line
    // break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QRegularExpression(QStringLiteral("[\\r\\x{0B}\\x{2028}\\x{2029}]")), QStringLiteral("\n"));
    const QString name = cell.fontName.isEmpty() ? kMixedFontName : cell.fontName;
    const double size = cell.fontSize > 0 ? cell.fontSize : kMixedFontSize;
    // A cell font missing from the installed families is appended, so the list can still show it.
    if (cmbFontName->findText(name) < 0)
        cmbFontName->addItem(name);
    QFont font(name);
    font.setPointSizeF(size);
    // The font is set as the document default, on every character and on the typing format. Text
    // typed anywhere, even into an emptied box, therefore starts in the same font.
    rtbLabelCorrection->document()->setDefaultFont(font);
    rtbLabelCorrection->setPlainText(text);
    QTextCursor all(rtbLabelCorrection->document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    format.setFontPointSize(size);
    all.mergeCharFormat(format);
    rtbLabelCorrection->mergeCurrentCharFormat(format);
    // The starting state is the history's first entry. Undo never removes it, so Undo stays
    // disabled until an edit is made.
    m_history.append(rtbLabelCorrection->toHtml());
    cmdUndo->setEnabled(false);
    // Called once by hand to show the starting font in the lists, because the signals are not
    // connected yet.
    rtbLabelCorrection_SelChange();

    connect(rtbLabelCorrection, &QTextEdit::textChanged, this, &frmQLMLabelCorrection::rtbLabelCorrection_Change);
    connect(rtbLabelCorrection, &QTextEdit::cursorPositionChanged, this, &frmQLMLabelCorrection::rtbLabelCorrection_SelChange);
    connect(rtbLabelCorrection, &QTextEdit::selectionChanged, this, &frmQLMLabelCorrection::rtbLabelCorrection_SelChange);
    connect(cmbFontName, &QComboBox::currentIndexChanged, this, &frmQLMLabelCorrection::cmbFontName_Click);
    connect(cmbFontSize, &QComboBox::currentIndexChanged, this, &frmQLMLabelCorrection::cmbFontSize_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmQLMLabelCorrection::cmdUndo_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQLMLabelCorrection::cmdCancel_Click);
    rtbLabelCorrection->setFocus();
}

LabelCellText frmQLMLabelCorrection::corrected() const
{
    QTextCursor all(rtbLabelCorrection->document());
    all.select(QTextCursor::Document);
    const Font font = fontOf(all);
    return {rtbLabelCorrection->toPlainText(), font.name.isEmpty() ? kMixedFontName : font.name,
            font.size > 0 ? font.size : kMixedFontSize};
}

void frmQLMLabelCorrection::rtbLabelCorrection_Change()
{
    // Restoring a snapshot fires textChanged; without this guard, an undo would push back the
    // state it had just restored.
    if (m_restoring)
        return;
    const QString state = rtbLabelCorrection->toHtml();
    // A change notice that leaves the HTML the same adds no duplicate entry.
    if (!m_history.isEmpty() && m_history.last() == state)
        return;
    m_history.append(state);
    cmdUndo->setEnabled(m_history.size() >= 2);
}

void frmQLMLabelCorrection::rtbLabelCorrection_SelChange()
{
    const Font font = fontOf(rtbLabelCorrection->textCursor());
    // Blocked so that matching the lists to the selection does not run their handlers and reformat
    // the text.
    const QSignalBlocker nameBlocker(cmbFontName);
    const QSignalBlocker sizeBlocker(cmbFontSize);
    cmbFontName->setCurrentIndex(cmbFontName->findText(font.name));
    cmbFontSize->setCurrentIndex(cmbFontSize->findText(sizeText(font.size)));
}

void frmQLMLabelCorrection::cmbFontName_Click()
{
    if (cmbFontName->currentIndex() < 0)
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{cmbFontName->currentText()});
    // Only the family is merged, so sizes within the selection are kept. At a collapsed cursor,
    // the new family applies to what is typed next.
    rtbLabelCorrection->mergeCurrentCharFormat(format);
    rtbLabelCorrection->setFocus();
}

void frmQLMLabelCorrection::cmbFontSize_Click()
{
    if (cmbFontSize->currentIndex() < 0)
        return;
    QTextCharFormat format;
    // The list holds only "8" to "11" and the index is not -1 here, so the conversion always
    // yields one of those sizes.
    format.setFontPointSize(cmbFontSize->currentText().toDouble());
    rtbLabelCorrection->mergeCurrentCharFormat(format);
    rtbLabelCorrection->setFocus();
}

void frmQLMLabelCorrection::restore(const QString &state)
{
    m_restoring = true;
    rtbLabelCorrection->setHtml(state);
    rtbLabelCorrection->moveCursor(QTextCursor::End);
    m_restoring = false;
}

void frmQLMLabelCorrection::cmdUndo_Click()
{
    if (m_history.size() < 2)
        return;
    // Drops the current state and shows the one before it; e.g. history [start, a, ab] becomes
    // [start, a], and the box shows "a".
    m_history.removeLast();
    restore(m_history.last());
    cmdUndo->setEnabled(m_history.size() >= 2);
}

void frmQLMLabelCorrection::cmdCancel_Click()
{
    // After Cancel, historySize() reports 0.
    m_history.clear();
    reject();
}

std::optional<LabelCellText> correctLabel(const LabelCellText &cell)
{
    frmQLMLabelCorrection dialog(cell, frmQLMMainForm::instance());
    // Parented to the main form when there is one. Any result other than Accepted, including
    // closing the window, returns no cell.
    if (ui().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.corrected();
}
