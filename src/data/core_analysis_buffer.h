#pragma once
// Core photos in three levels: a group of photos of a well, the analyses (one
// core and its photo each) and the sections of an analysis (a depth interval
// with the rectangle of the photo that shows it). Two buffers cache them: the
// analyses of one group, and the group row holding every analysis.
//
// Both write KV_CORE_ANALYSIS and KV_CORE_ANALYSIS_SECTIONS in one
// transaction: an analysis and its sections are added, deleted and restored
// together, so undo never duplicates or orphans section rows.
#include "common/number_text.h"
#include "data/write_back.h"
#include "schema/core_image_sets.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

class CDynaDatabase;

// One section of a core; its status tells the write-back what to do with it:
// '1' insert this one, 'a' insert all, 'm' rewrite all, 'u' update this one,
// 'd' delete this one, ' ' nothing.
struct CoreAnalysisSection {
    CoreAnalysisSection();
    CNumberText m_strTopDepth, m_strBaseDepth, m_strBoxId;
    CNumberText m_strPicTop, m_strPicLeft, m_strPicBottom, m_strPicRight;
    CNumberText m_strOrient;
    QString m_strType;
    CNumberText m_strTopLock, m_strBaseLock;
    char m_cStatus = ' ';
};

class CCoreAnalysisData : public CBufferDataObject {
    KV_DECLARE_ROW(CCoreAnalysisData)
public:
    CCoreAnalysisData();
    ~CCoreAnalysisData() override;
    CCoreAnalysisData(const CCoreAnalysisData&) = delete;
    CCoreAnalysisData& operator=(const CCoreAnalysisData&) = delete;

    void Clear(); // every field but the status; the sections go
    void DeleteSections();
    // Every stored field, the status and new copies of the sections (which
    // replace this row's own); neither the image nor the core length.
    CCoreAnalysisData* CopyFrom(const CCoreAnalysisData& other);
    // The row's status; each section gets 'm' for 'u', else the same status.
    void SetStatus(char status);

    // Searches over the counted sections (see IsExcludedSection); index gets
    // the position or -1.
    CoreAnalysisSection* FindTopSection(int* index) const;
    CoreAnalysisSection* FindBottomSection(int* index) const;
    CoreAnalysisSection* FindSectionBelow(const CNumberText* depth, int* index) const;
    CoreAnalysisSection* FindSectionAbove(const CNumberText* depth, int* index) const;
    CoreAnalysisSection* FindSection(const QString& boxId, double top, double base) const;
    // Null, "Rubble Removed", "Slough" and "Empty" (any case) are not counted.
    static bool IsExcludedSection(const CoreAnalysisSection* s);

    QString m_strUWI, m_strGroupId, m_strId, m_strGraphicFile;
    CNumberText m_strTopDepth; // the key
    CNumberText m_strBaseDepth, m_strRecovered, m_strScalePct, m_strOrgTopDepth, m_strNum1, m_strNum2;
    QString m_strTxt1, m_strTxt2;
    const QImage* m_pImage = nullptr;              // unused: photos come from kv::CorePhotoCache
    std::vector<CoreAnalysisSection*> m_sections; // owned, by top depth as loaded
    double m_dCoreLength = -1.0;                  // working value of the core dialogs
    // What the row's last write did to its core record's recovery: an undo
    // of that write gives the record its own figure back.
    FollowedRecovery m_recordRecovery;

private:
    CoreAnalysisSection* BestSection(bool lowest, const double* depth, int* index) const;
};

class CCoreAnalysisGroupData : public CBufferDataObject {
    KV_DECLARE_ROW(CCoreAnalysisGroupData)
public:
    CCoreAnalysisGroupData();
    ~CCoreAnalysisGroupData() override { DeleteAnalyses(); }
    CCoreAnalysisGroupData(const CCoreAnalysisGroupData&) = delete;
    CCoreAnalysisGroupData& operator=(const CCoreAnalysisGroupData&) = delete;

    void Clear(); // the texts and colours; the analyses stay
    void DeleteAnalyses();
    // UWI, ID, the status and new copies of the analyses (replacing this
    // row's own); the colours are not copied.
    CCoreAnalysisGroupData* CopyFrom(const CCoreAnalysisGroupData& other);
    // Every analysis gets the status; every section not holding 'm' gets 'm'
    // for 'u', else the status.
    void SetStatus(char status);
    CCoreAnalysisData* GetAt(int i) const;
    CCoreAnalysisData* FindMatching(const CCoreAnalysisData* a) const;
    CCoreAnalysisData* FindByTwoKeys(const QString& id, const QString& graphicFile) const;

    QString m_strUWI, m_strId;
    CNumberText m_strCoreColor, m_strRubbleColor, m_strPreservedColor, m_strLostCoreColor;
    std::vector<CCoreAnalysisData*> m_analyses; // owned
};

// The photo files a buffer's rows name, one per file name (any letter case).
// The photos themselves are decoded when first drawn and shared through
// kv::CorePhotoCache under its memory budget, so Find answers null.
class CoreImageCache {
public:
    const QImage* Find(const QString& fileName);
    int GetCount() const { return int(m_names.size()); }

private:
    QStringList m_names;
};

CCoreAnalysisSet& SetFromData(CCoreAnalysisSet& set, const CCoreAnalysisData& row);

