#pragma once
// The System Options sheet: General, Fonts, Display and Favorites pages over
// the options of the settings file (CSystemOptionValues reads and writes
// them) and the log's font rows (the Fonts page writes those itself).
#include "annotations/system_options.h"
#include "platform/propertysheet.h"
#include "platform/rich_char_format.h"

#include <QHash>
#include <QString>

#include <functional>

class CDynaDatabase;
class CKelvaneDoc;
class CSystemOptionsSheet;

// Called after the Fonts page wrote font rows, so that layers read them afresh
// (the log view installs its cache reset). Returns the previous hook.
using LayerFontsChangedHook = std::function<void(CDynaDatabase*)>;
LayerFontsChangedHook SetLayerFontsChangedHook(LayerFontsChangedHook hook);

// Names under which the Favorites page opens the favourite pickers of the
// symbol and lithology layers: context = QStringList* (changed in place),
// in = int (the count), out = int (the new count) on OK; the percent-lithology
// order takes the list alone.
namespace kv::dialogs {
inline const QString kRockTypeFavorites = QStringLiteral("Rock Type Favorites");
inline const QString kRockAccFavorites = QStringLiteral("Rock Accessory Favorites");
inline const QString kPctLithSortOrder = QStringLiteral("% Lithology Sort Order");
inline const QString kTraceFossilFavorites = QStringLiteral("Trace Fossil Favorites");
inline const QString kSedStructFavorites = QStringLiteral("Sedimentary Structure Favorites");
inline const QString kDiagenesisFavorites = QStringLiteral("Diagenesis Favorites");
inline const QString kFractureFavorites = QStringLiteral("Fracture Favorites");
inline const QString kGenericSymbolFavorites = QStringLiteral("Generic Symbol Favorites");
} // namespace kv::dialogs

class CMyExpPropSheet : public kv::PropertySheet {
public:
    CMyExpPropSheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0)
        : kv::PropertySheet(caption, parent, selectPage) {}
    virtual bool LoadOptions() { return false; }
    virtual bool SaveOptions() { return false; }
    void AddSheetFlags(unsigned flags) { addSheetFlags(flags); }
};

class CSystemGeneralPage : public kv::PropertyPage {
public:
    explicit CSystemGeneralPage(CSystemOptionValues& v);
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onHelpInfo() override;
    CSystemOptionValues& m_v;
};

class CSystemDisplayPage : public kv::PropertyPage {
public:
    explicit CSystemDisplayPage(CSystemOptionValues& v);
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;
    QColor controlColor(int id) const override;
    CSystemOptionValues& m_v;
    // The hatch names of the fill pattern lists, by index.
    static const QStringList& HatchNames();
};

class CSystemFavoritesPage : public kv::PropertyPage {
public:
    explicit CSystemFavoritesPage(CSystemOptionValues& v);
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;
    CSystemOptionValues& m_v;
    QStringList m_genericSymbols; // edited here, not stored by the sheet
    CKelvaneDoc* m_pDoc = nullptr;
};

// The font types of the page: caption, sample control, "Set" button, type.
struct SystemFontType {
    const char* caption;
    int sampleId;
    int setId;
    const char* type;
};

class CSystemFontsPage : public kv::PropertyPage {
public:
    explicit CSystemFontsPage(CSystemOptionValues& v);
    static const std::vector<SystemFontType>& FontTypes();
    // The built-in format of a type (Arial 9 point black, with the page's exceptions).
    static kv::RichCharFormat DefaultFormat(const QString& type);

    void doDataExchange(kv::DataExchange& dx) override;
    bool onSetActive() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;

    // Fills the samples; false without a document ("No Active Document").
    bool LoadFonts(bool records);
    void ShowFontSample(const QString& type, bool records);
    // Asks for (interactive) or takes the sample's format and stores it for the
    // well, and as the units' default when "Set As Default Fonts:" is on.
    void ChooseElementFont(const QString& type, bool interactive);
    void RestoreDefaults();
    // Copies the units' default rows to the document's well in one transaction.
    bool ApplyToCurrentLog();

    CSystemOptionValues& m_v;
    CKelvaneDoc* m_pDoc = nullptr;
    int m_bSetAsDefault = 1;
    QHash<QString, kv::RichCharFormat> m_samples; // what each sample shows

private:
    bool StoreFormat(const QString& uwi, const QString& type, const kv::RichCharFormat& format);
    void PaintSample(const QString& type);
};

// The dip meter display page: built, never added to a sheet.
class CSystemDipMeterPage : public kv::PropertyPage {
public:
    CSystemDipMeterPage();
    void doDataExchange(kv::DataExchange& dx) override;
    int m_nLeft = 0, m_nRight = 0;
};

class CSystemOptionsSheet : public CMyExpPropSheet {
public:
    CSystemOptionsSheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);
    ~CSystemOptionsSheet() override;
    bool LoadOptions() override;
    bool SaveOptions() override;
    void SetDocument(CKelvaneDoc* doc);

    CSystemOptionValues m_values;
    CSystemGeneralPage m_general;
    CSystemDisplayPage m_display;
    CSystemFavoritesPage m_favorites;
    CSystemFontsPage m_fonts;
    CKelvaneDoc* m_pDoc = nullptr;
};
