#pragma once
// The dialogs over fill groups as a whole: "Fill Groups" (choose, clear or
// delete a group), "Sort Order" (the order of one group's fill types, with
// sample pictures) and "Percent Data Group" (the data group of a percent or
// ranged-data layer). Sample pictures of fill types are made here too.
#include "platform/dc.h"
#include "platform/dialog.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDynaDatabase;
class CFillTypeBuffer;
class CFillTypeData;
class CKelvaneDoc;
class CWellCache;

namespace kv::fills {
// A sample of a fill type: its hatch in the foreground colour on white when it
// has a pattern, else its gradient or its solid background colour.
QImage FillSample(const CFillTypeData& fill, QSize size);
} // namespace kv::fills

class CGenericGroupDlg : public kv::Dialog {
public:
    enum : int { IDD = 10228, IdGroups = 10636, IdQuery = 5000, IdClearField = 5001, IdDelete = 6 };
    explicit CGenericGroupDlg(QWidget* parent = nullptr);

    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strChosenGroup;
    QString m_strCaption;
    QString m_strType; // "Facies" lists the facies groups
    bool m_bAllowDelete = false;
    bool m_bMaintain = false;
    CKelvaneDoc* m_pDoc = nullptr;

    void FillList();
    // Deletes the chosen group with its fill types after asking; the dialog then ends.
    void OnDelete();

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
};

class CSortOrderDialog : public kv::Dialog {
public:
    enum : int { IDD = 10300, IdList = 11114, IdSave = 11117, IdClear = 11140, IdSelectGroup = 11116 };
    explicit CSortOrderDialog(QWidget* parent = nullptr);
    ~CSortOrderDialog() override;

    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strTitle;
    CFillTypeBuffer* m_pFillTypeBuffer = nullptr;
    int m_bShowImages = -1;
    int m_nImageCount = -1;
    std::vector<QImage> m_images;
    // The list moved since it was last saved or filled (by MoveItem; a drag
    // in the list sets the list's own flag, see OrderChanged).
    bool m_bChanged = false;
    bool OrderChanged() const;
    // The list is the sort list control: a row dragged down goes after its target.
    QWidget* createControl(const kv::ControlEntry& entry) override;

    void MakeImages();
    void FillList();
    // Moves a row as a drag and drop does.
    void MoveItem(int from, int to);
    // Stores each row's position; false when nothing was saved.
    bool OnSaveOrdering();
    void OnClearOrdering();
    void OnSelectGroup();
    // Asks to save moved rows; false when the user cancelled.
    bool CheckUnsavedOrder();

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

private:
    QString Group() const;
    bool m_bColumnMade = false;
    std::unique_ptr<CWellCache> m_wellCache;
};

class CPercentGroupDlg : public kv::Dialog {
public:
    enum : int { IDD = 10333, IdGroups = 10636 };
    explicit CPercentGroupDlg(QWidget* parent = nullptr);
    ~CPercentGroupDlg() override;

    CDynaDatabase* m_pDatabase = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strUwi;
    QString m_strGroup;
    QString m_strCaption;
    bool m_bPercentGroups = true;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
};

namespace kv::fills {
// Runs the data-group chooser; true on OK with `group` the chosen or typed one.
bool ChooseDataGroup(QWidget* parent, CDynaDatabase* db, const QString& caption, const QString& uwi, QString& group,
                     bool percentGroups);
// Registers the fill-group dialogs by name.
void InstallFillGroupDialogs();
} // namespace kv::fills
