#pragma once
// The LAS 2.0 transfer: one well's header and curves moved from a source
// endpoint to a target endpoint (a LAS 2.0 file or the well database), both
// working on one shared record that the driver owns. The file endpoint reads,
// checks and writes LAS 2.0; the database endpoint maps the curves onto
// KV_DIGITAL_CURVE and its neighbours. Curves can be resampled onto a new step
// and given rounded value ranges for a later scale.
#include "common/large_block_allocator.h"
#include "common/xy_binary.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

// One header line: MNEM.UNIT DATA : DESCRIPTION.
struct CDTItem {
    QString mnemonic;
    QString unit;
    QString data;
    double value = 0;
    QString description;
    int line = 0; // the file line it came from, 0 when not from a file
};

struct CDTPoint {
    double depth = 0;
    double value = 0;
};

// Shallower depth, deeper depth, lower value, higher value.
struct CDTScaleRange {
    double top = 0;
    double bottom = 0;
    double low = 0;
    double high = 0;
};

// A curve's values: millions of them in a large file, so the arrays are
// taken in blocks the kernel may back with huge pages.
using CDTValues = std::vector<double, kv::LargeBlockAllocator<double>>;

struct CDTCurve {
    CDTItem item;
    CDTValues values; // one per data row; the depth curve holds the depths
    QString curveId;
    double nullValue = 0;
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    CXYBinary samples;
    // Worked out while the samples are in memory: the first scale (left,
    // right) of the samples as stored, and of those stored before a merge.
    std::pair<QString, QString> firstScale;
    std::pair<QString, QString> scaleBefore;
    // What storing it changed in the database: the samples added or given
    // another value (0 when the curve held every one already), and whether
    // its row is new or took another field.
    long long changedSamples = 0;
    bool rowChanged = false;
    // The stored samples a replace removed: depths the new samples lack.
    long long removedSamples = 0;
};

inline constexpr double kNoNewStep = -1000.0;

struct CDTSettings {
    double newStep = kNoNewStep;
    QString newStepText;
    int wrapOutput = 0;
    double extractTop = 0;
    double extractBottom = 0;
    int reverseOutput = 0;
    std::vector<unsigned> selectedCurves;
    std::vector<QString> curveIds;
    double outputNull = -999.25;
    QString depthName;
    int shareSamples = 0;
};

struct CDTTransferData {
    enum WellItem { STRT, STOP, STEP, NUL, COMP, WELL, FLD, LOC, PROV, SRVC, DATE, UWI, kWellItemCount };

    CDTItem version;
    CDTItem wrap;
    std::array<CDTItem, kWellItemCount> wellItems;
    std::vector<std::unique_ptr<CDTCurve>> curves;
    std::vector<std::unique_ptr<CDTCurve>> outputCurves;
    CDTItem currentItem;
    double currentNull = 0;
    std::vector<CDTPoint> currentPoints;
    QString errorText;
    // What a user should know of a transfer that went through: a range
    // limited, a scale widened, a unit kept.
    QStringList notes;
    std::array<QString, 6> summary;
    QString wellUwi;
    QString wellName;
    QString depthUnit;
    CDTSettings settings;
    int requestCount = 0;
    int endOfData = 0;
    int transferHeader = 0;
    int databaseSource = 0;
    int computeScaleRanges = 0;
    std::vector<CDTScaleRange> scaleRanges;

    // Where long work reports; null for none. Set when the user cancelled.
    kv::ProgressSink* progress = nullptr;
    bool cancelled = false;

    CDTItem& Item(WellItem w) { return wellItems[std::size_t(w)]; }
    const CDTItem& Item(WellItem w) const { return wellItems[std::size_t(w)]; }
    double NullValue() const { return Item(NUL).value; }
    // Reports progress; false (and `cancelled` set) once the user asked to stop.
    bool Report(double fraction, const QString& text = QString());
};

// What ReadRow answers.
enum : int { kRowEnd = 0, kRowRead = 1, kRowSkip = 2, kRowError = -1, kRowClosed = 9 };

class CDTSource {
public:
    virtual ~CDTSource() = default;

    int direction = 0;   // 0 read, 1 written
    int segmentMode = 2; // set by NextSegment
    CDTTransferData* data = nullptr;
    int roundingUnit = 10;
    int nextRow = 0;
    double firstDepth = 0;
    double lastDepth = 0;

