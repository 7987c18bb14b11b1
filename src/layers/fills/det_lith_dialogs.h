#pragma once
// The record dialogs of a well's detailed lithology: its groups ("Detailed
// Lithology Group") and the scale intervals of one group ("Detailed
// Lithology Scale", one template per log orientation).
#include "forms/well_record_dialog.h"
#include "schema/percent_lith_sets.h"

class CDetLithologyGroupDlg : public CWellRecordDialog<CDetLithologyGroupSet> {
public:
    enum : int { IDD = 10428, IdGroup = 1591, IdScales = 10575 };
    CDetLithologyGroupDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    void BuildFilter() override;
    void SetSortOrder() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    // Scales: the scale dialog of the current group (horizontal-log template).
    void OnScales();
};

class CDetLithScaleDlg : public CWellRecordDialog<CDetLithScaleSet> {
public:
    enum : int {
        IddHorizontal = 10426,
        IddVertical = 10427,
        IdTop = 1136,
        IdBase = 5052,
        IdRight = 10537,
        IdLeft = 10538,
        IdBackup = 1212,
        IdBackupLabel = 10607
    };
    CDetLithScaleDlg(int templateId, CDynaDatabase* db, const QString& uwi, const QString& group,
                     QWidget* parent = nullptr);

    QString m_strGroupId;
    // The backup scale list.
    static QStringList BackupScales();

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
};

namespace kv::fills {
// Runs the scale dialog of a group; true when a row was saved there.
bool RunDetLithScaleDialog(QWidget* parent, bool verticalLog, CDynaDatabase* db, const QString& uwi,
                           const QString& group);
// Registers "Detailed Lithology" (db, uwi): the group dialog.
void InstallDetLithologyDialogs();
} // namespace kv::fills
