#pragma once
// The core analysis sections of a well as one delimited text: a header, a
// line per section in depth order and a filler line for every depth gap.
#include "export/export_common.h"

class CDynaDatabase;

class CCoreSectionExport {
public:
    CCoreSectionExport(CDynaDatabase* db, QString uwi) : m_db(db), m_uwi(std::move(uwi)) {}

    int m_format = 0; // 0 comma (CSV), 1 tab, 2 blank (TXT)
    kv::exports::RowHook m_rowHook;

    static QString Extension(int format);
    static QString Separator(int format);
    // A value with the separator, a quote, a tab or a line break in it, quoted.
    static QString Field(const QString& value, int format);

    QString BuildText();
    kv::exports::ExportResult Export(const QString& path);

private:
    CDynaDatabase* m_db;
    QString m_uwi;
};
