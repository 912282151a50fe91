#include "windows.h"

#include "frmQLMMainForm.h"

// One block per window or command; each names the menu item (object name) it answers.
void registerWindows()
{
}
