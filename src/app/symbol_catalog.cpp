/*
 * Reads one well's symbols, symbol references and choices from the database and adds those whose
 * keys are new to the shared dictionary. The key builders turn each row into lower-case text, and
 * that text decides whether an entry is already there. LoadWellSymbolCatalog takes the three sets
 * in turn under one UWI filter, after the colour table that the symbols' backgrounds need.
 * WholeNumber and HasY turn the sets' loosely typed fields into the integers and flags a symbol
 * takes.
 */
#include "app/symbol_catalog.h"

#include "annotations/db_dictionary.h"
#include "app/app_settings.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/dictionary_sets.h"
#include "symbols/symbol.h"

#include <cmath>

namespace {

// Null, NaN and infinity give 0. The fraction is cut toward zero and the result clamped before the
// cast, because converting an out-of-range double to int is undefined: 12.9 gives 12, and 3e9
// gives 2147483647.
int WholeNumber(const CNumberText& n) {
    if (n.IsNull() || !std::isfinite(n.GetValue(0.0)))
        return 0;
    return int(std::clamp(std::trunc(n.GetValue(0.0)), -2147483648.0, 2147483647.0));
}

// A y anywhere in the text counts, in either case: "Y" and "yes" are true, "N" and empty text
// false.
bool HasY(const QString& text) {
    return text.contains(QLatin1Char('y'), Qt::CaseInsensitive);
}

// m_strUD stands where the UWI goes in the key; the merge below fills it with the well's UWI.
QString ChoiceRowKey(const CChoiceData& row) {
    return WellChoiceKey(row.m_strCategory, row.m_strShortForm, row.m_strUD);
}

} // namespace

// Trims the short form, which the other two builders do not, so padding around it makes no second
// key here.
QString WellSymbolKey(const QString& uwi, const QString& shortForm, const QString& category) {
    return (uwi + QLatin1Char(' ') + shortForm.trimmed() + QLatin1Char(' ') + category).toLower();
}

QString WellSymbolRefKey(const QString& uwi, const QString& refShortForm, const QString& refCategory) {
    return (uwi + QLatin1Char(' ') + refShortForm + QLatin1Char(' ') + refCategory).toLower();
}

QString WellChoiceKey(const QString& category, const QString& shortForm, const QString& uwi) {
    return (category + QLatin1Char(' ') + shortForm + QLatin1Char(' ') + uwi).toLower();
}

