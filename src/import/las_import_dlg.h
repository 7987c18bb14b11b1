#pragma once
// The LAS curve import: fills one digital curve of a well with the samples of
// one curve of a LAS file, merged into the stored samples or replacing them.
#include "common/xy_binary.h"
#include "import/las3.h"
#include "import/las_import_common.h"
#include "platform/dialog.h"

#include <functional>
#include <memory>

class CDynaDatabase;
class IKelvaneDoc;

namespace kv {
class ProgressSink;
}

class CLasImportDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10159,
        IdSelectFile = 3,
        IdCurveLabel = 10754,
        IdInfo = 10753,
        IdStart = 10749,
        IdStop = 10750,
        IdNull = 10412,
        IdUseFileInterval = 10752,
        IdCurveList = 10636,
        IdReplace = 10755,
        IdImport = 10751,
    };
    static constexpr double kNotRead = -567.11;

    // What an import came to. Kept: the user kept the stored rows it would
    // have written over (nothing was written).
    enum class Outcome { Written, Refused, Declined, Kept, Cancelled, DatabaseError };

    explicit CLasImportDlg(QWidget* parent = nullptr);
    ~CLasImportDlg() override;

    std::unique_ptr<CLas3> m_pReader;
    QString m_strPath;
    QString m_strUwi;
    QString m_strCurveId;
    CDynaDatabase* m_pDatabase = nullptr;
    IKelvaneDoc* m_pDoc = nullptr;
    double m_dStart = 0, m_dStop = 0, m_dNull = 0;
    QStringList m_curveMnemonics;
    double m_dUserStart = kNotRead, m_dUserStop = kNotRead;
    int m_nUseInterval = 0;
    QString m_strInfo;
    QString m_strWellUnits;
    int m_nWrapped = 0;
    int m_nDepthIncreasing = 1;

    // Makes the progress sink of a long step (the progress dialog by default).
    std::function<std::unique_ptr<kv::ProgressSink>(const QString& caption)> m_makeProgress;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    void Reset();
    void OnSelectFile();
    // Reads the chosen file (OnSelectFile after the chooser).
    void ReadFile(const QString& path);
    void OnUseFileInterval();
    void OnKillFocusStart() { CheckLimit(true); }
    void OnKillFocusStop() { CheckLimit(false); }
    void OnImport();
    // Collects the samples of the mnemonic from every log data block and
    // stores them; refusals, questions and errors are shown.
    Outcome ImportCurve(const QString& mnemonic);
    // Stores the collected samples (depth order) in one transaction, asked
    // first when that writes over stored rows.
    Outcome WriteCurve(const CXYBinary& samples);
    Outcome LastOutcome() const { return m_lastOutcome; }
    // What the last import did with the depths, and the unit they were stored in.
    kv::las::DepthChoice m_depthChoice = kv::las::DepthChoice::Same;
    QString m_strDepthUnits;
    // What the import did with the values' unit (said with the count).
    QString m_strUnitNote;

    // ---- the older direct scan of a LAS 2.0 file -----------------------------
    bool ParseLasFile();
    // Imports the value column at `position` (0: the first after the depth).
    bool ImportColumn(int position);
    static QString NormalizeBlanks(const QString& line);
    static QString ReplaceTabs(const QString& line);

    enum Section { kV, kW, kC, kP, kO, kA, kSectionCount };
    int m_sectionLine[kSectionCount];
    bool m_sectionFound[kSectionCount];
    bool m_sectionMode[kSectionCount];
    double m_dVersion = -999;
    bool m_bWrongVersion = false;
    int m_nCurveCounter = -1;
    double m_dFirstDepth = -1, m_dSecondDepth = -1;
    const QString m_strTab = QStringLiteral("\t");
    const QString m_strBlank = QStringLiteral(" ");

private:
    bool CheckLimit(bool start);
    // "n samples of X were stored in curve Y", with the depth handling and a
    // word on the missing scale.
    QString StoredMessage(const QString& mnemonic, int count, const QString& fileUnit) const;
    bool CurveHasScale() const;
    // The file curve's unit against the stored curve's, as the LAS reader
    // settles a merge: values of a known unit of the same kind are
    // converted (`factor`), another kind is refused, a unit the table does
    // not know is asked about. False when nothing is to be imported (said).
    bool SettleValueUnit(const QString& mnemonic, double* factor);
    void ResetScan();
    std::unique_ptr<kv::ProgressSink> MakeProgress(const QString& caption);
    void ReadVersionLine(const QString& line);
    void ReadCurveLine(const QString& line);
    void ReadFirstDepths(const QString& line);
    bool InInterval(double depth) const;
    // What the last write did: samples the curve did not hold as they are,
    // and stored samples a replace removed.
    struct WrittenCount {
        long long stored = 0;
        long long removed = 0;
    };
    WrittenCount m_lastCount;
    bool m_bCurveHeading = false;
    int m_nFirstDepthLines = 0;
    Outcome m_lastOutcome = Outcome::Refused;
};
