#pragma once
// The UWI / API format dialog: composes a well's UWI from the parts of a
// Canadian survey system (DLS or NTS) or takes it as a free name (an API code
// in an imperial database), and splits a given UWI back into its parts.
//
//   CUWIFormatDlg dlg(parent);
//   dlg.m_strUWI = uwi;            // empty for a new well
//   dlg.m_pDatabase = db;          // reads the stored form of the well's log
//   dlg.m_strUnits = "M";          // "M"/"I" or "Metric"/"Imperial"
//   if (dlg.doModal() == kv::IdOk) {
//       uwi = dlg.m_strUWI;                // as composed
//       form = dlg.m_strSurveySystem;      // "DLS", "NTS", "Name" or "API / Name"
//       changed = dlg.m_bUWIChanged;       // an existing UWI was changed
//   }
//
// The dialog writes nothing. A changed UWI of an existing well is applied by
// the well's save (CWellDlg), which moves every row of the well and its symbol
// folders with the well row in one transaction (MoveWellUwi below).
#include "platform/dialog.h"

#include <functional>

class CDynaDatabase;

// The parts of a DLS UWI, positions 1 to 16.
struct DlsUwiParts {
    int system = 1;
    QString locEx;
    int lsd = 0;
    int section = 0;
    int township = 0;
    int range = 0;
    QString direction = QStringLiteral("W");
    int meridian = 0;
    QString roadAllowance = QStringLiteral("0");
    int event = 0;
};

// The parts of an NTS UWI, positions 1 to 16.
struct NtsUwiParts {
    int system = 2;
    QString locEx;
    QString quarter;
    int unit = 0;
    QString block;
    int primaryQuad = 0;
    QString letterQuad;
    int sixteenth = 0;
    QString fixed = QStringLiteral("0");
    int event = 0;
};

// Writes the parts in the form's fixed layout; an empty one-character part is
// a blank. A survey system number of more than one digit gives more than 16
// characters (the dialog refuses that).
QString ComposeDlsUwi(const DlsUwiParts& p);
QString ComposeNtsUwi(const NtsUwiParts& p);
// Reads a UWI into the parts, field by field; a part the text does not reach
// (or that does not read) keeps its value, and so do all after it. Blank
// one-character parts read as empty.
void SplitDlsUwi(const QString& uwi, DlsUwiParts& p);
void SplitNtsUwi(const QString& uwi, NtsUwiParts& p);

class CUWIFormatDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 118,
        IdForm = 1110,
        IdUwi = 1041,
        IdName = 1148,
        IdNameGroup = 10762,
        // DLS
        IdDlsSystem = 1111,
        IdDlsLocEx = 1113,
        IdDlsLsd = 1112,
        IdDlsSection = 1114,
        IdDlsTownship = 1115,
        IdDlsRange = 1120,
        IdDlsDirection = 1132,
        IdDlsMeridian = 1117,
        IdDlsRoad = 1118,
        IdDlsEvent = 1119,
        // NTS
        IdNtsSystem = 1122,
        IdNtsLocEx = 1123,
        IdNtsQuarter = 1124,
        IdNtsUnit = 1125,
        IdNtsBlock = 1126,
        IdNtsPrimaryQuad = 1127,
        IdNtsLetterQuad = 1128,
        IdNtsSixteenth = 1129,
        IdNtsFixed = 1130,
        IdNtsEvent = 1131,
    };

    explicit CUWIFormatDlg(QWidget* parent = nullptr);
    ~CUWIFormatDlg() override;

    // Inputs.
    QString m_strUWI;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUnits;
    // Outputs (with m_strUWI).
    QString m_strSurveySystem;  // the chosen form
    bool m_bUWIChanged = false; // the UWI given was not empty and OK changed it
    QString m_strOldUWI;        // the UWI as given

    DlsUwiParts m_dls;
    NtsUwiParts m_nts;
    QString m_strName;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    void onOK() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnFormChanged();

private:
    bool initialised_ = false;
};

// Moves a well from one UWI to another, all or nothing: inside one transaction
// on the connection the symbol folders "symbol/<old>" and "symbolm/<old>"
// under the home directory are renamed to the new UWI, `writeWell` writes the
// well row itself, and then every row of the well in every UWI-keyed table and
// every column naming the well (a project's PRIMARY_UWI) takes the new UWI
// (MoveUwiRows, schema/uwi_tables.h).
// Any failure rolls the database back, renames the folders back and throws
// kv::DbError. A rename that fails shows its "File Error" message first. The
// UWIs must be single folder names (no separator, no ".."). Nothing is done for
// an empty old UWI or an unchanged one (writeWell still runs). The home
// directory may be given as stored in the settings (a Windows path).
void MoveWellUwi(CDynaDatabase& db, const QString& oldUwi, const QString& newUwi,
                 const QString& homeDir, const std::function<void()>& writeWell);

// The profile's "Home Directory" of section "General" (empty when not set).
QString ProfileHomeDirectory();
