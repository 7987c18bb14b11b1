#pragma once
// The samples of a curve as editable lines (depth and value), the value list
// that shows them, and the digit editor that edits them and saves them back.
#include "common/xy_binary.h"
#include "forms/ext_list_ctrl.h"
#include "platform/dialog.h"
#include "schema/digital_curve_sets.h"

#include <QMenu>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class CKelvaneDoc;
class CLogLayerSet;
class CCurveView;

namespace kv::curves {

// The working copy of the digit editor: one line per sample. Lines keep the
// stored numbers until the user types over them, so untouched samples keep
// their precision; typed entries are rounded to 4 (depth) and 5 (value)
// decimals when saved.
class CurveDigitLines {
public:
    struct Line {
        double depth = 0.0;
        double value = 0.0;
        QString depthText; // 4 decimals
        QString valueText; // 5 decimals, or as typed
        bool typed = false;
    };

    void Load(const CXYBinary& samples);
    int Count() const { return int(m_lines.size()); }
    const Line& At(int i) const { return m_lines[size_t(i)]; }

    // The first line whose depth equals `depth` exactly; -1 when none.
    int FindItemAtDepth(double depth) const;
    // The first line whose depth is at least `depth`; Count() when none.
    int FindInsertIndex(double depth) const;
    // Sets the value of the line at the depth or inserts a new line in order;
    // returns the line's index.
    int Enter(const QString& depthText, const QString& valueText);
    // Changes the value of line i.
    void SetEntryAt(int i, const QString& valueText);
    // Deletes the lines (any order, any gaps).
    void Delete(std::vector<int> indexes);
    // Moves the lines from `from` to `to` by newFrom - from, dropping the lines
    // the moved block now covers; false when no line moved.
    bool Shift(double from, double to, double newFrom);
    // The index of the line nearest to `depth` by the editor's binary search.
    int ScrollIndex(double depth) const;
    // The sample array the lines make.
    CXYBinary ToSamples() const;

private:
    std::vector<Line> m_lines;
};

// The line pattern after the "Ignore NULL" choice: "PtoP" for an empty one, a
// trailing digit dropped, "2" appended when nulls are ignored.
QString PatternWithIgnoreNull(const QString& pattern, bool ignoreNull);

// Saves the lines of a curve: a new array is built and stored (DIGITS, or the
// chunk rows under SYBASE); only after that succeeds does the caller's array
// take it. A missing curve row is reported. The layer row's LINE_PATTERN
// follows "Ignore NULL". False when nothing was stored.
bool SaveCurveDigits(CDynaDatabase* db, const QString& dialect, const QString& uwi, const QString& curveId,
                     const CurveDigitLines& lines, CXYBinary& samples);
bool StoreLinePattern(CLogLayerSet& layer, bool ignoreNull);

} // namespace kv::curves

// Every sample of a curve as a line of depth (4 decimals) and value (5).
class CCurveValuesList : public CExtListCtrl {
public:
    CDigitalCurveSet m_set;
    const CXYBinary* m_pSamples = nullptr;
    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetOpenRecordset() override { return &m_set; }
    void ComputePageSize() override { m_nPageSize = 99999; }
    bool AddRow(QString& buffer, int index) override;
};

// The curve digit editor (template 10307).
class CCurveEditorExtDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10307,
        IdList = 10381,
        IdAutoInc = 1303,
        IdIgnoreNull = 10614,
        IdDepth = 5005,
        IdValue = 11149,
        IdFrom = 5028,
        IdTo = 1029,
        IdNewFrom = 5024,
        IdEnter = 1026,
        IdDelete = 5014,
        IdShift = 11152,
        IdSave = 5015,
        IdScales = 5032,
        IdMenu = 10308,         // the list's right-click popup
        IdMenuDelete = 10425,
        IdSelectAll = 10426,
    };
    explicit CCurveEditorExtDlg(QWidget* parent = nullptr);

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    CXYBinary* m_pSamples = nullptr;
    QString m_strUWI;
    QString m_strCurveId;
    QString m_strDialect = QStringLiteral("MICROSOFT JET");
    double m_dNullValue = -999.25;
    CLogLayerSet* m_pLayerRow = nullptr;
    CNumberText m_StartDepth{0.0, 2};
    CNumberText m_AutoInc{1.0, 4};
    int m_bIgnoreNull = 0;
    CNumberText m_Depth{0.0, 4};
    CNumberText m_Value{0.0, 5};
    CNumberText m_FromDepth{0.0, 4};
    CNumberText m_ToDepth{0.0, 4};
    CNumberText m_NewFromDepth{0.0, 4};
    bool m_bDigitsChanged = false;
    bool m_bDeleteMode = false;
    bool m_bSaved = false;
    kv::curves::CurveDigitLines m_lines;
    std::vector<int> m_selection; // selected line indexes, ascending
    bool m_bFilling = false;      // the list is being refilled: its notifications are ours

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    void OnEnter();
    void OnDelete();
    void OnShiftData();
    bool SaveDigits();
    void OnCurveScales();
    void OnListClick();
    // Right click on the list: the clicked line (or the selected range) into
    // the fields, then popup 10308 "Delete" / "Select All" at the pointer.
    void OnListRightClick(const QPoint& at);
    void OnSelectAll();
    // The popup the last right click opened (tests trigger its items).
    QPointer<QMenu> m_pListMenu;
    void SelectLines(std::vector<int> indexes);
    void ApplyRangeOperation();
    void SelectRangeFromSelection();
    void RefreshList();

protected:
    // The Delete key in the list deletes as the Delete button does.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
