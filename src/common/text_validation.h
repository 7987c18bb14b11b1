#pragma once
// Checks of typed names, numbers read against a range, fixed-width text, and
// description texts split and translated through code lists.
#include <QMap>
#include <QString>
#include <QStringList>

// Letters A-Z, digits, blank, "_", "-", "(" and ")"; otherwise false after a
// message naming the field (none when quiet).
bool ValidateNameChars(const QString& text, const QString& fieldName, bool quiet);
// No apostrophe or double quotation mark.
bool ValidateNoQuotes(const QString& text, const QString& fieldName, bool quiet);
// None of \ * : / ? " < > | and, when strict, none of ' , [ ].
bool ValidateFileNameChars(const QString& text, const QString& fieldName, bool strict);
bool AcceptAnyText(const QString& text, const QString& fieldName);
bool IsAllDigits(const QString& text);
bool IsBlank(const QString& text);

// An integer (like "%d": leading blanks, sign, digits; reading stops at the
// first other character) within min..max when min < max.
bool ParseIntInRange(const QString& text, int& value, int min, int max);
// The same for a double read like "%lf"; infinities and NaN are refused.
bool ParseDoubleInRange(const QString& text, double& value, int decimals, double min, double max);

// Mode 1: left-justified, cut to the width. Mode 2: a number with two decimals,
// right-justified; a longer text loses characters at the left. Other modes
// leave the text.
void FormatFixedWidth(QString& text, int width, int mode);
// Replaces every occurrence of `search` by `replacement`; nothing when any is empty.
void ReplaceAllText(QString& text, const QString& search, const QString& replacement);
// Splits at the first delimiter and trims both parts. Without a delimiter the
// whole text goes left (wholeToLeft) or right, and the other part is kept.
bool SplitAtDelimiter(const QString& text, QString& left, const QString& delimiter, QString& right,
                      bool wholeToLeft);
// The entry k of the names for a value in [k, k + 1), k = 0..10; empty otherwise.
QString GetNameForClassIndex(double value, const QStringList& names);
// The interval (i - 1, i) of the last entry equal to the trimmed name, limited
// below by 0; the outputs are kept when there is none.
void FindScaleInterval(const QString& name, double& lower, double& upper, const QStringList& names);
// Translates a code (with its qualifier) through a code list keyed by lower-case codes.
void LookupChoiceText(const QString& prefix, const QMap<QString, QString>& codes,
                      const QString& qualifier, const QString& code, QString& text,
                      QString& prefixedText);
