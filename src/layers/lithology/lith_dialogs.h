#pragma once
// The dialogs over the lithology tables: the bedding contact angles tool
// (modeless, in the document's tool slot), the integrity check and the
// deletion of a well's intervals of every log. Their writes are the bound
// operations of lith_maintenance.
#include "common/bedding_contact_tool.h"
#include "layers/lithology/lith_maintenance.h"
#include "platform/dialog.h"

#include <QMenu>
#include <QPointer>

#include <vector>

class CDynaDatabase;
class CKelvaneDoc;

namespace kv::lithology {
// Registers the makers of the three dialogs with the dialog registry.
void InstallLithologyDialogs();
} // namespace kv::lithology

class CBeddingContactDlg : public kv::Dialog, public kv::IBeddingContactTool {
public:
    enum : int {
        IDD = 10306,
        IdList = 11142,
        IdAngle = 11144,
        IdEncounter = 11145,
        IdDeparture = 11147,
        IdUpdate = 10418,
        IdFrom = 1448,
        IdTo = 1449,
        IdRangeEncounter = 11148,
        IdRangeDeparture = 11149,
        IdRangeAngle = 1450,
        IdApply = 5031,
        IdHoverSelect = 11146,
    };
    explicit CBeddingContactDlg(QWidget* parent = nullptr);

    CDynaDatabase* m_pDatabase = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strUwi; // the document's well: the list and the writes
    bool m_bMetric = true;
    QString m_strAngle, m_strEncounterExtent, m_strDepartureExtent;
    QString m_strFrom, m_strTo, m_strRangeEncounterExtent, m_strRangeDepartureExtent, m_strRangeAngle;
    bool m_bHoverSelect = false;
    std::vector<kv::lithology::BedContactRow> m_rows;

    void Populate();
    void OnClickContactList();
    void SelectRangeFromSelection();
    // False when nothing was written.
    bool OnUpdateButton();
    bool OnApplyRange();
    void SelectContactAt(double depth) override;
    void UpdateContact(double encounter, double departure) override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;

private:
    void AfterWrite(int index);
};

class CLithIntegrityDlg : public kv::Dialog {
public:
    enum : int { IDD = 10129, IdCheck = 10444, IdFix = 10445, IdWell = 1038, IdWellName = 1061, IdUwi = 1041 };
    explicit CLithIntegrityDlg(QWidget* parent = nullptr);
    CDynaDatabase* m_pDatabase = nullptr;
    // Centred on the desktop.
    bool onInitDialog() override;
    void OnWell();
    // The check of the well in the UWI field; returns the errors counted (-1 on a database error).
    int CheckIntervals(bool fix);
    bool onCommand(int id, kv::Notify code) override;
};

class CDelLogIntervalDlg : public kv::Dialog {
public:
    enum : int { IDD = 10345, IdList = 11264, IdDeleteSelected = 11265, IdMenuDelete = 10457 };
    explicit CDelLogIntervalDlg(QWidget* parent = nullptr);
    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    std::vector<kv::lithology::LogIntervalRow> m_rows;
    bool onInitDialog() override;
    // The number of intervals deleted.
    int DeleteSelected();
    bool onCommand(int id, kv::Notify code) override;
    // The list's right-click menu 10346 at a screen point; the last one shown (tests).
    void ShowListMenu(const QPoint& global);
    QPointer<QMenu> m_pListMenu;

protected:
    // The Delete key in the list deletes the selected intervals.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
