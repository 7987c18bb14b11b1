/*
 * Writes a synthetic LAS file into a temporary folder and sets up a SQLite database that the file
 * can be loaded into. The constructor formats the header with the first and last depth, then
 * appends rows through a memory chunk, keeping byte totals that a benchmark can turn into
 * throughput. The file and the database meet in the well identifier W1, which stands both in the
 * LAS header and in the inserted well row. The database must be opened before the tables are
 * created.
 */
#pragma once
// A generated 268 MiB LAS 2.0 file for the LAS benchmarks (or one of the size
// given): rows of the CWLS sample_big.las kind, eight curves, descending
// depths, made once per run; and a scratch SQLite database.
#include "common/dyna_database.h"
#include "platform/db_ddl.h"
#include "schema/digital_curve_sets.h"
#include "schema/well_sets.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

#include <cstdint>
#include <cstdio>
#include <string>

namespace kvbench {

constexpr std::uint64_t kFileBytes = 268ull << 20;

// This text is a printf format: its two %0.3f fields take the start and stop depth, so a literal
// percent sign would have to be doubled. The curve list must keep the order of the eight columns
// written per row.
const char kHeader[] =
    "~VERSION INFORMATION\n"
    " VERS.                  2.0:   CWLS LOG ASCII STANDARD -VERSION 2.0\n"
    " WRAP.                  NO:   ONE LINE PER DEPTH STEP\n"
    "~WELL INFORMATION BLOCK\n"
    " STRT.M        %0.3f:\n"
    " STOP.M        %0.3f:\n"
    " STEP.M            -0.1250:\n"
    " NULL.           -999.2500:\n"
    " COMP.             COMPANY:   ANY OIL COMPANY LTD.\n"
    " WELL.                WELL:   ANY ET AL OIL WELL #12\n"
    " UWI .                  W1:   UNIQUE WELL ID\n"
    "~CURVE INFORMATION\n"
    " DEPT.M                      :  1  DEPTH\n"
    " DT  .US/M                   :  2  SONIC TRANSIT TIME\n"
    " RHOB.K/M3                   :  3  BULK DENSITY\n"
    " NPHI.V/V                    :  4   NEUTRON POROSITY\n"
    " SFLU.OHMM                   :  5  RXO RESISTIVITY\n"
    " SFLA.OHMM                   :  6  SHALLOW RESISTIVITY\n"
    " ILM .OHMM                   :  7  MEDIUM RESISTIVITY\n"
    " ILD .OHMM                   :  8  DEEP RESISTIVITY\n"
    "~A  DEPTH     DT       RHOB     NPHI     SFLU     SFLA      ILM      ILD\n";

struct BigFile {
    QTemporaryDir dir;
    QString path;
    std::uint64_t bytes = 0;
    std::uint64_t dataBytes = 0;

    explicit BigFile(std::uint64_t size = kFileBytes) {
        path = dir.filePath("big.las");
        // Rows are about 72 bytes; the depths run down from the top.
        const std::uint64_t rows = size / 72;
        // The last of the planned rows lies at 100.125 whatever their number: 800 rows give a top
        // of 200, and 200 - 0.125 * 799 = 100.125.
        const double top = 0.125 * double(rows) + 100.0;
        std::FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
        char head[sizeof kHeader + 64];
        const int n = std::snprintf(head, sizeof head, kHeader, top, top - 0.125 * double(rows - 1));
        std::fwrite(head, 1, std::size_t(n), f);
        std::string chunk;
        char line[160];
        for (std::uint64_t r = 0; r < rows && bytes < size; ++r) {
            const double d = top - 0.125 * double(r);
            // The values repeat every 997 rows, and the row with k = 13 carries the header's null
            // value in DT. For k = 100 the row holds DT 105, RHOB 2400 and NPHI 0.13.
            const int k = int(r % 997);
            const int len = std::snprintf(line, sizeof line,
                                          "%9.3f %9.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n", d,
                                          (k == 13 ? -999.25 : 100.0 + k * 0.05), 2300.0 + k, 0.1 + k * 0.0003,
                                          20.0 + k * 0.01, 21.0 + k * 0.01, 19.0 + k * 0.02, 18.0 + k * 0.03);
            chunk.append(line, std::size_t(len));
            dataBytes += std::uint64_t(len);
            // bytes grows only when a chunk is flushed, so the size test in the loop acts in steps
            // of about 4 MiB.
            if (chunk.size() > (4u << 20)) {
                std::fwrite(chunk.data(), 1, chunk.size(), f);
                bytes += chunk.size();
                chunk.clear();
            }
        }
        std::fwrite(chunk.data(), 1, chunk.size(), f);
        // The header length enters the total only here; dataBytes leaves it out.
        bytes += chunk.size() + std::uint64_t(n);
        std::fclose(f);
    }
};

inline BigFile& File() {
    static BigFile f;
    return f;
}

// A fresh SQLite database in the folder behind its own DSN.
inline void OpenSqlite(QTemporaryDir& dir, const char* dsn, CDynaDatabase& db) {
    const QString ini = dir.filePath("odbc.ini");
    {
        // The inner block closes the file, so its text is on disk before the driver looks for the
        // DSN.
        QFile out(ini);
        out.open(QIODevice::WriteOnly);
        QTextStream(&out) << "[" << dsn << "]\nDriver=SQLite3\nDatabase=" << dir.filePath("bench.db")
                          << "\nSyncPragma=OFF\n";
    }
    setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
    db.Open(QString::fromLatin1(dsn), QString(), QString());
}

// The curve, scale and well tables, and the metric well W1 the file goes into.
inline void CreateCurveTables(CDynaDatabase& db) {
    CDigitalCurveSet curves(&db);
    kv::createTable(db, curves.DescribeTable());
    CDigitalCurveScaleSet scales(&db);
    kv::createTable(db, scales.DescribeTable());
    CWellSet wells(&db);
    kv::createTable(db, wells.DescribeTable());
    db.execute(QStringLiteral("INSERT INTO KV_WELL (UWI, STORAGE_UNITS) VALUES ('W1', 'Metric')"));
}

} // namespace kvbench
