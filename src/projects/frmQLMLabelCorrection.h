#pragma once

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