    virtual bool OpenRead(CDynaDatabase* connection, const QString& dialect);
    virtual bool SetReadFile(const QString& path);
    virtual bool OpenWrite(CDynaDatabase* connection, const QString& dialect);
    virtual bool SetWriteFile(const QString& path);
    virtual bool OpenFile();
    virtual bool ReadHeader();
    virtual bool ReadHeaderForTransfer();
    virtual bool WriteVersionSection();
    virtual bool ReadWellHeader();
    virtual bool BuildSummary(const QString& lineEnd);
    virtual bool WriteWellSection();
    virtual bool ReadCurveList();
    virtual bool WriteCurveSection(int selection);
    virtual bool Spare();
    virtual bool ReadAllData();
    virtual bool Resample();
    virtual bool BuildResampledDepths();
    virtual bool ResampleCurrentCurve();
    virtual bool Close();
    virtual bool AddOutputScaleRange(int index);
    virtual bool AddScaleRanges();
    virtual bool GetOutputRange(int index, double& min, double& max);
    virtual bool GetCurveRange(int index, double& min, double& max);
    virtual void OrderPair(double& high, double& low, double a, double b);
    virtual bool ReplaceCurvesByOutput();
    virtual bool StoreCurveScales();
    virtual bool WriteAllData();
    virtual bool CheckWell(const QString& uwi);
    virtual void NextSegment(int count, double& depth1, double& depth2, double& value1, double& value2, int& index);
    virtual bool PlacePoint(CDTCurve& curve, double depth, double value);
    virtual bool InterpolateSegment(CDTCurve& curve, double depth1, double depth2, double value1, double value2);
    virtual int ReadRow(int row, int selection);
    virtual bool WriteRow(int selection);
    virtual bool Finish();
    // The rows ReadRow gives, read in one go: the depths and the selected
    // curves' values into their value arrays, every curve's range and current
    // value as the rows read one by one leave them. Answers what ReadRow
    // answers last; false from ReadsWholeFile: ReadRow only.
    virtual bool ReadsWholeFile() const { return false; }
    virtual int ReadKeptRows() { return kRowError; }
    // Finish for rows read by ReadKeptRows: each selected curve's samples are
    // made from its values (its values freed), then stored.
    virtual bool FinishFromValues();

    // One transaction around a transfer's writing, for a database target.
    // How many data rows the source may hold, to size arrays once; 0 when unknown.
    virtual std::size_t RowsHint() const { return 0; }
    virtual bool BeginWork() { return true; }
    virtual bool EndWork(bool commit) { return commit; }

protected:
    // The ranged scale of one curve's values over the given depth curve.
    CDTScaleRange ScaleRangeOf(const CDTCurve& curve, const CDTCurve& depths) const;
    static void ValueRange(const CDTCurve& curve, double nullValue, double& min, double& max);
};

class CDataTransfer {
public:
    enum Kind { kDatabase = 0, kLasFile = 1, kNone = 2 };

    CDataTransfer();
    ~CDataTransfer();
    CDataTransfer(const CDataTransfer&) = delete;
    CDataTransfer& operator=(const CDataTransfer&) = delete;

    QString units = QStringLiteral("M");
    std::unique_ptr<CDTTransferData> data;
    int errorFlag = 0;
    QString errorText;
    QString uwi;
    QString sqlDialect;
    std::unique_ptr<CDTSource> source;
    std::unique_ptr<CDTSource> target;

    bool OpenDatabaseSource(int kind, CDynaDatabase* connection);
    bool OpenLasSource(int kind, const QString& path);
    bool OpenDatabaseTarget(int kind, CDynaDatabase* connection);
    bool OpenLasTarget(int kind, const QString& path);

    bool PreviewHeader();
    bool TransferToDatabase(int count);
    bool TransferCurveToLas(int count, int selection);
    bool TransferWhole(int count);

    void SetProgressSink(kv::ProgressSink* sink) { data->progress = sink; }

private:
    std::unique_ptr<CDTSource> MakeFileEndpoint(int direction);
    bool Opening(int count);
    bool Fail(const QString& text);
};

// A curve's samples from its values at the depths, for every row.
void SamplesFromValues(CDTCurve& curve, const CDTValues& depths);

// Rounds through the number-with-text value: written with `decimals`, read back.
double RoundTo(double value, int decimals);
