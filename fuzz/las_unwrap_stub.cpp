// The unwrap offer is never reached by the fuzz targets: its file passes stand
// idle, so the targets that read LAS lines need no dialog code.
#include "import/las_unwrap.h"

CLasUnwrapJoiner::ScanResult CLasUnwrapDlg::ScanFile(const QString&, int&, int&) { return {}; }
bool CLasUnwrapDlg::WriteCopy(const QString&, const QString&, int, int, QString*) { return false; }
QString CLasUnwrapDlg::CopyPathOf(const QString&) { return {}; }
