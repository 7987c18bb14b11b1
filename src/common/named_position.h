#pragma once
// A dialog's corner kept in section "Dialog positions" under keys of its own:
// restored exactly as stored (a missing or non-positive value gives 10) but
// kept inside the available desktop, and stored as the window stands.
#include <QString>

class QWidget;

void RestoreNamedPosition(QWidget* dialog, const QString& xKey, const QString& yKey);
void SaveNamedPosition(const QWidget* dialog, const QString& xKey, const QString& yKey);
