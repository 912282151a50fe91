#pragma once

class frmQLMMainForm;

namespace FirstStart {

// With an empty settings store (a first start), offers "Open the demonstration office" besides
// setting up the user's own office. Chosen, the demonstration office is made in the user's data
// folder (or the one made before is taken) and the program works on it; the user's own settings
// stay empty. Runs before the start-up sequence.
void offerDemoOffice(frmQLMMainForm &main);

} // namespace FirstStart
