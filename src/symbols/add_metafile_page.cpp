/*
 * Lets the user describe a new symbol, has kv::AddUserSymbol store it and opens the symbol editor
 * on the file that call reports. RunAddMetafileSheet lends the page its database and category
 * list, then runs the sheet. doDataExchange moves text between the controls and the member strings
 * and checks both names. The Add button and the sheet's OK both end in OnAdd, and m_bAdded keeps
 * OK from adding the symbol a second time.
 */
#include "symbols/add_metafile_page.h"

#include "common/text_validation.h"
#include "symbols/user_symbols.h"

#include <QFileInfo>

namespace {

kv::DialogTemplate pageTemplate() {
    using kv::Ctl;
    using P = CAddNewMetafilePage;
    return {
        0,
        QStringLiteral("Add Metafile"),
        220,
        120,
        {{-1, Ctl::Static, QStringLiteral("Category:"), 7, 9, 50, 8},
         {P::IdCategory, Ctl::ComboBox, QString(), 60, 7, 100, 80, kv::cs::DropList | kv::cs::Sort},
         {-1, Ctl::Static, QStringLiteral("Sub Category:"), 7, 27, 50, 8},
         {P::IdSubCategory, Ctl::ComboBox, QString(), 60, 25, 100, 60, kv::cs::DropList},
         {-1, Ctl::Static, QStringLiteral("Short Name:"), 7, 45, 50, 8},
         {P::IdShortName, Ctl::Edit, QString(), 60, 43, 70, 12},
         {-1, Ctl::Static, QStringLiteral("Long Name:"), 7, 63, 50, 8},
         {P::IdLongName, Ctl::Edit, QString(), 60, 61, 150, 12},
         {P::IdFileName, Ctl::Edit, QString(), 60, 79, 150, 12, kv::cs::Hidden},
         {P::IdAdd, Ctl::PushButton, QStringLiteral("Add"), 165, 7, 50, 14}}};
}

// Offered for the category "components" alone. The sub-category box lacks the Sort style of the
// category box, so this is also the order on screen.
const QStringList kComponentSubs{QStringLiteral("grain"), QStringLiteral("accessory"),
                                 QStringLiteral("fossil"), QStringLiteral("texture")};

} // namespace

CAddNewMetafilePage::CAddNewMetafilePage(QWidget* parent) : PropertyPage(pageTemplate(), parent) {}

bool CAddNewMetafilePage::onInitDialog() {
    // Filled before the base call, so that an exchange run from there finds the entry it has to
    // select.
    FillCategoryCombo();
    return PropertyPage::onInitDialog();
}

bool CAddNewMetafilePage::onSetActive() {
    FillCategoryCombo();
    return PropertyPage::onSetActive();
}

// Rebuilds the list without porosity and oilshow, in whatever letter case they come, and selects
// m_strCategory again. With no list lent, the box stays empty.
void CAddNewMetafilePage::FillCategoryCombo() {
    resetContent(IdCategory);
    if (m_pCategories)
        for (const QString& c : *m_pCategories)
            if (c.compare(QLatin1String("porosity"), Qt::CaseInsensitive) != 0 &&
                c.compare(QLatin1String("oilshow"), Qt::CaseInsensitive) != 0)
                addString(IdCategory, c);
    // The box sorts its entries, so an index in m_pCategories does not give the position here; the
    // text has to be looked up.
    const int at = findStringExact(IdCategory, -1, m_strCategory);
    if (at >= 0) {
        setCurSel(IdCategory, at);
        // Called directly so that the sub-categories match the selection just made from code.
        OnSelchangeCategory();
    }
}

void CAddNewMetafilePage::OnSelchangeCategory() {
    resetContent(IdSubCategory);
    const int sel = curSel(IdCategory);
    if (sel >= 0 && stringAt(IdCategory, sel) == QLatin1String("components"))
        for (const QString& s : kComponentSubs)
            addString(IdSubCategory, s);
}

void CAddNewMetafilePage::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdCategory, m_strCategory);
    dx.comboText(IdSubCategory, m_strSubCategory);
    dx.text(IdShortName, m_strShortName);
    dx.maxChars(m_strShortName, 12);
    // Names are checked on saving only: loading has to accept what the members hold, such as the
    // empty names of a new page.
    if (dx.saving() && !ValidateFileNameChars(m_strShortName, QStringLiteral("Short Name"), true))
        dx.fail();
    dx.text(IdLongName, m_strLongName);
    dx.maxChars(m_strLongName, 50);
    if (dx.saving() && !ValidateFileNameChars(m_strLongName, QStringLiteral("Long Name"), true))
        dx.fail();
    dx.text(IdFileName, m_strFileName);
}

bool CAddNewMetafilePage::onCommand(int id, kv::Notify code) {
    if (id == IdCategory && code == kv::Notify::SelChange) {
        OnSelchangeCategory();
        return true;
    }
    if (id == IdAdd && code == kv::Notify::Clicked) {
        OnAdd();
        return true;
    }
    return PropertyPage::onCommand(id, code);
}

QColor CAddNewMetafilePage::controlColor(int id) const {
    if (id == IdCategory || id == IdSubCategory || id == IdShortName || id == IdLongName)
        return QColor(255, 255, 0);
    return {};
}

bool CAddNewMetafilePage::onApply() {
    if (m_bAdded || !isStarted())
        return true;
    // Nothing typed: nothing to add, and OK just closes.
    if (itemText(IdShortName).trimmed().isEmpty() && itemText(IdLongName).trimmed().isEmpty())
        return true;
    return OnAdd(false);
}

bool CAddNewMetafilePage::OnAdd(bool closeSheet) {
    // Comes first because it brings the typed text into the members that the new symbol is built
    // from.
    if (!updateData(true) || !m_pDatabase)
        return false;
    const kv::NewUserSymbol s{m_strCategory, m_strSubCategory, m_strShortName, m_strLongName};
    QString file;
    if (kv::AddUserSymbol(*m_pDatabase, s, m_pCategories ? *m_pCategories : QStringList(), &file) !=
        kv::AddSymbolResult::Added)
        return false;
    // Set only once the symbol is stored, so a refused one can be corrected and tried again.
    m_bAdded = true;
    m_strFileName = QFileInfo(file).fileName();
    kv::StartSymbolEditor(file);
    if (closeSheet && sheet())
        sheet()->endDialog(kv::IdOk);
    return true;
}

bool RunAddMetafileSheet(QWidget* parent, CDynaDatabase* db, const QStringList& categories,
                         const QString& category) {
    kv::PropertySheet sheet(QStringLiteral("Metafile Options"), parent);
    sheet.addSheetFlags(kv::psh::NoApplyNow);
    CAddNewMetafilePage page;
    // The page keeps bare pointers to the list and the database. Both must stay valid until
    // doModal returns, which the caller's arguments do.
    page.m_pCategories = &categories;
    page.m_pDatabase = db;
    page.m_strCategory = category;
    sheet.addPage(&page);
    return sheet.doModal() == kv::IdOk;
}
