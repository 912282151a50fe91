#include "frmQLMLabelCorrection.h"

// Not built yet: the cell stays as it was.
std::optional<LabelCellText> correctLabel(const LabelCellText &cell)
{
    (void)cell;
    return std::nullopt;
}
