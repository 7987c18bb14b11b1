#pragma once
// "Lithology Description Summary": the summaries of a well's lithology for one
// report date, written with lines pulled in from the sample descriptions and
// the annotations and expanded through the geology dictionary.
#include "common/well_text.h"
#include "forms/record_dialog.h"
#include "platform/db_field_exchange.h"

class CDynaDatabase;
class CKelvaneDoc;
class CLithDescSummarySet;

namespace kv::descriptions {
using ::AppendLines;
} // namespace kv::descriptions

class CLithDescSummaryDlg : public CRecordDialog {
public:
    enum : int { IDD = 6012, IdTop = 1546, IdBase = 1547, IdRemark = 1137, IdInterval = 1280,
                 IdSampleDescriptions = 5132, IdAnnotations = 5134, IdToLong = 5133, IdSetPosition = 1266 };
    explicit CLithDescSummaryDlg(QWidget* parent = nullptr);
    ~CLithDescSummaryDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    kv::DbTimestamp m_ReportDate{};
    CLithDescSummarySet* m_pSet = nullptr; // owned

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    // The report date as the filter and caption write it.
    QString DateText() const;
    void OnInterval();
    void OnChooseLines(const QString& dialogName);
    void OnToLong();
    // The hidden "Set Window Position" button: nothing.
    void OnSetWindowPosition() {}
};
