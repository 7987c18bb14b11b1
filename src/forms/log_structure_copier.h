#pragma once
// Copies the structure of a log (configurations, tracks, layers and the layers'
// display rows) from a source log to a target log inside one transaction, and
// gives some layer kinds the data rows they need in the target well.
//
// A copy either lands whole or not at all: any failure, a refused row as much
// as a database error, rolls the whole top-level copy back and returns false.
// When the target connection is already inside a transaction (a caller that
// writes more rows around the copy), the copier joins it and leaves commit and
// rollback to that caller; false then means the caller must roll back.
#include <QString>

#include <memory>

class CDynaDatabase;
class CLogConfigSet;
class CLogTrackSet;
class CLogLayerSet;

class CProjectStructure {
public:
    CProjectStructure();
    ~CProjectStructure();
    CProjectStructure(const CProjectStructure&) = delete;
    CProjectStructure& operator=(const CProjectStructure&) = delete;

    QString m_strSrcPrjId;
    QString m_strSrcConfigId;
    QString m_strSrcTrackId;
    QString m_strSrcLayerId;

    QString m_strPrjId;      // target log
    QString m_strUWI;        // the well that receives default layer data
    QString m_strConfigId;   // target configuration (empty: the copied ID)
    QString m_strTrackId;    // target track (empty: the copied ID)
    QString m_strLayerName;  // new name of the next copied layer

    CDynaDatabase* m_pSrcDatabase = nullptr;
    CDynaDatabase* m_pDatabase = nullptr; // target

    std::unique_ptr<CLogConfigSet> m_pConfigSet;
    std::unique_ptr<CLogTrackSet> m_pTrackSet;
    std::unique_ptr<CLogLayerSet> m_pLayerSet;

    int m_nTransDepth = 0;
    bool m_bKeepNames = true;
    QChar m_cMode = QLatin1Char(' '); // 'b': copied configurations and tracks get SEQ_NO 0

    void BeginTrans();
    bool CommitTrans();
    bool Rollback();

    bool CopyConfigurations(bool one, bool withTracks);
    bool CopyTracks(bool one, bool withLayers);
    bool CopyLayers(bool one);

    // Default data rows of a new layer of some kinds; false when the kind has
    // none or there is no target well. Throws kv::DbError.
    bool CreateDefaultLayerData(const CLogLayerSet& source, CLogLayerSet& target, const QString& uwi);
    QString NextCurveAnalysisId(const QString& uwi);
    static QString StripTrailingDigits(const QString& text);

private:
    bool joined_ = false; // the transaction is the caller's
};
