/*
 * Adds one term after another to sql_, quoting typed text and rewriting typed numbers from their
 * parsed value, so that a caller reads the finished condition from Sql() once Refused() is false.
 */
#include "forms/query_filter.h"

#include "common/message_box.h"
#include "common/number_text.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

CQueryFilter& CQueryFilter::Raw(const QString& sql) {
    sql_ += sql;
    return *this;
}

CQueryFilter& CQueryFilter::Text(const QString& prefix, const QString& value,
                                 const QString& suffix) {
    sql_ += prefix + kv::sqlQuote(value) + suffix;
    return *this;
}

CQueryFilter& CQueryFilter::Start(const QString& prefix, const QString& value) {
    // The test for ">= " must come before "= ", since a prefix ending in the first also ends in
    // the second. "WELL_NAME >= " with "Team%" becomes WELL_NAME LIKE 'Team%'.
    if (value.contains(u'%') || value.contains(u'_'))
        for (const QString op : {QStringLiteral(">= "), QStringLiteral("= ")})
            if (prefix.endsWith(op))
                return Text(prefix.chopped(op.size()) + QStringLiteral("LIKE "), value);
    return Text(prefix, value);
}

bool CQueryFilter::Number(const QString& prefix, const QString& text, const QString& fieldName,
                          const QString& suffix) {
    if (text.trimmed().isEmpty()) {
        sql_ += prefix + QStringLiteral("NULL") + suffix;
        return true;
    }
    const std::optional<double> v = kv::parseNumber(text);
    if (!v) {
        // One message per filter: a second bad number is refused silently. The refused term is
        // left out of sql_, so the text is then incomplete.
        if (!refused_)
            ShowNotANumber(fieldName);
        refused_ = true;
        return false;
    }
    sql_ += prefix + kv::sqlNumber(*v) + suffix;
    return true;
}

bool CQueryFilter::Number(const QString& prefix, const CNumberText& value,
                          const QString& fieldName, const QString& suffix) {
    return Number(prefix, value.GetText(), fieldName, suffix);
}

void ShowNotANumber(const QString& fieldName) {
    TaskModalMessageBox(nullptr, fieldName + QStringLiteral(" must be a number."), QString(),
                        kv::mb::Ok | kv::mb::IconError);
}
