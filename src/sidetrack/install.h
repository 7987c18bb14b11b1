#pragma once
// Registers the sidetrack dialog and the well record forms under the names the
// log document and the well dialog open (app/app_dialogs.h).
void InstallSidetrackDialogs();
