#pragma once
// Registers the import dialogs (ASCII curves, core plugs, core photos) under
// their names in the dialog registry. Called once at start.
void InstallImportDialogs();