class CCoreAnalysisBuffer : public CWriteBackBuffer<CCoreAnalysisSet, CCoreAnalysisData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    ~CCoreAnalysisBuffer() override;
    const char* GetClassName() const override { return "CCoreAnalysisBuffer"; }
    static constexpr int kUndoKind = 0x10004000;
    // What a write of the kind reloads: its own rows and the well core records
    // (the well core kind's bit) whose recovery follows theirs.
    static constexpr int kReloadMask = kUndoKind | 0x20;

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    double GetRowDepth(const CRowArray&, int) const override { return 1.0; }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty() || !m_strGroupId.isEmpty(); }
    // The last analysis with a section at the depth (or, for ">=", below it;
    // for "<=", above it).
    int FindByDepth(double depth, const QString& op, int which) override;
    CBufferDataObject* SelectRowByKey(const QString& key) override;
    CCoreAnalysisData* FindByTwoKeys(const QString& id, const QString& graphicFile);
    bool OnLoadBegin(char mode, double, double) override;
    bool OnRowLoaded(int index, bool percentTitle) override;
    bool OnLoadEnd() override;
    bool UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error, bool* refresh,
                    bool flag) override;
    bool RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error, bool* refresh,
                    bool flag) override;

    // A new row enters at the front, its statuses blank.
    bool InsertCachedRow(CCoreAnalysisData* row) override;

    CoreImageCache m_images;
    std::unique_ptr<CCoreAnalysisSectionsSet> m_pSectionSet; // only during a load
    QString m_strUWI, m_strGroupId;
    int m_nCurAnalysis = 0;
    int m_nCurSection = 0; // the section a section write acts on; -1: the new row's first

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CCoreAnalysisData& row) const override;
    void FillColumns(CCoreAnalysisSet& rs, CCoreAnalysisData& row, bool adding) override;
    bool SameStoredRow(const CCoreAnalysisData& cached, const CCoreAnalysisData& row) const override;
    // The undo copy of the new row is the row as written: a deleted section is gone from it.
    void AfterCommitCopies(CCoreAnalysisData* oldRow, CCoreAnalysisData* newRow, CCoreAnalysisData* oldCopy,
                           CCoreAnalysisData* newCopy) override;
    bool WriteRows(CCoreAnalysisSet& rs, char status, CCoreAnalysisData* oldRow,
                   CCoreAnalysisData* newRow) override;

private:
    bool WriteSections(CDynaDatabase* db, CCoreAnalysisData* oldRow, CCoreAnalysisData* newRow);
    bool m_bUndoing = false; // an undo replays: core records get their own figures back
    void AttachSections(int i);
};

// The group row (never written itself) with every analysis of the group.
class CCoreAnalysisGroupBuffer : public CWriteBackBuffer<CCoreAnalysisGroupSet, CCoreAnalysisGroupData> {
public:
    using CWriteBackBuffer::CWriteBackBuffer;
    ~CCoreAnalysisGroupBuffer() override;
    const char* GetClassName() const override { return "CCoreAnalysisGroupBuffer"; }
    static constexpr int kUndoKind = 0x10014000;

    void BuildFilter(char mode) override;
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("ID"); }
    double GetRowDepth(const CRowArray&, int) const override { return 1.0; }
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override { return !m_strUWI.isEmpty() || !m_strId.isEmpty(); }
    CBufferDataObject* SelectRowByKey(const QString& key) override;
    bool OnLoadBegin(char mode, double, double) override;
    bool OnRowLoaded(int index, bool percentTitle) override;
    bool OnLoadEnd() override;
    bool UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy, QString* error, bool* refresh,
                    bool flag) override;

    // The group's row takes the place of its cached twin, at the front.
    bool InsertCachedRow(CCoreAnalysisGroupData* row) override;

    CoreImageCache m_images;
    std::unique_ptr<CCoreAnalysisSet> m_pAnalysisSet;        // only during a load
    std::unique_ptr<CCoreAnalysisSectionsSet> m_pSectionSet; // only during a load
    QString m_strUWI, m_strId;

protected:
    int UndoKind() const override { return kUndoKind; }
    QString StoredRowFilter(const CCoreAnalysisGroupData&) const override { return {}; }
    void FillColumns(CCoreAnalysisGroupSet&, CCoreAnalysisGroupData&, bool) override {}
    bool SameStoredRow(const CCoreAnalysisGroupData& cached, const CCoreAnalysisGroupData& row) const override {
        return cached.m_strUWI == row.m_strUWI && cached.m_strId == row.m_strId;
    }
    // Writes the analyses and their sections of the group; the group table stays.
    bool WriteRows(CCoreAnalysisGroupSet& rs, char status, CCoreAnalysisGroupData* oldRow,
                   CCoreAnalysisGroupData* newRow) override;
    // The undo copy learns what the write did to the core records' recovery.
    void AfterCommitCopies(CCoreAnalysisGroupData* oldRow, CCoreAnalysisGroupData* newRow,
                           CCoreAnalysisGroupData* oldCopy, CCoreAnalysisGroupData* newCopy) override;

private:
    void AttachAnalyses(int i);
    bool m_bUndoing = false; // an undo replays: core records get their own figures back
};
