#pragma once
// The older fixed-choice ASCII import: the first lines of a delimited file
// split into ten column lists, a start line, and the depth and data columns
// chosen by number. In survey mode it fills one survey group of a well, in
// curve mode one digital curve.
#include "import/fixed_column_import.h"
#include "platform/dialog.h"

class CDynaDatabase;
class IKelvaneDoc;

class CDrSvImp : public kv::Dialog {
public:
    enum : int {
        IDD = 10157,
        IdChooseFile = 10713,
        IdEditFile = 10719,
        IdReload = 10714,
        IdSurveyGroup = 10796,
        IdSurveyText = 10797,
        IdDelimiter = 10636,
        IdStartList = 10672,
        IdColumn1 = 10673, // ... 10682
        IdDepthColumn = 10716,
        IdDataColumn = 10717,
        IdAzimuthColumn = 10718,
        IdImport = 5015,
        IdCalcTvd = 10759,
        IdExplain = 10741,
        IdDataLabel = 10742,
        IdDepthLabel = 10743,
        IdAzimuthLabel = 10744,
        IdNewData = 10745,
        IdCurveLabel = 10747,
        IdReplaceLabel = 10748,
        IdCurveName = 10749,
    };
    explicit CDrSvImp(QWidget* parent = nullptr);

    CDynaDatabase* m_pDatabase = nullptr;
    IKelvaneDoc* m_pDoc = nullptr;
    QString m_strUwi;
    QString m_strCurveId;
    QString m_strCurveName;
    QString m_strSurvey;
    QString m_strDataFile;
    QString m_strDelimiterName = QStringLiteral("NS");
    QChar m_delimiter = u' ';
    int m_nSurveyMode = 1;
    int m_nImported = 0;
    QString m_strError = QStringLiteral("Error");
    void* m_pDocContext = nullptr; // the log document, handed on to the survey calculation

    // Keeps the connection and the well; a missing connection is reported.
    void CheckDatabase(CDynaDatabase* db, const QString& uwi);

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnChooseFile();
    void ReadFile();
    void OnImport();
    void OnSurveyGroup();
    void OnCalcTvd();
    // The fields of a collapsed line cut at the delimiter; field n (from 1),
    // "FAIL" beyond the end.
    static QString FieldOf(const QString& line, QChar delimiter, int n);
    static QString CollapseLine(const QString& line);

protected:
    // The controls' first state, shared by both modes.
    void PrepareControls();
    void RestoreChoices();
    void ImportCurve(int startLine, int depthColumn, int dataColumn);
    void ImportSurvey(int startLine, int mdColumn, int incColumn, int azColumn);
    CFixedColumnImport Engine(int startLine) const;
};

class CCurveImport : public CDrSvImp {
public:
    explicit CCurveImport(QWidget* parent = nullptr) : CDrSvImp(parent) { m_nSurveyMode = 0; }
    bool onInitDialog() override;
};
