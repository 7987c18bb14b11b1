#pragma once
// The window of the LAS reader program: choose a LAS file, see its header and
// what the reader found against the standard, pick the curves (and the well's
// curves they go into) and import them with the well header and core data.
#include "import/las_well_import.h"
#include "platform/dialog.h"

#include <functional>
#include <memory>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

class CLasReaderDlg : public kv::Dialog {
public:
    enum : int {
        IdWell = 1001,
        IdSelectFile = 1002,
        IdPath = 1003,
        IdHeader = 1004,
        IdFindings = 1005,
        IdCurves = 1006,
        IdTarget = 1007,
        IdReplace = 1008,
        IdWellHeader = 1009,
        IdCores = 1010,
        IdImport = 1011,
        IdStatus = 1012,
        IdSelectAll = 1013,
        IdSections = 1014,
    };
    // The list's columns.
    enum { ColMnemonic, ColUnit, ColDescription, ColInto };

    explicit CLasReaderDlg(QWidget* parent = nullptr);
    ~CLasReaderDlg() override;

    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;       // the well of the log the program was started from
    QString m_strUserId;    // the connected user (the well's access is checked at Import)
    QString m_strWellName;
    QString m_strProject;
    // Asks a running program to draw the well's log again once an import has
    // stored something (the program's refresh topic by default); false with
    // why when no program was told.
    std::function<bool(const QString& uwi, QString* why)> m_tellProgram;
    // Makes the progress sink of a long step (the progress dialog by default).
    std::function<std::unique_ptr<kv::ProgressSink>(const QString& caption)> m_makeProgress;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // Asks the running program to read the well's log again (its refresh
    // topic); false with why when no program serves it.
    static bool AskProgramToRedraw(const QString& uwi, QString* why = nullptr);

    void OnSelectFile();
    // Reads and checks the file and fills the window.
    bool ReadFile(const QString& path);
    // Imports the selected curves; the result is shown and kept.
    void OnImport();
    const CLasWellImport::Result& LastResult() const { return m_lastResult; }
    int ImportsDone() const { return m_nImports; }
    const CLasWellImport* Importer() const { return m_pImport.get(); }

private:
    void FillTargets();
    // The core data and sections boxes follow the curves chosen (all of
    // them: a whole import) until the user ticks or clears one.
    void FollowCurvesInBoxes();
    void OnCurveSelChange();
    void OnTargetChange();
    std::unique_ptr<kv::ProgressSink> MakeProgress(const QString& caption);

    std::unique_ptr<CLasWellImport> m_pImport;
    QStringList m_wellCurves;
    CLasWellImport::Result m_lastResult;
    int m_nImports = 0;
    bool m_bBoxesSetByUser = false;
};
