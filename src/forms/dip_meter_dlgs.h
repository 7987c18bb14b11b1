#pragma once
// The dip meter dialogs: choosing (or naming) a well's dip meter group for a
// layer, and entering the readings of one group record by record.
#include "forms/well_record_dialog.h"
#include "schema/test_sets.h"

class CDynaDatabase;

// Stores the group of a well when it is not stored yet. Throws DbError.
void StoreDipMeterGroup(CDynaDatabase& db, const QString& uwi, const QString& group);
// The distinct groups of a well's readings, in lower case, first seen first.
QStringList DipMeterGroups(CDynaDatabase& db, const QString& uwi);

class CDipMeterGroupDlg : public kv::Dialog {
public:
    enum : int { IDD = 10296, IdGroup = 10636 };
    CDipMeterGroupDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    QString m_strGroup;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;

private:
    CDynaDatabase* m_pDatabase;
    QString m_strUwi;
};

class CDipMeterDataDlg : public CWellRecordDialog<CDipMeterSet> {
public:
    enum : int {
        IDD = 10482,
        IdDepth = 5005,
        IdDepthList = 11105,
        IdDip = 5053,
        IdAzimuth = 11106,
        IdQuality = 11107,
        IdDeviation = 11108,
        IdHoleAzimuth = 11109,
        IdType = 11110,
    };
    CDipMeterDataDlg(CDynaDatabase* db, const QString& uwi, const QString& group, QWidget* parent = nullptr);

    // Where the form opens: on the first reading at or below this depth (the
    // last when none is), with every reading of the group within reach; empty:
    // on the last reading.
    QString m_strStartDepth;

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    // "Measured Depth...": the group's readings in a pick list; the dialog
    // reopens on the readings from the chosen one down.
    void OnDepthList();

private:
    QString m_strGroup;
};
