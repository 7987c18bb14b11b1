#pragma once
// A parent well seeded from the registry: in every well table a row above
// (900) and one below (1000) the sidetrack depth of 950, a straddling
// interval, a test and a core analysis below the depth with children above,
// curves with samples at 950 and 950.5, symbol files and an open log with
// every layout kind and links. Texts carry quotes to be copied verbatim.
#include "schema/access_sets.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "schema/well_table_rules.h"
#include "sidetrack/sidetrack_copy.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include "common/xy_binary.h"
#include "platform/sql_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvtest {

inline const QString kParent = QStringLiteral("W'1");
inline const QString kParentName = QStringLiteral("Parent 'A'");
inline const QString kOpenLog = QStringLiteral("Open 'Log'");

class SidetrackFixture : public ::testing::Test {
protected:
    TestDatabase tdb;
    QTemporaryDir home;

    void SetUp() override {
        CreateProgramTables(tdb, false);
        for (const WellTableRule& r : WellTableRules())
            for (const char* d : r.depthColumns)
                depthColumns_ << QString::fromLatin1(d).toUpper();
        for (const UwiColumn& t : UwiKeyedTables()) {
            fillRow(t, 'A', 900);
            try {
                fillRow(t, 'B', 1000, QStringLiteral("Other Log"));
            } catch (const kv::DbError&) {
                // A table keyed by the well alone holds one row.
                const WellTableRule* r = FindWellTableRule(t.table);
                ASSERT_TRUE(r && r->copy == WellCopy::Whole) << t.table.toStdString();
            }
        }
        for (const char* t : {"KV_PROJECT", "KV_PERCENT_FILL", "KV_LOG_CONFIGURATION", "KV_LOG_TRACK",
                              "KV_LAYER_DISPLAY"}) {
            fillRow({QString::fromLatin1(t), QString()}, 'A', 900);
            fillRow({QString::fromLatin1(t), QString()}, 'B', 900, QStringLiteral("Other Log"));
        }
        tdb->execute("UPDATE KV_WELL SET WELL_NAME = ? WHERE UWI = ?", {kParentName, kParent});
        tdb->execute("UPDATE KV_PROJECT SET PRIMARY_UWI = ?", {kParent});
        // Straddles the depth: copied whole.
        tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, BASE_DEPTH, NAME) VALUES (?, 940, 960, 'straddle')",
                     {kParent});
        // Above the depth, but its core analysis ('B''q') lies below.
        tdb->execute("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, CORE_ANALYSIS_ID, TOP_DEPTH) "
                     "VALUES (?, 'A''q', 'B''q', 900)",
                     {kParent});
        // A rich-text annotation of a group of its own keeps its group.
        tdb->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y) VALUES (?, 'Own', 7, 900)", {kParent});
        tdb->execute("UPDATE KV_RTF_ANNOTATION SET GROUP_ID = ? WHERE GROUP_ID = 'A''q'", {kParent});
        // Another well's rows stay out.
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('OTHER', 'Other')");
        tdb->execute("INSERT INTO KV_MUD_TYPE (UWI, TOP_DEPTH, NAME) VALUES ('OTHER', 100, 'x')");

        for (const char* f : {"symbol", "SymbolM"})
            ASSERT_TRUE(QDir().mkpath(home.filePath(QString::fromLatin1(f) + "/" + kParent)));
        writeFile(home.filePath("symbol/" + kParent + "/rock.wmf"), "rock");
        writeFile(home.filePath("SymbolM/" + kParent + "/SHOW.WMF"), "show");
        writeFile(home.filePath("symbol/" + kParent + "/notes.txt"), "not a symbol");
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Samples at 900, 950, 950.5 and 1000.
    static QByteArray curveSamples() {
        CXYBinary xy;
        for (double d : {900.0, 950.0, 950.5, 1000.0})
            xy.Append(d, d / 10);
        return xy.GetBytes();
    }

    bool isDepthColumn(const QString& c) const { return depthColumns_.contains(c.toUpper()); }

    // A row of `t` for the parent: texts "A'q" / "B'q", numbers 1, depths `depth`.
    void fillRow(const UwiColumn& t, char marker, double depth, const QString& log = kOpenLog) {
        for (const CTableClassEntry& e : AllTableClasses()) {
            const kv::TableDesc desc = e.create(nullptr)->DescribeTable();
            if (desc.name.compare(t.table, Qt::CaseInsensitive) != 0)
                continue;
            QStringList cols, marks;
            QVariantList values;
            for (const kv::ColumnDesc& c : desc.columns) {
                QVariant v;
                const QString name = c.name.toUpper();
                if (name.endsWith("UWI"))
                    v = kParent;
                else if (name == "PRJ_ID" || name == "LOG_ID" || (t.column.isEmpty() && name == "ID" &&
                                                                  desc.name == "KV_PROJECT"))
                    v = log;
                else if (isDepthColumn(name) && c.kind == kv::ColumnKind::Number)
                    v = depth;
                else if (c.kind == kv::ColumnKind::Number)
                    v = 1.0;
                else if (c.kind == kv::ColumnKind::Text)
                    v = QString(QChar(marker)) + "'q";
                else if (name == "DIGITS" && desc.name == "KV_DIGITAL_CURVE")
                    v = curveSamples();
                else
                    continue;
                cols << kv::sqlName(c.name, tdb->engine());
                marks << "?";
                values << v;
            }
            tdb->execute("INSERT INTO " + kv::sqlName(desc.name, tdb->engine()) + " (" + cols.join(", ") +
                             ") VALUES (" + marks.join(", ") + ")",
                         values);
            return;
        }
        FAIL() << "no class for " << t.table.toStdString();
    }

    // The text columns of a table (no long binaries), for comparing rows.
    QStringList textColumns(const QString& table) {
        for (const CTableClassEntry& e : AllTableClasses()) {
            const kv::TableDesc desc = e.create(nullptr)->DescribeTable();
            if (desc.name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            QStringList out;
            for (const kv::ColumnDesc& c : desc.columns)
                if (c.kind != kv::ColumnKind::LongBinary)
                    out << kv::sqlName(c.name, tdb->engine());
            return out;
        }
        return {};
    }

    // Every row of every registered table, as text, sorted: the whole database.
    QStringList dump() {
        QStringList out;
        const QStringList present = tdb->tableNames();
        QStringList done;
        for (const CTableClassEntry& e : AllTableClasses()) {
            const QString table = e.create(nullptr)->DescribeTable().name;
            if (done.contains(table, Qt::CaseInsensitive) || !present.contains(table, Qt::CaseInsensitive))
                continue;
            done << table;
            const QStringList cols = textColumns(table);
            for (const QStringList& row :
                 tdb->selectTexts("SELECT " + cols.join(", ") + " FROM " + kv::sqlName(table, tdb->engine())))
                out << table + ": " + row.join("|");
        }
        out.sort();
        return out;
    }

    kv::sidetrack::SidetrackRequest request() {
        kv::sidetrack::SidetrackRequest r;
        r.parentUwi = kParent;
        r.newUwi = QStringLiteral("W'1-ST");
        r.newName = QStringLiteral("Side 'track'");
        r.depthText = QStringLiteral("950");
        r.openLogId = kOpenLog;
        r.userId = ownerName();
        return r;
    }

    QString ownerName() { return kv::SchemaOwnerName(&tdb.db()); }

private:
    QStringList depthColumns_;
};

} // namespace kvtest
