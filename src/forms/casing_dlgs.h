#pragma once
// Casing strings record by record ("Casing Strings"), the shoe size of the
// casing layer ("Casing View Scale"), and the hooks the layer uses while the
// dialog is open beside the log.
#include "forms/well_record_dialog.h"
#include "schema/drilling_sets.h"

#include <functional>

class CCasingDlg : public CWellRecordDialog<CCasingStringSet> {
public:
    enum : int {
        IDD = 6006,
        IdId = 5110,
        IdType = 5059,
        IdTypeCaption = 10602,
        IdHoleSize = 1804,
        IdHoleCaption = 10650,
        IdCasingSize = 1805,
        IdCasingCaption = 10645,
        IdJoints = 5111,
        IdJointsCaption = 10651,
        IdJointTotal = 1841,
        IdLanded = 1842,
        IdCasingDate = 1843,
        IdPlugDownDate = 1844,
        IdCement = 1138,
        IdRemark = 1137,
        IdStringList = 59652,
    };
    CCasingDlg(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent = nullptr);

    bool m_bModeless = false;
    // Called when a modeless dialog goes (the document forgets it).
    std::function<void()> onGone;

    void BuildFilter() override;
    void SetSortOrder() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;

    // Shows, of the strings landed at or below the depth, the lowest ID.
    void SyncToDepth(const QString& depth);
    // "String #...": the well's strings in a pick list; shows the chosen one.
    void OnStringList();

private:
    QString m_strUnits;
};

// Moves an open casing dialog to a depth.
void SyncCasingDialog(QWidget* dialog, const QString& depth);
// "Casing View Scale": an integer 10..100; true on OK with the new scale.
bool RunCasingViewScaleDialog(QWidget* parent, int* scale);

// The record dialogs of the drilling schedule and the abandonment plugs.
class CDrillingScheduleDlg : public CWellRecordDialog<CDrillingScheduleSet> {
public:
    enum : int { IDD = 10422, IdDepth = 1136, IdDepthList = 10500, IdDate = 1279, IdFormat = 1617 };
    CDrillingScheduleDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnRecordLoaded() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    // "Depth...": the well's schedule rows in a pick list; shows the chosen one.
    void OnDepthList();
};

class CAbandonmentPlugDlg : public CWellRecordDialog<CAbandonmentPlugSet> {
public:
    enum : int {
        IDD = 6008,
        IdId = 5113,
        IdPlugList = 10590,
        IdTop = 1136,
        IdBase = 5052,
        IdAmount = 1858,
        IdVolume = 1859,
        IdDensity = 1860,
        IdAmountCaption = 10662,
        IdVolumeCaption = 10663,
        IdDensityCaption = 10664,
        IdBlend = 1861,
        IdPlugDown = 1844,
        IdCompany = 1863,
        IdRep = 1864,
        IdFelt = 1865,
        IdFeltDate = 1866,
        IdRemark = 5021,
    };
    CAbandonmentPlugDlg(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent = nullptr);

    void BuildFilter() override;
    void SetSortOrder() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    // "Plug #...": the well's plugs in a pick list; shows the chosen one.
    void OnPlugList();

private:
    QString m_strUnits;
};
