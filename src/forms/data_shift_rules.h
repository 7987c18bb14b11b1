#pragma once
// The well-wide depth shift: the rules that move one data kind of one well
// from an old depth range to a new top depth, straight in the database.
//
// Every rule takes the old top T, the old base B and the new top N (depths
// kept to hundredths). A base above the top means "to the end of the data":
// the rules then work up to 99999.99. Each rule runs in one transaction of its
// own and leaves nothing behind when a step fails (the driver's message is
// shown and the rule returns false); a rule called while the caller holds a
// transaction runs inside it and hands errors up instead.
//
// Values reach the statements only as formatted numbers and quoted texts; the
// table and column names come from the rules themselves.
#include "forms/dips_dlg.h"

#include <QString>

class CDynaDatabase;

// Counts the rows that the rules change and commit while it lives (one run
// of the dialog); counters do not nest.
class ShiftRowCounter {
public:
    ShiftRowCounter();
    ~ShiftRowCounter();
    ShiftRowCounter(const ShiftRowCounter&) = delete;
    ShiftRowCounter& operator=(const ShiftRowCounter&) = delete;
    long long rows() const { return rows_; }
    void add(long long rows) { rows_ += rows; }

private:
    long long rows_ = 0;
};

// The end of the depth range, where a rule needs one.
inline constexpr double kShiftDepthEnd = 99999.99;

// NB = B - T + N, at most 99999.99.
double ComputeNewBase(double T, double B, double N);

// The part of the target range that moved rows will occupy. Mode "interval"
// for rows selected by top >= T and top < B, "depth" for rows selected by
// T <= depth <= B. X1 > X2 means nothing is to be cleared.
void ComputeClearRange(const QString& mode, double T, double B, double N, double NB, double& X1,
                       double& X2);

// ---- rules of the data kinds ------------------------------------------------
bool ShiftAbandonmentPlugs(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftAnnotations(CDynaDatabase* db, const QString& U, const QString& G, double T, double B,
                      double N);
bool ShiftBioturbations(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftBitRecords(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftCasingStrings(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftCoreBoxes(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftCorePhotos(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftCorePlugs(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftCoreTests(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftCores(CDynaDatabase* db, const QString& U, double T, double B, double N);
// G "%" for every curve, else one curve ID.
bool ShiftCurves(CDynaDatabase* db, const QString& dialect, const QString& U, const QString& G,
                 double T, double B, double N);
bool ShiftCurveScales(CDynaDatabase* db, const QString& U, const QString& G, double T, double B,
                      double N);
bool ShiftRidoVoreru(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftDetailedLithologies(CDynaDatabase* db, const QString& U, const QString& G, double T,
                              double B, double N);
bool ShiftDetLithologyScales(CDynaDatabase* db, const QString& U, const QString& G, double T,
                             double B, double N);
bool ShiftDetAccessories(CDynaDatabase* db, const QString& U, const QString& G, double T, double B,
                         double N);
// The symbols of one category; false at once for an empty table or category.
// The table must be one of the program's symbol tables (KV_NBR_SYMBOL).
bool ShiftSymbolCategory(CDynaDatabase* db, const QString& table, const QString& category,
                         bool bedRestricted, const QString& U, double T, double B, double N);
bool ShiftDipMeters(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftDirectionalSurveys(CDynaDatabase* db, const QString& U, const QString& G, double T,
                             double B, double N);
bool ShiftMasterSurveyGroups(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftEnergyChanges(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftFormations(CDynaDatabase* db, const QString& U, double T, double B, double N);
// Free-standing fills (fill ID ending in three blanks and "[]") when not
// bed-restricted, the fills of lithology beds when bed-restricted. With
// `leaveSlides` the slide / rotate rows stay for their own rule.
bool ShiftGenericFills(CDynaDatabase* db, bool bedRestricted, const QString& U, double T, double B,
                       double N, bool leaveSlides = false);
bool ShiftGraphics(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftLinks(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftMdtRuns(CDynaDatabase* db, const QString& U, double T, double B, double N);
// The drilling records kept by depth: mud intervals, morning reports (depth and
// TVD), work schedule intervals, the dates of the drilling schedule, the well's driller's and logger's total depths,
// and the formation dips of the settings (B above T: to the end of the data).
bool ShiftMudIntervals(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftMorningReports(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftWorkSchedule(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftDrillingSchedule(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftTotalDepths(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftFormationDipsOf(const QString& U, double T, double B, double N, const WellDepthConversion& depths);
bool ShiftOilStaining(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftBedOilStains(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftPercents(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftRangeData(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftRockAccessories(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftSedStructures(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftSidewallCores(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftSlideRotate(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftCorePermeability(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftGeoPermeability(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftFormationTests(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftTraceFossils(CDynaDatabase* db, const QString& U, double T, double B, double N);
bool ShiftInterbeds(CDynaDatabase* db, const QString& U, double T, double B, double N);

// ---- lithology intervals ------------------------------------------------------
// Whether the well describes its beds on the "Facies" log (CONFIDENTIAL_FORM
// "facies", any case). False when the well cannot be read (shown).
bool IsFaciesWell(CDynaDatabase* db, const QString& U);

// Moves the intervals of one lithology log ("GEOLOGIST" or "Facies") whose top
// lies in [T, B) to start at N, with their detail rows and position lists;
// NB below N takes the old length. On the well's description log the bed data
// moves too (without the bed-restricted bioturbations when `bioturbationsMoved`:
// the bioturbation rule of the same run has moved them already).
// True when it ran or found nothing to move.
bool StretchLithIntervals(CDynaDatabase* db, const QString& dialect, const QString& U,
                          const QString& logId, double T, double B, double N, double NB,
                          bool bioturbationsMoved = false);
// Maps the sub-depths and positions of the detail rows of the intervals whose
// top now lies in [TT, TB) from [FT, FB] onto [TT, TB]. Runs in the caller's
// transaction; throws kv::DbError.
void StretchLithSubTables(CDynaDatabase* db, const QString& U, const QString& logId, double FT,
                          double FB, double TT, double TB);
