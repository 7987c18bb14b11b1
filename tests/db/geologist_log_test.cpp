/*
 * Checks the lookup of a well's geologist source text in the lithology log table. The function
 * answers whether it found a row and must leave the caller's text alone when it did not, including
 * when the connection or the table is missing.
 */
#include "common/well_text.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

TEST(GeologistLog, SourceOfTheWellsGeologistRow) {
    kvtest::TestDatabase tdb;
    tdb->execute("CREATE TABLE KV_LITH_LOG (UWI VARCHAR(40), ID VARCHAR(40), SOURCE VARCHAR(255))");
    // W1 has a GEOLOGIST and a CORE row, so a lookup by well alone could return "lab" instead.
    tdb->execute("INSERT INTO KV_LITH_LOG (UWI, ID, SOURCE) VALUES "
                 "('W1', 'GEOLOGIST', 'J. Smith'), ('W1', 'CORE', 'lab'), "
                 "('W2', 'CORE', 'lab'), ('O''Brien', 'GEOLOGIST', 'quoted well')");
    struct Case { const char* uwi; bool found; const char* text; };
    const Case cases[] = {
        {"W1", true, "J. Smith"},
        {"W2", false, "before"},      // no geologist row: the text stays
        {"W9", false, "before"},
        {"O'Brien", true, "quoted well"}, // a quote in the identifier is a value, not SQL
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that text left from an earlier hit cannot pass for an
        // untouched one.
        QString text = "before";
        EXPECT_EQ(GetGeologistLogValue(&tdb.db(), c.uwi, text), c.found) << c.uwi;
        EXPECT_EQ(text, c.text) << c.uwi;
    }
    QString text = "before";
    EXPECT_FALSE(GetGeologistLogValue(nullptr, "W1", text));
    tdb->execute("DROP TABLE KV_LITH_LOG");
    EXPECT_FALSE(GetGeologistLogValue(&tdb.db(), "W1", text)); // no table: silent
    EXPECT_EQ(text, "before");
}

} // namespace
