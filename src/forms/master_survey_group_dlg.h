#pragma once
// "Master Survey Group": the pieces a well's master survey is put together
// from (a survey group from a top depth on), edited in memory and written back
// when the user asks for the TVD calculation.
#include "platform/dialog.h"

#include <functional>
#include <vector>

class CDynaDatabase;
class CRecordComboBox;

class CMasterSurveyGroupDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10168,
        IdUwi = 1041,
        IdUwiButton = 1038,
        IdTopDepth = 1136,
        IdSurveyGroup = 10806,
        IdList = 10805,
        IdSelectSurvey = 10796,
        IdAdd = 1502,
        IdChange = 10742,
        IdDelete = 5014,
        IdCalculate = 10808,
    };
    explicit CMasterSurveyGroupDlg(QWidget* parent = nullptr);

    struct Piece {
        double topDepth = 0;
        QString surveyId; // may hold blanks
    };

    double m_dTopDepth = 0;
    QString m_strSurveyGroup;
    QString m_strUwi;
    CDynaDatabase* m_pDatabase = nullptr;
    bool m_bModified = false;     // the list differs from the database
    bool m_bRecalculated = false; // a TVD calculation ran from here
    // Whether the database changed while the dialog was open (pieces written
    // or a calculation run): what the openers need to reload.
    bool m_bDatabaseChanged = false;

    // The TVD calculation for the well (master group, well path and TVD
    // attributes; not the survey itself); true when it calculated.
    std::function<bool(const QString& uwi)> m_runCalculation;
    // The pick lists; by default the "Lookup Table" dialog.
    std::function<int(CRecordComboBox& box, const QString& caption)> m_runLookup;

    // The pieces, in list order.
    const std::vector<Piece>& Pieces() const { return m_pieces; }

    void FillList();
    int InsertSorted(double topDepth, const QString& surveyId);
    int FindTopDepth(double topDepth, int skip = -1);
    bool SaveAndCalculate();

    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnSelectSurveyGroup();
    void OnUwiList();

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override; // Exit

private:
    // Asks whether to recalculate pending changes: true when the caller may go on.
    bool SettlePending(bool closing);
    void OnSelChange();

    std::vector<Piece> m_pieces;
};
