#pragma once
// The "Log Configuration Builder": assembles the tracks and layers of one log
// (the active log) by copying them from a source log, by default the template
// log "SYSTEM". Every change is written at once, except the order of the
// tracks, which is written on Exit and before the next copy.
//
//   CLogBuilderDlg dlg;
//   dlg.m_pDoc = doc;                 // may stay null (opened from the log record)
//   dlg.m_pDatabase = db;
//   dlg.m_pProjectSet = &project;     // positioned on the active log's row
//   dlg.doModal();
//   if (dlg.m_bModified) ... rebuild the log window; dlg.m_dLogWidth is the width.
#include "platform/dialog.h"

#include <functional>

class CDynaDatabase;
class CKelvaneDoc;
class CLogTrackSet;
class CProjectSet;

// Asks for the name of a copied track or layer.
class CGetNameDlg : public kv::Dialog {
public:
    enum : int { IDD = 176, IdName = 1148, IdLabel = 1786 };
    explicit CGetNameDlg(QWidget* parent = nullptr);
    QString m_strName;
    QString m_strLabel;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
};

class CLogBuilderDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 147,
        IdSrcLog = 1513,
        IdSrcLogButton = 1514,
        IdSrcRemark = 1137,
        IdSrcTracksRadio = 1509,
        IdSrcLayersRadio = 1510,
        IdSrcTracks = 5089,
        IdSrcLayers = 1499,
        IdLog = 1495,
        IdTracksRadio = 1505,
        IdLayersRadio = 1506,
        IdTracks = 1497,
        IdLayers = 1498,
        IdTrackWidth = 1160,
        IdLogWidth = 1500,
        IdAddAll = 1501,
        IdAdd = 1502,
        IdDelete = 5014,
        IdShowHide = 1503,
        IdShowAll = 1511,
        IdHideAll = 1512,
        IdMove = 1504,
        IdLogConfig = 1507,
        IdTrackConfig = 10361,
        IdLayerConfig = 10362,
    };

    explicit CLogBuilderDlg(QWidget* parent = nullptr);
    ~CLogBuilderDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    CProjectSet* m_pProjectSet = nullptr;

    QString m_strSrcPrjId;
    QString m_strSrcConfigId;
    QString m_strSrcTrackId;
    QString m_strSrcLayerId;
    QString m_strPrjId;
    QString m_strConfigId;
    QString m_strTrackId;
    QString m_strLayerId;
    double m_dTrackWidth = 0;
    double m_dLogWidth = 0;
    int m_nMoveFrom = -1;
    bool m_bModified = false;

    // The layer property sheet, given the track record (keys only), the layer,
    // the document and the log's primary well; true after OK. Installed by the sheet's code; empty
    // says the sheet is not available.
    static std::function<bool(QWidget* parent, CLogTrackSet& track, const QString& layerId,
                              CKelvaneDoc* doc, const QString& logUwi)>
        s_layerSheet;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void onCancel() override; // Exit
    void onDestroy() override;

    // ---- operations (the buttons and list clicks run these) ----------------------
    void LoadAvailableLog(const QString& prjId);
    void LoadAvailableConfig();
    void LoadAvailableTracks();
    void LoadAvailableLayers();
    void EnsureActiveConfig();
    bool EnsureConfigFromAvailable();
    void LoadActiveTracks();
    void LoadActiveLayers();
    void RecomputeLogWidth();
    void WriteTrackOrder();
    // The active track's layer IDs as listed, and their order written as SEQ_NO 1, 2, ...
    QStringList ActiveLayerIds() const;
    void WriteLayerOrder();
    void SetTrackDisplay(QChar flag); // 'Y', 'N' or ' ' (toggle)
    void SetAllTracksDisplay(QChar flag);
    void FixAgeFormationBits();
    bool IsCorePhotoLayer();
    void AddCorePhotoMagnifyTrack();

    void OnSelectSourceTrack(int index);
    void OnSelectSourceLayer(int index);
    void OnSelectActiveTrack(int index);
    void OnSelectActiveLayer(int index);
    void OnMove();
    void OnAdd();
    void OnAddAll();
    void OnDelete();
    void OnTrackWidthKillFocus();
    void OnChooseSourceLog();
    void OnLogConfig();
    void OnTrackConfig();
    void OnLayerConfig();

    // The texts of the list lines.
    static QString TrackLine(QChar flag, double width, const QString& trackId);
    static QString TrackIdOf(const QString& line);
    static QChar TrackFlagOf(const QString& line);
    static double TrackWidthOf(const QString& line);
    static QString LayerIdOf(const QString& line);
    // "Lithology" is listed as "Lithology (%)"; the key drops the suffix again.
    static QString SourceLine(const QString& id);
    static QString SourceKey(const QString& line);

    bool IsMovePending() const;

private:
    void showFields();
    bool isVertical() const;
    QString primaryUwi() const;
    // Places the track copied first (SEQ_NO 0) just before the track that was
    // selected at `selected`, as the list shows it.
    void placeCopiedTrack(int selected);
    void completeMove(int listId, int target);
    bool execute(const QString& sql);
    bool copyOneTrack(const QString& name);
};
