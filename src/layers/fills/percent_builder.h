#pragma once
// The percent builder: paints percent intervals onto a percent layer's data
// group (trimming, splitting or deleting the intervals the new one overlaps),
// deletes one or all intervals, and keeps the layer's fill style. Every
// action is one transaction and one undo group, on the layer's own well.
#include "common/number_text.h"
#include "platform/dc.h"
#include "platform/dialog.h"

#include <QString>
#include <QStringList>

#include <functional>

class CDynaDatabase;
class CKelvaneDoc;
class CPercentBuffer;
class CPercentView;
namespace kv::fills {
class UndoBatch;
}

// The document's tool kind of the percent builder (one tool per document).
inline constexpr int kPercentBuilderKind = 29;

class CPercentBuilderDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10231,
        IdBackColor = 10926,
        IdForeColor = 10927,
        IdGradient = 10948,
        IdPattern = 10943,
        IdSnap = 10636,
        IdSoftEdges = 11112,
        IdSample = 10828,
        IdSave = 5015,
        IdEditData = 11233,
    };
    explicit CPercentBuilderDlg(QWidget* parent = nullptr);
    // Keeps its position and snap step and frees the document's tool slot.
    ~CPercentBuilderDlg() override;
    // Exit or Cancel closed the window: the layer leaves its edit mode.
    bool m_bClosed = false;

    CKelvaneDoc* m_pDoc = nullptr;
    CPercentView* m_pView = nullptr;
    QString m_strLayerId;
    QString m_strDataGroup; // PERCENT_ID: what the builder reads and writes
    CPercentBuffer* m_pPercentBuffer = nullptr;
    kv::ColorRef m_crBack = kv::kBlack, m_crFore = kv::kWhite;
    bool m_bGradient = false, m_bSoftEdges = false;
    QString m_strPattern; // a hatch name, empty for none
    CNumberText m_ntSnap{5.0, 2, 0.0};
    CNumberText m_ntThickness{0.0, 2, 0.0};

    // The pattern list's items and the hatch names they store.
    static QStringList PatternItems();
    static QString PatternName(int index);
    // The item of a stored name: the first whose name it contains; 0 for none.
    static int PatternIndex(const QString& stored);

    // The "Percent Data Group" chooser's list: the data groups stored for a
    // well (percent rows, or range rows in its second mode), each name once.
    static QStringList ListDataGroups(CDynaDatabase& db, const QString& uwi, bool percentGroups = true);

    QString Caption() const { return QStringLiteral("Percent Layer [") + m_strLayerId + QLatin1Char(']'); }
    void SetThickness(double x);
    // Adds top .. base at the value raised to the snap step; false when declined or failed.
    bool AddPercentInterval(double top, double base, double value);
    // The interval at a depth, or (after a question) every interval of the group.
    bool DeletePercent(bool single, double depth);
    // "Back Color" and "Fore Color": the colour chooser of the interaction seam.
    bool OnBackColor();
    bool OnForeColor();
    // Reads the layer's stored style into the controls.
    void LoadFillStyle();
    // "Edit Data": the list of the group's values in the ranged-data list (mode 2).
    void OnEditData();
    // Writes the fill style row of the layer; false after a database error.
    bool SaveFillStyle();
    // Save: the snap step into the settings and the layer, then the fill style.
    bool OnSave();
    // The sample of the fill style as the framed area shows it.
    QImage SamplePicture() const;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    bool onHelpInfo() override;

private:
    bool m_bStarted = false;
    QString Uwi() const;
    bool Run(const QString& errorCaption, const std::function<void()>& work);
    void Write(double oldTop, double oldBase, double top, double base, double value, char status,
               const QString& label);
    kv::fills::UndoBatch* m_pUndo = nullptr;
};
