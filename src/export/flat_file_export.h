#pragma once
// The geologist's lithology description of a well as small comma-separated
// files sharing one base name: .FWK, .GSZ, .ILG, .OIL, .POR, .PTY, .RND, .SRT.
#include "export/export_common.h"

#include <QHash>
#include <QStringList>

#include <utility>
#include <vector>

class CDynaDatabase;

class CFlatFileExport {
public:
    CFlatFileExport(CDynaDatabase* db, QString uwi, QString baseName);

    // The list entries ("Framework (FWK)" ...), in their order.
    static QStringList CategoryEntries();

    QStringList m_entries;   // the chosen entries
    QString m_rocksFile;     // rocks.txt, empty when there is none
    kv::exports::RowHook m_rowHook;

    // Writes each chosen kind; a kind that fails leaves its file as it was
    // and is named in the message, the others are still written.
    kv::exports::ExportResult Export();

    // Writes one kind ("FWK" ...) to base name + "." + kind; false with `error`.
    bool WriteKind(const QString& kind, QString& error);

    // A rocks.txt line: the code is the first non-empty field, the name the next.
    static bool SplitRockLine(const QString& line, QString& code, QString& name);
    // Name -> code of a rocks.txt text; a later name replaces an earlier one.
    static QHash<QString, QString> ParseRockCodes(const QString& text);
    // The i-th numbers of two blank-separated lists, while both have one.
    static std::vector<std::pair<double, double>> ParseValuePairs(const QString& xs, const QString& ys);

    int m_unknownGrainRows = 0; // .GSZ rows left out: no known size class

private:
    QString BuildKind(const QString& kind);

    CDynaDatabase* m_db;
    QString m_uwi;
    QString m_baseName;
    QHash<QString, QString> m_rockCodes;
    bool m_rocksLoaded = false;
};
