#pragma once
// The program's windows in the order start-up makes them, and their orderly
// end. main() uses these; simulated tests use them too, to run the whole
// application as a user meets it.

class TFormMain;

// Creates every page of the wizard on window and files them in its Nav.
void AddWizardPages(TFormMain& window);

// FormRes, then FormAutorun (the application's main window), FormMain with
// all its pages, the protocol engine FormUDP and the survey dialog
// FormWPSSurvey. Needs g_Var loaded and a QApplication.
void CreateApplicationWindows();
// The same in two steps, so that the launcher appears sooner: first FormRes
// with the launcher's pictures and FormAutorun; then the other pictures and
// the windows the launcher does not show, once it is up (main) or when the
// wizard is asked for first (whichever comes first; later calls do nothing).
void CreateLauncherWindow();
void CreateWizardWindows();

// Shows the launcher and runs the program's message loop until the launcher
// closes: by its own Exit, or when the wizard ends with Exit confirmed (the
// launcher is hidden then, so no "last window closed" would ever end the
// program). Returns the program's exit status.
int RunApplication();

// The engine logs out of a device it is logged in to and closes its
// sockets, the windows go in reverse order, the link-local aliases the
// program added are removed.
void DestroyApplicationWindows();
