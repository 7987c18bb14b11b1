#pragma once
// What a sidetrack takes of each table that holds a well's rows. One rule per
// UWI-keyed table of the registry (UwiKeyedTables): a table added to the
// registry without a rule here is caught by a test, so no well table is
// forgotten by a copy. A UWI change moves every one of them whatever its rule
// (MoveUwiRows).
//
//   const WellTableRule* r = FindWellTableRule("KV_MUD_TYPE");   // Depth, {"TOP_DEPTH"}
#include <QString>

#include <vector>

enum class WellCopy : unsigned char {
    Whole,    // every row of the well
    Depth,    // the rows whose depth columns all lie at or above the sidetrack depth
    LogStage, // copied with the open log, after the well (see `note`)
    LeftOut,  // not copied (see `note` for why)
};

struct WellTableRule {
    const char* table = nullptr;
    WellCopy copy = WellCopy::Whole;
    // Depth: columns that must each be at or above the depth (a row that
    // straddles the depth by its base is copied whole). LogStage: the depth
    // column of a log-stage table that has one.
    std::vector<const char*> depthColumns;
    const char* note = nullptr; // LogStage and LeftOut: what happens instead, or why
};

// Every rule, in no particular order (copies follow the registry's order,
// parents before children).
const std::vector<WellTableRule>& WellTableRules();
// The rule of a table (name compared without regard to case); null when none.
const WellTableRule* FindWellTableRule(const QString& table);
