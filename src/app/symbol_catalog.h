#pragma once
// The well's own symbols, symbol references and choices merged into the
// application's dictionary, so that layers find them by the same look-ups as
// the library's. Entries already present stay; nothing is removed.
#include <QString>

class CDBDictionary;
class CDynaDatabase;

// Keys of the merged entries (lower case).
QString WellSymbolKey(const QString& uwi, const QString& shortForm, const QString& category);
QString WellSymbolRefKey(const QString& uwi, const QString& refShortForm, const QString& refCategory);
QString WellChoiceKey(const QString& category, const QString& shortForm, const QString& uwi);

// Merges the rows of `uwi`. An empty home directory is reported ("Home
// Directory is invalid!") and nothing is merged; a symbol whose UWI or file
// name is not one plain path component is left out and reported once; a
// database error is shown and ends the merge. False when it stopped early.
bool LoadWellSymbolCatalog(CDynaDatabase* db, const QString& uwi, CDBDictionary& dictionary);
