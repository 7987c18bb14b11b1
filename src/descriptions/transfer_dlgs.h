#pragma once
// "Sample / Core Description Transfer": places one description, or all those
// between two depths, as rich-text annotations where the user clicks in the
// rich-text layer (modeless, the log's dialog of kind 13).
// "Transfer Sample Descriptions": picks description lines for a remark.
#include "annotations/description_click.h"
#include "descriptions/description_transfer.h"
#include "forms/record_dialog.h"

#include <functional>

class CGeologyDescTextSet;
class CKelvaneDoc;

class CGeoTextTransferDlg : public CRecordDialog, public kv::annotations::IDescriptionTransfer {
public:
    enum : int { IDD = 10414, IdSingle = 10454, IdCoreSection = 10456, IdFrom = 10451, IdTo = 10452,
                 IdPercent = 10874, IdRange = 10875, IdShortForm = 10890, IdTopOnly = 11115, IdTop = 1136,
                 IdBase = 5052, IdHeading = 1041, IdRockPct = 1284, IdText = 1582, IdFromList = 12453,
                 IdToList = 6072, IdList = 10455 };
    explicit CGeoTextTransferDlg(QWidget* parent = nullptr);
    ~CGeoTextTransferDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strUwi;
    CGeologyDescTextSet* m_pSet = nullptr; // owned
    int m_bSingle = 1, m_bCoreSection = 0;
    int m_bPercent = 0, m_bRange = 0, m_bShortForm = 1, m_bTopOnly = 0;
    CNumberText m_From = CNumberText(0.0, 2), m_To = CNumberText(0.0, 2);
    // Where the layer lies and was clicked (pane pixels) and the position
    // across the track that the layer set for text annotations.
    QRect m_rcLayer;
    QPoint m_ptClick;
    double m_dCrossInches = 0.01;
    // Runs when the window is gone (the modeless dialog deletes itself there).
    std::function<void()> onGone;
    bool m_bModeless = false;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;

    void SetClickPlace(const QRect& layerRect, const QPoint& click, double crossInches) override;
    bool TransferDescriptions(const QString& uwi, const QString& group, const QString& startDepth) override;
    // The multiple transfer as plain text annotations of KV_ANNOTATION.
    bool TransferToTextAnnotations(const QString& uwi, const QString& group, const QString& startDepth);

    kv::descriptions::TransferOptions Options() const;
    QString BuildLine(const kv::descriptions::Description& d) const;
    // The text's box in pixels at a width in inches, in the "RTF Font" of the log.
    QRect MeasureTextBox(const QString& text, double widthInches) const;

private:
    void CreateAnnotation(CRTFAnnoBuffer* buffer, const QString& uwi, const QString& group, double depth,
                          const QString& line);
    bool PickDepth(const QString& title, CNumberText& into, bool base);
    void OnList();
    bool m_bClicked = false;
};

class CTransferSampleDescDlg : public kv::Dialog {
public:
    enum : int { IDD = 10493, IdRange = 10875, IdPercent = 10874, IdFrom = 10451, IdTo = 10452, IdCore = 10902,
                 IdSelectAll = 1040, IdFromList = 12453, IdToList = 6072, IdLines = 11130 };
    explicit CTransferSampleDescDlg(QWidget* parent = nullptr);

    CKelvaneDoc* m_pDoc = nullptr;
    int m_bRange = 1, m_bPercent = 0, m_bCore = 0;
    CNumberText m_From, m_To; // empty: not chosen
    QStringList m_result;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    void FillList();

private:
    bool PickDepth(const QString& title, CNumberText& into, bool base);
};
