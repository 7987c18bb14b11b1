#pragma once
// The rock accessory builder: the modeless tool (document kind 4) with which
// thin beds, accessories, grains, fossils, textures, matrix, cement and bed
// contacts are placed inside lithology beds (mode 1), or accessories on the
// detailed lithology at a measured and a true vertical depth (mode 2). The
// lithology views drive it through kv::IAccessoryTool. Every placement,
// deletion and move is written through its buffer with undo.
#include "common/accessory_tool.h"
#include "common/number_text.h"

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDetAccessoryBuffer;
class CDetAccessoryData;
class CDetLithologyBuffer;
class CKelvaneDoc;
class CLithIntervalBuffer;
class CLithIntervalData;
struct LithComponent;
struct LithSubRow;
class QComboBox;

namespace kv::oilshow {
// Mode 2 hand-over from the detailed rock type builder.
using DetailedAccessoryArgs = kv::DetailedAccessoryArgs;
// The item an accessory field holds: the text before the first "[", trimmed.
QString ItemShortForm(const QString& field);
// The contacts of the Contact list, in their order.
const QStringList& ContactNames();
} // namespace kv::oilshow

class CRockAccBuilderDlg : public QDialog, public kv::IAccessoryTool {
public:
    static constexpr int kKind = 4;
    explicit CRockAccBuilderDlg(QWidget* parent = nullptr);
    ~CRockAccBuilderDlg() override;

    int m_bNewUndoGroup = 1;
    int m_bMoving = 0;
    QString m_strCement, m_strAccessory, m_strGrain, m_strFossil, m_strTexture, m_strMatrix, m_strThinbed,
        m_strContact;
    QString m_strUwi, m_strGroupId;
    CKelvaneDoc* m_pDoc = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    CDetLithologyBuffer* m_pDetLithBuffer = nullptr;
    CDetAccessoryBuffer* m_pDetAccBuffer = nullptr;
    int m_nMode = 1;
    int m_nDetState = 0;
    CNumberText m_cntDetValue1{0.0, 2}, m_cntDetValue2{0.0, 2};
    // The lists in the order Matrix, Cement, Grains, Accessories, Fossils, Textures, Thinbed, Contact.
    QComboBox* m_lists[8] = {};
    int m_nSelDetRow = -1;
    int m_nSelList = 0; // 10 cement, 11 thinbed, 12 matrix, 13 rock components, 14 contacts
    QPoint m_ptPending;
    int m_bSelected = 0;
    int m_nSelPlacement = -1, m_nSelEntry = -1;
    int m_nSelInterval = -1, m_nSelComponent = 0;
    double m_dSelTop = 0.0, m_dSelBase = 0.0; // the hit bed's depths, to find it again
    QPoint m_ptHit;
    QString m_strSelShortForm;
    // Mode 2: the detailed view's pixel conversions.
    std::function<int(double)> m_mdToPixel;
    std::function<int(double, double)> m_tvdToPixel;
    // The right edge of the pane's client area (contact hit boxes reach it).
    int m_nPaneRight = 0;
    // Deletions join one undo step while set.
    bool m_bJoinUndo = false;
    // The position kept for the settings, followed as the window moves.
    QPoint m_ptKept{10, 10};
    QString HelpTopic() const;

    void InitDialog();
    // Lists to item fields (save) or fields to lists.
    bool DoDataExchange(bool save);
    // The item to place: its category code and short form; false when every field is empty.
    bool ChooseItem(QString* code, QString* shortForm) const;
    void ClearSelections();
    void SetThinbed(const QString& shortForm) override;
    void SetCement(const QString& shortForm) override;
    void SetMatrix(const QString& shortForm) override;
    void SetAccessory(const QString& shortForm) override;

    // ---- kv::IAccessoryTool ------------------------------------------------------------
    bool PlaceAccessory() override;
    int SelectIntervalAt(int x, int y) override;
    int SelectDetailedAccessoryAt(int x, int y) override;
    bool DeleteAccessoryAt(int x, int y, bool towardsLarger) override;
    bool MoveAccessory(int x, int y) override;
    void SelectAccessory(const QString& entry) override;
    void SelectListEntry(const QString& contact) override;
    bool IsPlacing() const override { return m_bSelected != 0; }
    int AccessoryMode() const override { return m_nMode; }
    // The "Rock Type" button: the rock type builder of the mode takes this
    // builder's place in the document.
    void OpenRockTypeBuilder() override;
    void SetJoinedUndo(bool joined) override;
    kv::DetailedAccessoryArgs DetailedArgs() const override;

    // Mode 2.
    bool PlaceDetailedAccessory();
    bool DeleteDetailedAccessoryAt(bool towardsLarger);
    bool DeleteSelectedDetailedAccessory();
    // The pick the detailed view set: MD (the document's press depth) and TVD (its press value).
    double PickMd() const;
    double PickTvd() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // A move writes its removal and its placement without undo entries of
    // their own; the pair is recorded as one step once both stand.
    struct PendingUndo {
        std::unique_ptr<CLithIntervalData> before, after;
        QString label;
    };
    std::vector<PendingUndo> m_pendingUndo;
    bool m_bDeferUndo = false;
    void OnEditFavorites();
    int intervalAt(double depth, bool tolerantBase) const;
    bool placeInBed(const QString& code, const QString& shortForm, double offset, double depth);
    bool placeContact(const QString& name, double depth);
    bool commitBed(int row, std::unique_ptr<CLithIntervalData> edited, const QString& label);
    bool hitList(int code, const std::vector<LithSubRow>& list, int component, QPoint pt);
    QRect placementBox(const LithSubRow& entry, double x, double depth) const;
    int selectedRow() const;
    bool removeSelected(const QPoint& pt, bool move);
    bool symbolAvailable(const QString& code, const QString& shortForm) const;
    void redrawAround(double depth, bool wholeLayer);
    bool deleteDetailedRow(int row);
    bool commitDetailed(CDetAccessoryData* before, CDetAccessoryData* after, const QString& label);
    QRect detailedBox(int row) const;
    QString* fieldOfList(int list);
};

namespace kv::oilshow {
// Registers the builder by name: context = CKelvaneDoc*, uwi, in = the
// CLithIntervalBuffer* (mode 1) or DetailedAccessoryArgs (mode 2).
void InstallRockAccessoryBuilder();
} // namespace kv::oilshow
