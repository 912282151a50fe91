#pragma once

#include "ChildForm.h"

class QTextEdit;

// "Quick Start/Setup Instructions": the setup steps for a new office.
class frmQLMQuickStart : public ChildForm
{
    Q_OBJECT

public:
    explicit frmQLMQuickStart(QWidget *parent = nullptr);

    QTextEdit *rtbInstructions = nullptr;
};
