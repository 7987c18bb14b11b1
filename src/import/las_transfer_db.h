#pragma once
// The database endpoint of the LAS transfer: a well's curves read from
// KV_WELL and KV_DIGITAL_CURVE, or a transfer's curves stored into
// KV_DIGITAL_CURVE (sample blocks), KV_DIGITAL_CURVE_DATA (summary rows) and
// KV_DIGITAL_CURVE_SCALE (a first scale row), all in the caller's one
// transaction. Values enter SQL only quoted or bound.
#include "import/las_transfer.h"
#include "schema/replaced_rows.h"

#include <QStringList>

#include <utility>
#include <vector>

class CDTLASODBCSource : public CDTSource {
public:
    CDynaDatabase* connection = nullptr;
    QString sqlDialect;
    const double noStepValue = -1.0;

    bool OpenRead(CDynaDatabase* db, const QString& dialect) override;
    bool OpenWrite(CDynaDatabase* db, const QString& dialect) override;
    bool ReadHeaderForTransfer() override;
    bool ReadWellHeader() override;
    bool ReadCurveList() override;
    int ReadRow(int row, int selection) override;
    bool Resample() override;
    bool CheckWell(const QString& uwi) override;
    bool WriteRow(int selection) override;
    bool Finish() override;
    bool FinishFromValues() override;
    // Stores one curve's samples (its block freed after), in the caller's
    // transaction: a caller that collects curve by curve stores each at once,
    // and one block serves them all.
    bool StoreCurve(CDTCurve& curve);
    // Whether the target well holds the curve `id` with no sample yet (as
    // Add Curve leaves it): filling it writes over nothing. Throws kv::DbError.
    bool HoldsEmptyCurve(const QString& id);
    bool StoreCurveScales() override;
    bool WriteAllData() override;

private:
    // Stores the selected curves, each made from its values first with
    // `fromValues`.
    bool StoreSelectedCurves(bool fromValues);

public:

    // When set, the curves given a first scale are listed here instead of a
    // reminder box for each (a caller that reports them once).
    QStringList* m_pNewCurves = nullptr;
    // When set, a database error is only kept in data->errorText: the caller
    // reports it once, in its own summary, instead of a box here and there.
    bool m_bCallerReportsErrors = false;

    bool BeginWork() override;
    bool EndWork(bool commit) override;

    // The depth unit of a KV_WELL STORAGE_UNITS value: "M" or "F".
    static QString DepthUnitOf(const QString& storageUnits);
    // What a merge wrote over: the stored values (not nulls) at the fresh
    // samples' depths, kept as they were, changed, or made gaps.
    struct WrittenOver {
        double storedNull = 0, freshNull = 0; // the two sides' null values
        int same = 0, changed = 0, gaps = 0;
        int filled = 0; // stored gaps (the stored null) that take a value of the file
        std::vector<double> changedAt, gapsAt, filledAt; // the first depths of each, a few
    };
    // What storing a curve does to a curve the well holds, for the question
    // before it is written: its readings, its fields and its first scale.
    struct CurveChange {
        QString curve;           // the curve ID
        bool replaced = false;   // its samples replaced whole
        int held = 0;            // the samples it held (replaced)
        int fresh = 0;           // the samples that replace them
        WrittenOver over;        // a merge: the stored readings written over
        int added = 0;           // a merge: samples at depths it held none
        QStringList fields;      // "its unit becomes OHMM (it had none)"
        QString scale;           // "its first scale moves from (0 to 100) to (20 to 40)"
    };
    // When set, StoreCurve and StoreCurveScales note here what they change of
    // the curves the well holds.
    std::vector<CurveChange>* m_pChanges = nullptr;
    // The question's lines on the curves of `uwi` that `changes` name; the
    // measured rows they word (the curves' rows and first scales) are taken
    // out of `rows`. Depths are written with `depthUnit` ("m", "ft").
    static QString AccountFor(const std::vector<CurveChange>& changes, std::vector<kv::ReplacedRow>& rows,
                              const QString& uwi, const QString& depthUnit);
    // Merges `fresh` (depth order, no repeated depth) into `stored` in one
    // pass; a fresh sample replaces a stored one of equal depth (counted in
    // `over` when given).
    static CXYBinary MergeSamples(const CXYBinary& stored, const CXYBinary& fresh, WrittenOver* over = nullptr);
    // The samples of `fresh` that `stored` does not hold as they are (at
    // their depth, with their value).
    static long long SamplesNotHeld(const CXYBinary& stored, const CXYBinary& fresh);
    // The depths of `stored` that `fresh` holds no sample at.
    static long long DepthsNotGiven(const CXYBinary& stored, const CXYBinary& fresh);
    // Notes what a merge into `curve` wrote over (nothing when it held no value there).
    void NoteWrittenOver(const QString& curve, const WrittenOver& over);
    // A first scale a user can read: the 1st to 99th percentile of the
    // values (nulls, spikes and filler readings left out), widened to a round step. Texts for
    // LEFT_SCALE and RIGHT_SCALE; 0 to 100 when there is no value.
    static std::pair<QString, QString> FirstScale(std::vector<double> values);
    // Puts samples in depth order; of equal depths the first stays.
    static CXYBinary SortedSamples(const CXYBinary& samples);
    // The same, taking the samples over: a log run down or up the hole is
    // kept or turned in place rather than copied.
    static CXYBinary OrderedSamples(CXYBinary&& samples);

private:
    // A merge that adds samples beyond the curve's scale: the scale the
    // first import gave is widened, one a user set is offered in the notes.
    void WidenScale(const CDTCurve& c, int rows, const QString& left, const QString& right);
    QString TargetUwi() const;
    void ShowDatabaseError(const QString& text) const;
    bool m_ownTransaction = false;
    QString m_checkedUwi;
};
