#pragma once
// The WS export: the open log's primary well as one tab-separated PWS text.
// Every line is seven blanks, a key depth with three decimals, a tab and the
// record. A well header block is followed by one block per chosen category,
// in a fixed order. The tables are read once each and sampled in memory.
#include "export/export_common.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <vector>

class CDynaDatabase;

namespace kv {
class ExportFile;
class ProgressSink;
} // namespace kv

// One entry of a code table: the key text (capitals) and its WS code.
struct CLithCode {
    QString m_name;
    QString m_code;
    QString m_shortForm;
    int m_seqNo = 0;
};
using CLithCodeTable = std::vector<CLithCode>;

// The code of the first entry whose name (or short form) equals the text, any case; empty when none.
QString LookupLithCode(const CLithCodeTable& table, const QString& text, bool byShortForm = false);
// The declaration of a generated table in a track line: count, then "\t" code "=" name per entry.
QString CodeTableText(const CLithCodeTable& table);
// Porosity percentage to grade code.
QString PorosityGradeCode(double x);
// Porosity type short form to code.
QString PorosityTypeCode(const QString& shortForm);
// Moves a depth down to the nearest multiple of 0.5 (12.3 -> 12, 12.7 -> 12.5).
double HalfUnitSnap(double depth);
// The depths of a DISPLAY_Y list, each kept with three decimals.
std::vector<double> ParseDisplayDepths(const QString& text);

class CWsExport {
public:
    CWsExport(CDynaDatabase* db, QString logId, QString docUwi);

    static QStringList CategoryNames();

    QSet<QString> m_categories; // chosen names, compared without regard to case
    double m_curveStep = 0.5;
    QDate m_today = QDate::currentDate();
    kv::ProgressSink* m_progress = nullptr;
    kv::exports::RowHook m_rowHook;

    kv::exports::ExportResult Export(const QString& path);

    // Set by the header.
    QString m_uwi;
    double m_topDepth = 0;
    double m_totalDepth = 0;

    // The progress bar's percent for current between from and to (0 when they are equal).
    static int ProgressPercent(double from, double to, double current);

private:
    struct Context;
    bool IsCategorySelected(const char* name) const;
    void Line(double key, const QString& record);
    bool UpdateProgress(double from, double to, double current);
    bool WriteWellHeader(kv::exports::ExportResult& result);
    void WriteCurveTracks();
    void WriteSurveyTracks();
    void WritePorosityGradeTrack();
    void WritePorosityTypeTrack();
    void WriteSlidesTrack();
    void WriteLithologyTrack();
    void WriteFossilTrack();
    void WriteMineralTrack();
    void WriteTextureTrack();
    void WriteStringerTrack();
    void WriteRoundingTrack();
    void WriteSortingTrack();
    void WriteOilShowTrack();
    void WriteTextLayerTracks();
    void WriteGeoDescriptionTrack();
    void WriteRowTrack(int track);
    void WriteGrainSizeTrack();
    void WriteRockComponentTrack(int track, const char* category, const char* status, const char* symbolCategory);
    void WriteSubIntervalTypeTrack(int track, const char* category, const char* status, const char* rowCategory);

    CDynaDatabase* m_db;
    QString m_logId;
    QString m_docUwi;
    kv::ExportFile* m_file = nullptr;
    bool m_cancelled = false;
    QString m_status;
    Context* m_ctx = nullptr;
};
