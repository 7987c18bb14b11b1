#pragma once
// The earlier curve editor (template 10119): a private copy of the samples
// shown a page at a time, single-sample entry, deletion, a depth shift of a
// range and saving. Nothing in the program opens it; it keeps working for an
// owner that sets the members below.
#include "common/xy_binary.h"
#include "platform/dialog.h"

class CDynaDatabase;
class CLogLayerSet;

class CCurveEditorDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10119,
        IdList = 10388 + 1000, // the page list box
        IdScroll = 10387,
        IdDepth = 5005,
        IdValue = 1001,
        IdAutoInc = 5025,
        IdFrom = 5028,
        IdTo = 1029,
        IdNewFrom = 5024,
        IdGoTo = 10392,
        IdIgnoreNulls = 10614,
        IdEnter = 1026,
        IdDelete = 5014,
        IdShift = 5031,
        IdScales = 5032,
        IdSave = 5015,
        IdExit = 10388,
    };
    explicit CCurveEditorDlg(QWidget* parent = nullptr);

    CDynaDatabase* m_pDatabase = nullptr;
    CXYBinary* m_pSource = nullptr;
    CXYBinary m_Work;
    QString m_strUWI, m_strCurveId;
    QString m_strDialect = QStringLiteral("MICROSOFT JET");
    double m_dNullValue = -999.25;
    double m_dStartDepth = 0.0;
    double m_dAutoInc = 1.0;
    CLogLayerSet* m_pLayerRow = nullptr;
    int m_nFirst = 0;
    int m_nPerPage = 20;
    bool m_bDigitsChanged = false, m_bOptionsChanged = false, m_bSaved = false;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // A page line of a sample ("%11.5f  %16.5f").
    static QString LineText(double depth, double value);
    QStringList PageLines() const;
    // Moves the first shown sample; false (with "No more digits.") when it stays.
    bool Scroll(int delta);
    void GoToDepth(double depth);
    bool EnterSample(double depth, double value);
    bool DeleteSample(double depth);
    bool ShiftSamples(double from, double to, double newFrom);
    bool Save();
    void Exit();

private:
    void showPage();
};
