#pragma once
// Builds the WHERE text of a record form's query and of the pick lists from
// typed values: text through the one quoting helper, numbers written from the
// parsed value. A typed number that does not read as one is refused with a
// message naming the field, and the filter is marked refused so that the
// caller keeps the filter that was in force.
#include <QString>

class CNumberText;

class CQueryFilter {
public:
    // Appends raw SQL: fixed text of the program, never a typed value.
    CQueryFilter& Raw(const QString& sql);
    // column = 'value' / column >= 'value' and the like.
    CQueryFilter& Text(const QString& prefix, const QString& value, const QString& suffix = {});
    // A typed value of a text column, `prefix` ending in ">= " or "= "
    // ("WELL_NAME >= "): the rows from that text on (or of that text), or,
    // where the user typed a wildcard (% or _), the rows whose text matches
    // it as a LIKE pattern.
    CQueryFilter& Start(const QString& prefix, const QString& value);
    // column = number; false (and the filter refused) when the text is not a
    // number. An empty text is written as NULL.
    bool Number(const QString& prefix, const QString& text, const QString& fieldName,
                const QString& suffix = {});
    bool Number(const QString& prefix, const CNumberText& value, const QString& fieldName,
                const QString& suffix = {});

    bool Refused() const { return refused_; }
    const QString& Sql() const { return sql_; }
    bool IsEmpty() const { return sql_.isEmpty(); }

private:
    QString sql_;
    bool refused_ = false;
};

// "<field> must be a number." with the error icon.
void ShowNotANumber(const QString& fieldName);