bool LoadWellSymbolCatalog(CDynaDatabase* db, const QString& uwi, CDBDictionary& dict) {
    const QString home = GetProfileString(QStringLiteral("General"), QStringLiteral("Home Directory"));
    if (home.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    const QString homePath = kv::mapStoredPath(home);
    const QString filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
    QStringList refused;
    try {
        CColorTypeSetBuffer colors(db);
        colors.Load(0, 0);

        CWellSymbolSet symbols(db);
        symbols.m_filter = filter;
        symbols.m_sort = QStringLiteral("SHORT_FORM, CATEGORY");
        symbols.Open(CWellSymbolSet::snapshot, {}, CWellSymbolSet::readOnly);
        for (; !symbols.IsEOF(); symbols.MoveNext()) {
            const QString key = WellSymbolKey(symbols.m_UWI, symbols.m_SHORT_FORM, symbols.m_CATEGORY);
            // Also passes over a later row of the same well whose key differs only in case.
            if (dict.m_symbols.count(key))
                continue;
            // Both names come from data: each must stay one name inside its folder.
            if (!kv::isSingleFileName(symbols.m_UWI) || !kv::isSingleFileName(symbols.m_FILENAME)) {
                refused << symbols.m_UWI + QLatin1Char('/') + symbols.m_FILENAME;
                continue;
            }
            const QString screen =
                kv::fileInFolder(kv::fileInFolder(homePath + QStringLiteral("/symbol"), symbols.m_UWI), symbols.m_FILENAME);
            const QString printer = kv::fileInFolder(kv::fileInFolder(homePath + QStringLiteral("/symbolm"), symbols.m_UWI),
                                                     symbols.m_FILENAME);
            // A negative index means the colour name was not found: the background flag passed
            // below is then false, and white only fills the argument after it.
            const int colorIndex = colors.FindByName(symbols.m_BACKGROUND_COLOR);
            auto symbol = std::make_unique<kv::CSymbol>();
            symbol->SetProperties(nullptr, -1, screen, printer, WholeNumber(symbols.m_ORIGINAL_SCALE),
                                  WholeNumber(symbols.m_WIDTH), WholeNumber(symbols.m_HEIGHT), HasY(symbols.m_REPEATABLE),
                                  WholeNumber(symbols.m_MIN_SCREEN_SCALE), WholeNumber(symbols.m_MIN_PRINTER_SCALE),
                                  symbols.m_ALIGNMENT.isEmpty() ? ' ' : symbols.m_ALIGNMENT.at(0).toLatin1(),
                                  HasY(symbols.m_SCALING_X), HasY(symbols.m_SCALING_Y), colorIndex >= 0,
                                  colorIndex >= 0 ? colors.GetColorAt(colorIndex) : kv::kWhite, symbols.m_LONG_FORM,
                                  symbols.m_SHORT_FORM, symbols.m_CATEGORY);
            dict.m_symbols[key] = std::move(symbol);
        }
        symbols.Close();

        CWellSymbolRefSet refs(db);
        refs.m_filter = filter;
        refs.m_sort = QStringLiteral("SHORT_FORM, CATEGORY");
        refs.Open(CWellSymbolRefSet::snapshot, {}, CWellSymbolRefSet::readOnly);
        for (; !refs.IsEOF(); refs.MoveNext()) {
            const QString key = WellSymbolRefKey(refs.m_UWI, refs.m_REF_SHORT_FORM, refs.m_REF_CATEGORY);
            // The value keeps the stored case and has no UWI, unlike the lower-case key it is
            // filed under.
            if (!dict.m_symbolRefs.contains(key))
                dict.m_symbolRefs.insert(key, refs.m_SHORT_FORM + QLatin1Char(' ') + refs.m_CATEGORY);
        }
        refs.Close();

        CWellChoiceSet choices(db);
        choices.m_filter = filter;
        choices.m_sort = QStringLiteral("CATEGORY, SEQ_NO, SHORT_FORM");
        choices.Open(CWellChoiceSet::snapshot, {}, CWellChoiceSet::readOnly);
        // The list is created on the first merge that needs it and holds raw pointers, so each
        // inserted row is released to it.
        if (!dict.m_choices.m_pRows)
            dict.m_choices.m_pRows = new CRowArray;
        CRowArray& rows = *dict.m_choices.m_pRows;
        for (; !choices.IsEOF(); choices.MoveNext()) {
            auto row = std::make_unique<CChoiceData>();
            row->m_strCategory = choices.m_CATEGORY;
            row->m_strShortForm = choices.m_SHORT_FORM;
            row->m_strLongForm = choices.m_LONG_FORM;
            row->m_nSeqNo = WholeNumber(choices.m_SEQ_NO);
            row->m_strUD = uwi;
            const QString key = ChoiceRowKey(*row);
            auto at = rows.end();
            bool present = false;
            // The scan looks through the list for an equal key, and `at` keeps the first greater
            // one. With keys a, c, d and a new b, `at` stays on c and b goes in before it; a new c
            // is found present and its row is freed with the unique_ptr.
            for (auto it = rows.begin(); it != rows.end(); ++it) {
                const int c = QString::compare(ChoiceRowKey(*static_cast<CChoiceData*>(*it)), key, Qt::CaseInsensitive);
                if (c == 0) {
                    present = true;
                    break;
                }
                if (c > 0 && at == rows.end())
                    at = it;
            }
            // A key after every entry goes to the end, keeping the order.
            if (!present)
                rows.insert(at, row.release());
        }
        choices.Close();
    } catch (const kv::DbError& e) {
        // What was merged before the error stays in the dictionary.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
        return false;
    }
    if (!refused.isEmpty())
        kv::ui().messageBox(QStringLiteral("These well symbols were left out: their well or file name is not a "
                                           "plain file name:\n") +
                                refused.join(QLatin1Char('\n')),
                            QStringLiteral("Well Symbols"), kv::mb::Ok | kv::mb::IconWarning);
    return true;
}
