/*
 * Two kinds of dialog live here. CCurveFillOptions and CCurveFillWellPathOptDlg derive from
 * kv::Dialog and keep their state in public members, so a caller can set it up before the dialog
 * runs and read it afterwards. The other two derive from CRecordDialog, hold their recordset by
 * value and hand it to the base through the two getters, which lets the base do the record work
 * while the overrides supply the filter, the sort order and the new record.
 */
#pragma once
// The curve-fill dialogs: "Curve Fill Options" (the fill record and the
// layer's drawing settings), the "Curve Fills" and "Curve Fill TVD Scales"
// record dialogs, and "Choose Editor" for the well-path fills.
#include "forms/record_dialog.h"
#include "layers/curve_derived/curve_fill_view.h"
#include "platform/dialog.h"
#include "schema/curve_analysis_sets.h"

class CDynaDatabase;

class CCurveFillOptions : public kv::Dialog {
public:
    // The enum is unscoped over int, so its values pass straight to the int id of onCommand. The
    // ids belong to this dialog alone: IdMain is 4 here, while CCurveFillOptionsDlg uses the name
    // IdMain for 10810 and calls 4 IdMainPick.
    enum : int {
        IDD = 10169,
        IdMain = 4,
        IdSecond = 5,
        IdFillId = 10815,
        IdFillList = 10817,
        IdNewFill = 10818,
        IdMainName = 10810,
        IdSecondName = 10811,
        IdPatternType = 10825,
        IdGridType = 10829,
        IdCycles = 10830,
        IdCyclesLabel = 10831,
        IdTwoCurveModes = 10638,
        IdOneCurveModes = 10640,
        IdWidth = 10823,
        IdWidthLabel = 10824,
        IdValue = 10826,
        IdValueLabel = 10827,
        IdWellPathGroup = 11177,
        IdTvd = 11174,
        IdTvdHidden = 11175,
        IdSsl = 11176,
        IdPatterns = 10636,
        IdForeground = 10637,
        IdBackground = 10639,
        IdRock = 10822,
        IdPreview = 10828,
        IdWellPathScale = 11141
    };
    explicit CCurveFillOptions(QWidget* parent = nullptr);

    QString m_strFgColor, m_strBgColor, m_strUWI;
    int m_nPatternIndex = 4;
    QString m_strPatternCode = QStringLiteral("CROSS");
    int m_nModeIndex = 2;
    // Null until it is set from outside, as the constructor takes only a parent.
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strMainCurve, m_strSecondCurve;
    bool m_bModified = false;
    QString m_strRockChoice, m_strRockColor, m_strRockType, m_strRockModifier;
    QString m_strPatternType = QStringLiteral("PtoP");
    int m_nFillId = 1;
    double m_dFillValue = 0.0;
    QString m_strGridType;
    double m_dLogCycles = 0.0;
    QString m_strWidth;
    // The values equal the distance of the control id from IdTvd: IdSsl is 11176 - 11174 = 2, and
    // IdTvdHidden lies between them at 1. Renumbering the ids alone would lose that match.
    int m_nWellPathBase = 0; // 0 "TVD", 2 "SSL"

    // SetOptions and Options carry the settings in and out as one value. Options is const and
    // returns its result by value, so asking for it leaves the dialog unchanged.
    void SetOptions(const kv::curvefill::FillOptions& o);
    kv::curvefill::FillOptions Options() const;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    bool onHelpInfo() override;

    void RefreshControls();
    void UpdateEnabling();
    void OnPatternChosen(int position);
    void OnOneCurveMode(int entry);
    void OnTwoCurveMode(int entry);
    void OnRockChosen();
    void OnFillList();
    void OnNewFill();
    // Takes over a fill record (another ID): curves, colours, pattern, rock and mode.
    void TakeOverRecord(const CCurveAnalysisSet& rec);
    // The picture of a mode family, drawn anew.
    static QImage PreviewPicture(int modeIndex, QSize size);
};

class CCurveFillOptionsDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 10439,
        IdFillId = 10815,
        IdMain = 10810,
        IdSecond = 10811,
        IdMainPick = 4,
        IdSecondPick = 5
    };
    explicit CCurveFillOptionsDlg(QWidget* parent = nullptr);
    // Held by value, so the pointers given out by the two getters below are good only as long as
    // the dialog itself.
    CCurveAnalysisSet m_set;
    QString m_strUWI;
    CDynaDatabase* m_pDatabase = nullptr;
    CNumberText m_ntFillId{1.0, 0};
    QString m_strMainCurve, m_strSecondCurve;

    // Both getters return the same set, so there is one cursor: moving to another record also
    // changes which record is being edited.
    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
};

// Built like CCurveFillOptionsDlg but on CCurveAnalysisScaleSet. It adds its own ValidateRecord
// and leaves OnAddNew to the base class.
class CCurveFillTVDScaleDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 10495,
        IdFrom = 1136,
        IdTo = 5052,
        IdLeft = 1138,
        IdRight = 1139,
        IdBackup = 1212,
        IdInterval = 1143
    };
    explicit CCurveFillTVDScaleDlg(QWidget* parent = nullptr);
    CCurveAnalysisScaleSet m_set;
    QString m_strUWI;
    CNumberText m_ntFillId{1.0, 0};

    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool ValidateRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
};

class CCurveFillWellPathOptDlg : public kv::Dialog {
public:
    enum : int { IDD = 10317, IdFillOptions = 11165, IdWellPathOptions = 11166 };
    explicit CCurveFillWellPathOptDlg(QWidget* parent = nullptr);
    // Starts at -1, which matches neither of the two button ids.
    int m_nChoice = -1;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
};
