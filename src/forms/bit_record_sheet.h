#pragma once
// The "Bit Records and Related Data" property sheet: four pages over one bit
// record. The Bit Records page owns the recordset and moves between bits; the
// Drilling Parameters, Pump Data and Bit Grading pages edit the same row and
// keep their navigation buttons disabled.
#include "forms/db_prop_page.h"
#include "schema/drilling_sets.h"

#include <functional>
#include <map>

#include <memory>
#include <optional>

class QWidget;

// Requeries an open bit sheet from a depth in: the Bit Records page, when it
// is the active page, shows the first bit at or below it.
void RequeryBitSheet(QWidget* sheet, const QString& depthIn);

// Total flow area of up to four nozzle groups: size texts and count texts;
// metric sizes in millimetres (mm²), imperial in 32nds of an inch (in²).
double TotalFlowArea(const QString sizes[4], const QString counts[4], bool metric);

// An IADC bit code as it is written whole: "1-1-7", "117", "5-1-7-G", "517G"
// for a roller bit, "M323" or "M-3-2-3" for a PDC bit. The letters (feature
// or material) and the three digits (series or density, type, bearing or
// profile); none for any other text.
struct IadcCode {
    QString letters;
    QString series, type, bearing;
};
std::optional<IadcCode> ParseIadcCode(const QString& text);
// A gauge grade as a dull grade writes it: "I" (in gauge) 0, a fraction of an
// inch out of gauge ("1/16", "1/8", "1 1/16\"") in sixteenths of an inch;
// none for any other text (a plain number is kept as it is typed).
std::optional<int> ParseGaugeGrade(const QString& text);
// A gauge grade as the form shows it: "I" in gauge, else "n/16".
QString FormatGaugeGrade(int sixteenths);

class CBitSheetPage : public CDBPropPageParent {
public:
    CBitSheetPage(kv::DialogTemplate tmpl, CBitRecordSet* set, const QString& units);
    CExtRecordset* OnGetRecordset() override { return m_pSet; }
    CExtRecordset* OnGetNavRecordset() override { return m_pSet; }
    bool Metric() const { return m_strUnits.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0; }
    // Whether the shared set stands on a stored bit (not a new one being added).
    bool HasStoredBit() const;

    CBitRecordSet* m_pSet;
    QString m_strUnits;
};

// Pages that work on the Bit Records page's row.
class CBitSecondaryPage : public CBitSheetPage {
public:
    using CBitSheetPage::CBitSheetPage;
    bool OfferShortcuts() override { return false; }
    bool onInitDialog() override;
    bool onSetActive() override;
    bool onCommand(int id, kv::Notify code) override;
    void UpdateButtons2() { DisableRecordButtons(); }
    // Puts the shared row into edit and remembers it as this page's starting point.
    void TakeSharedRow();
    virtual void SetUnitLabels() {}
};

class CDBPropPageBitRecords : public CBitSheetPage {
public:
    enum : int {
        IDD = 10477, IdBitNo = 1675, IdBitList = 1744, IdSeq = 1677, IdMake = 1676, IdType = 5059, IdSize = 1678,
        IdSerial = 1689, IdDepthIn = 1690, IdDepthOut = 1691, IdDrilled = 1692, IdIadcChar = 1683,
        IdIadcSeries = 1679, IdIadcType = 1680, IdIadcNum = 1682, IdNozzleSize1 = 1685, IdNozzleCount1 = 1694,
        IdTfa = 1693, IdTfaCaption = 10652, IdHours = 1681, IdRate = 6183, IdInDisplay = 10618, IdInAlign = 1747,
        IdOutDisplay = 10619, IdOutAlign = 5104, IdTotalHours = 1684, IdPosXIn = 11155, IdPosXOut = 11156,
        IdNozzleCaption1 = 10660, // to 10663
    };
    CDBPropPageBitRecords(const QString& uwi, const QString& units, CDynaDatabase* db);
    ~CDBPropPageBitRecords() override;

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    bool OnRecordLoaded() override;
    void SetQueryKey(const QString& value) override;
    bool OnRecordSaved() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    bool onCommand(int id, kv::Notify code) override;

    void UpdateDrilledAndRate();
    void UpdateFlowArea();
    // "Bit#...": the well's bits in a pick list; the page reopens on the chosen bit.
    void OnBitList();
    std::unique_ptr<CBitRecordSet> m_set;
    QString m_strUwi;
    std::function<void()> onSaved; // the document reloads its bit layers
    // The IADC boxes as they stood when the user kept them rather than let a
    // typed code replace what they held: not asked again while they stand so.
    QString m_iadcKept;
    // The IADC boxes as the row was loaded into them: a code they hold so is
    // the row's, not typed, and asks nothing.
    std::map<int, QString> m_iadcLoaded;
};

class CDBPropPageDrillPipe : public CBitSecondaryPage {
public:
    enum : int { IDD = 10479, IdFormations = 1683 };
    CDBPropPageDrillPipe(CBitRecordSet* set, const QString& units);
    void doDataExchange(kv::DataExchange& dx) override;
    void SetUnitLabels() override;
};

class CDBPropPagePumps : public CBitSecondaryPage {
public:
    enum : int { IDD = 10478, IdModel1 = 1706, IdType1 = 1712, IdType2 = 1713 };
    CDBPropPagePumps(CBitRecordSet* set, const QString& units);
    void doDataExchange(kv::DataExchange& dx) override;
    void SetUnitLabels() override;
};

class CDBPropPageBitGrade : public CBitSecondaryPage {
public:
    enum : int { IDD = 10480, IdRemarks = 1743 };
    CDBPropPageBitGrade(CBitRecordSet* set, const QString& units);
    void doDataExchange(kv::DataExchange& dx) override;

private:
    std::map<int, QString> m_gaugeLoaded; // the gauges as shown from the row
};

// The sheet with its four pages; modeless when `modeless`.
class CBitRecordSheet : public CDBPropertySheet {
public:
    CBitRecordSheet(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent = nullptr);
    CDBPropPageBitRecords m_records;
    CDBPropPageDrillPipe m_drill;
    CDBPropPagePumps m_pumps;
    CDBPropPageBitGrade m_grade;
};
