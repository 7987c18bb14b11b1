#pragma once
// Small texts of well data: survey bearings, well identifiers, the depth
// lists of lithology sub-intervals, and the program's version.
#include "common/number_text.h"

class CDynaDatabase;
class CXYBinary;

#include <QString>
#include <QStringList>

// The program's version text; empty when none is set.
QString GetOwnFileVersion();

// An azimuth in degrees as a quadrant bearing: "N"/"S", "E"/"W" and an angle of
// 0 to 90 (its text without trailing zeros). False outside 0..360.
bool AzimuthToQuadrant(double azimuth, QString& northSouth, QString& eastWest, CNumberText& angle);

// "100141607420W500" -> "100/14-16-074-20W5/0"; other identifiers in capitals.
QString FormatUwiDisplay(const QString& uwi);

// Shifts the depths of a sub-interval's lists and keeps the items that fall
// within top..base. The depths list holds single depths or "top,base" pairs;
// the values list may end in a marker ("|" and one character), which the new
// list keeps at its end. Numbers are written with two decimals.
void ShiftDepthLists(double top, double base, double shift, QString& values, QString& depths);

// Resamples a curve at every `step` from its first depth to its last: the
// first sample as it is, then each depth interpolated linearly between its
// neighbours, or the null value when a neighbour holds it. Stops where a
// neighbour is missing. A step that is not above 0 gives the first sample only.
void ResampleCurve(const CXYBinary& source, double step, CXYBinary& out, double nullValue);

// The SOURCE of the well's "GEOLOGIST" row in KV_LITH_LOG; false, with `text`
// as it was, when there is no such row or it cannot be read.
bool GetGeologistLogValue(CDynaDatabase* db, const QString& uwi, QString& text);

// Lines chosen in a picker appended to a description: each line followed by
// "\r\n", after the old text and a blank (the lines alone when it was empty).
QString AppendLines(const QString& description, const QStringList& lines);
