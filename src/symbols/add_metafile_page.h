#pragma once
// "Add Metafile": the page of the "Metafile Options" sheet that creates a
// user symbol (category, sub-category for rock components, short and long
// name), then starts the symbol editor on its new metafile.
#include "platform/propertysheet.h"

#include <QStringList>

class CDynaDatabase;

class CAddNewMetafilePage : public kv::PropertyPage {
public:
    explicit CAddNewMetafilePage(QWidget* parent = nullptr);

    QString m_strCategory;
    QString m_strSubCategory;
    QString m_strShortName;
    QString m_strLongName;
    QString m_strFileName;
    const QStringList* m_pCategories = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;

    enum : int {
        IdCategory = 10636,
        IdSubCategory = 10637,
        IdShortName = 10884,
        IdLongName = 1478,
        IdFileName = 1041,
        IdAdd = 1502
    };

    bool onInitDialog() override;
    bool onSetActive() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    QColor controlColor(int id) const override;

    void FillCategoryCombo();
    void OnSelchangeCategory();
    // True when the symbol was added (the sheet then closes with OK, unless
    // the sheet is closing already).
    bool OnAdd(bool closeSheet = true);
    // OK adds the symbol typed, as Add does; a refusal keeps the sheet open.
    bool onApply() override;
    bool m_bAdded = false;
};

// Runs the "Metafile Options" sheet with the "Add Metafile" page; true when a
// symbol was added.
bool RunAddMetafileSheet(QWidget* parent, CDynaDatabase* db, const QStringList& categories,
                         const QString& category);
