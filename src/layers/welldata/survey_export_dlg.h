#pragma once
// Writes the computed stations of one survey group of the log's well to a
// comma, tab or blank separated text file: three header lines, one line per
// station.
#include "platform/dialog.h"

class CKelvaneDoc;
class CDynaDatabase;

// The export file's text (CRLF lines). Throws kv::DbError when the stations
// cannot be read. `format`: 0 comma, 1 tab, 2 blank; `unitLetter` the
// database's measure-unit letter.
QByteArray BuildSurveyExportText(CDynaDatabase* db, const QString& uwi, const QString& surveyId, int format,
                                 const QString& unitLetter);

class CDirSurveyExportDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10242,
        IdSurvey = 10636,
        IdComma = 10974,
        IdTab = 10975,
        IdSpace = 10976,
        IdExport = 5017,
    };
    explicit CDirSurveyExportDlg(QWidget* parent = nullptr);

    int m_nFormat = -1;
    QString m_strSurvey;
    CKelvaneDoc* m_pDoc = nullptr;
    // The database and well when there is no document (tests, other callers).
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    // The measure-unit letter; empty: the application's, else the system set-up's.
    QString m_strUnitLetter;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnExportSurvey();

private:
    CDynaDatabase* Database() const;
    QString Uwi() const;
    QString UnitLetter() const;
};
