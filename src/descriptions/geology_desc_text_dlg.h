#pragma once
// "Sample Description" / "Core Description": the description texts of a well,
// entered in abbreviations with their long forms from the geology dictionary,
// each saved description optionally placed on the log as a rich-text
// annotation. Modeless; it deletes itself when its window goes.
#include "descriptions/description_transfer.h"
#include "forms/record_dialog.h"
#include "platform/doc_handle.h"

#include <functional>

class CDBDictionary;
class CGeologyDescTextSet;
class CKelvaneDoc;

class CGeologyDescTextDlg : public CRecordDialog {
public:
    enum : int { IDD = 10413, IdTop = 1136, IdBase = 5052, IdHeading = 1041, IdLongHeading = 1042,
                 IdPercent = 1284, IdText = 1294, IdLongText = 1295, IdAutoNextBox = 1137, IdAutoNext = 10395,
                 IdAutoInc = 10394, IdIncrement = 1303, IdToLong = 10450, IdToShort = 10451, IdDictionary = 6074,
                 IdInterval = 1280, IdPctLithology = 1281, IdRockCombo = 10634, IdRemaining = 10475,
                 IdRemainingBox = 10476, IdPctLabel1 = 10834, IdPctLabel2 = 10835, IdAutoTransfer = 10891,
                 IdTransferPct = 10874, IdTransferRange = 10875, IdTopOnly = 11115, IdShortForm = 10890,
                 IdGroupCombo = 10636, IdAscending = 11014 };
    explicit CGeologyDescTextDlg(QWidget* parent = nullptr);
    ~CGeologyDescTextDlg() override;

    // The log the form was opened on; null once that log has closed (the form
    // stays open and saves its rows without the log).
    kv::DocHandle<CKelvaneDoc> m_pDoc;
    QString m_strKind = QStringLiteral("sample");
    QString m_strUwi;
    CGeologyDescTextSet* m_pSet = nullptr; // owned
    bool m_bCore = false;
    double m_dIncrement = 5.0;
    int m_bAscending = 1;
    CNumberText m_LastTop, m_LastBase;
    QString m_strPlottedRock;
    int m_bAutoTransfer = 0, m_bTransferPct = 0, m_bTransferRange = 0, m_bTopOnly = 0, m_bShortForm = 1;
    QString m_strGroup;
    // Runs when the window is gone (a modeless form deletes itself there).
    std::function<void()> onGone;
    bool m_bModeless = false;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    bool ValidateRecord() override;
    bool OnRecordLoaded() override;
    bool OnRecordSaved() override;
    // The description's boxes on the log go with it, in the same transaction.
    void DeleteRecord(CExtRecordset* rs) override;
    bool OnRecordDeleted() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    // The rock choices that have a library symbol show it beside their text.
    void ShowRockPictures(CDBDictionary& dict);
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;
    bool onHelpInfo() override;

    void OnSave();
    void OnAutoNext();
    void OnAutoInc();
    void ToLongDesc();
    void ToShortDesc();
    void OnDictionary();
    void OnInterval();
    void OnPercentLithology();
    void OnRockChosen();
    void UpdateRemainingPercent();
    void UpdateRemainingPercent(const CNumberText& top, const CNumberText& base);
    void FillAnnotationGroups();

    kv::descriptions::TransferOptions Options() const;
    // The current row as it is transferred (long forms from their boxes).
    kv::descriptions::Description CurrentDescription() const;
    // The line of a description; empty when the automatic transfer is off.
    QString BuildTransferLine(const kv::descriptions::Description& d) const;
    // Adds the description to the group's rich-text annotations at its top
    // (the first free whole-unit depth from there). False when nothing was added.
    bool TransferDescription(const kv::descriptions::Description& d, const QString& uwi, const QString& group);
    // The same as a plain text annotation of KV_ANNOTATION.
    bool TransferToTextAnnotation(const kv::descriptions::Description& d, const QString& uwi, const QString& group);

private:
    void FillAutoNext();
    void FillAutoNextFromSaved();
    // After Save > "Start New Record" of a core: the new record starts at
    // Auto Next; nothing else of the blank record is read or checked.
    void StartAtAutoNext();
    void FocusAndSelect(int id);
    // How the long forms are filled from the short ones: `Force` ("To Long
    // Desc") rewrites both; `Untyped` leaves a long form the user typed;
    // `Changed` fills only an untyped long form whose short form changed
    // since it was filled or shown.
    enum class LongFill { Force, Untyped, Changed };
    void FillLongForms(LongFill how);
    bool m_bLongTyped[2] = {false, false}; // heading, text
    QString m_longSource[2];               // the short forms they were filled from
    bool m_bFillingLong = false;
    bool m_bSavedAny = false;
    bool m_bJustSaved = false;
    int m_nAddsBegun = 0; // new records begun (a refused save begins none)
    kv::descriptions::Description m_savedRow;
};
