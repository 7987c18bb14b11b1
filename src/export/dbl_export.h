#pragma once
// The DBL export: for each chosen well a "1 " well record, a "3 " record per
// facies interval inside a member interval and a "4 " record per core plug,
// in fixed columns; into one file each or appended to one file.
#include "export/export_common.h"

#include <vector>

class CDynaDatabase;

class CDblExport {
public:
    explicit CDblExport(CDynaDatabase* db) : m_db(db) {}

    struct Well {
        QString uwi;
        QString name;
    };

    int m_conversion = 0;       // 0 none, 1 decimal to percent, 2 percent to decimal
    bool m_multipleFiles = false;
    QString m_target;           // a folder with multiple files, else the file
    kv::exports::RowHook m_rowHook;

    // Writes the wells in order; a refused well is listed in the closing
    // message and the next one follows.
    kv::exports::ExportResult Export(const std::vector<Well>& wells);

    // The records of one well; false, with the reason, when it is refused.
    bool BuildWellRecords(const Well& well, QString& text, QString& reason);

    // "ABC   []" -> "ABC": the fill ID before the first "   []".
    static QString FillCode(const QString& fillId);

private:
    CDynaDatabase* m_db;
};
