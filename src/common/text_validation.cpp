/*
 * Checks typed text, parses numbers against a range and reshapes strings, keeping nothing between
 * calls. The name checks put up their own message box on failure, unless told to be quiet where
 * they offer that, so a caller need only stop on false. The number parsers show no message and
 * leave the output untouched when they return false. The remaining helpers mostly write through
 * their reference arguments.
 */
#include "common/text_validation.h"

#include "common/message_box.h"
#include "common/number_text.h"
#include "platform/interaction.h"

#include <climits>
#include <cmath>

namespace {

void showError(const QString& text) { AppMessageBox(text, kv::mb::Ok | kv::mb::IconError); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

// Empty text passes. Accented letters are refused, because the test is on ASCII ranges and not on
// QChar's letter classes.
bool ValidateNameChars(const QString& text, const QString& fieldName, bool quiet) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == ' ' || u == '_' || u == '-' || u == '(' || u == ')';
        if (!ok) {
            if (!quiet)
                showError(fieldName + QStringLiteral(" may only contain the following characters:\n\n"
                                                     "   A to Z\n   0 to 9\n   space\n   _ - ( )"));
            return false;
        }
    }
    return true;
}

bool ValidateNoQuotes(const QString& text, const QString& fieldName, bool quiet) {
    if (text.contains(u'\'') || text.contains(u'"')) {
        if (!quiet)
            showError(fieldName + QStringLiteral(" may not contain single or double quotations."));
        return false;
    }
    return true;
}

bool ValidateFileNameChars(const QString& text, const QString& fieldName, bool strict) {
    static const QString kAlways = QStringLiteral("\\*:/?\"<>|");
    static const QString kStrict = QStringLiteral("',[]");
    bool bad = false;
    for (QChar c : text)
        if (kAlways.contains(c) || (strict && kStrict.contains(c)))
            bad = true;
    if (!bad)
        return true;
    // The strict characters are listed only when they were checked.
    showError(fieldName + QStringLiteral(" cannot contain the following characters:\n\n") + kAlways +
              (strict ? kStrict : QString()));
    return false;
}

bool AcceptAnyText(const QString&, const QString&) { return true; }

// Empty text gives true, so a caller that needs a number must test for that itself.
bool IsAllDigits(const QString& text) {
    for (QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

bool IsBlank(const QString& text) {
    for (QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

bool ParseIntInRange(const QString& text, int& value, int min, int max) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // A sign needs a digit right after it: "-" and "- 5" both fail.
    if (i >= text.size() || !isAsciiDigit(text[i]))
        return false;
    long long v = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        // Tested at each digit, so v stays far from overflowing a long long. One more than INT_MAX
        // is let through because -2147483648 fits an int; the test after negation refuses the same
        // number without its minus.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false; // does not fit an int
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return false;
    // Equal or reversed limits, such as 0 and 0, switch the range check off.
    if (min < max && (v < min || v > max))
        return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseDoubleInRange(const QString& text, double& value, int /*decimals*/, double min, double max) {
    double v = 0;
    if (!ParseDoubleText(text, v) || !std::isfinite(v))
        return false;
    if (min < max && (v < min || v > max))
        return false;
    value = v;
    return true;
}

void FormatFixedWidth(QString& text, int width, int mode) {
    if (width < 0 || (mode != 1 && mode != 2))
        return;
    QString result(width, u' ');
    if (mode == 1) {
        for (int i = 0; i < width && i < text.size(); ++i)
            result[i] = text[i];
    } else {
        QString t = text;
        if (!t.contains(u'.'))
            t += QStringLiteral(".00");
        // "12.5" has its point at 2, past 4 - 3 = 1, so it gets one zero and becomes "12.50".
        if (t.lastIndexOf(u'.') > t.size() - 3)
            t += u'0';
        // Copies from the last character backwards: "12.50" in width 6 gets one leading blank, in
        // width 4 it becomes "2.50".
        for (qsizetype from = t.size() - 1, to = width - 1; from >= 0 && to >= 0; --from, --to)
            result[to] = t[from];
    }
    text = result;
}

void ReplaceAllText(QString& text, const QString& search, const QString& replacement) {
    if (text.isEmpty() || search.isEmpty() || replacement.isEmpty())
        return;
    // One pass, so a replacement holding the search text cannot loop.
    text.replace(search, replacement);
}

bool SplitAtDelimiter(const QString& text, QString& left, const QString& delimiter, QString& right,
                      bool wholeToLeft) {
    const qsizetype at = text.indexOf(delimiter);
    if (at < 0) {
        (wholeToLeft ? left : right) = text;
    } else {
        // left is assigned before right is cut from text, so left must not be the same string as
        // text.
        left = text.left(at);
        right = text.mid(at + delimiter.size());
    }
    left = left.trimmed();
    right = right.trimmed();
    return true;
}

QString GetNameForClassIndex(double value, const QStringList& names) {
    // The negated comparison also refuses NaN, which must not reach the cast to int. A value of
    // 2.7 passes and picks entry 2.
    if (names.isEmpty() || !(value >= 0) || value >= 11)
        return QString();
    const int k = static_cast<int>(std::floor(value));
    return k < names.size() ? names[k] : QString();
}

void FindScaleInterval(const QString& name, double& lower, double& upper, const QStringList& names) {
    const QString n = name.trimmed();
    for (int i = 0; i < names.size(); ++i) {
        // The loop runs on after a match, so the last duplicate wins. Entry 3 gives 2 and 3, entry
        // 0 gives 0 and 0.
        if (names[i] == n) {
            lower = qMax(i - 1, 0);
            upper = qMax(i, 0);
        }
    }
}

void LookupChoiceText(const QString& prefix, const QMap<QString, QString>& codes,
                      const QString& qualifier, const QString& code, QString& text,
                      QString& prefixedText) {
    QString key = code;
    if (!qualifier.isEmpty())
        key += u' ' + qualifier;
    // Code "SS" with qualifier "Fine" is looked up as "ss fine". Without a match, text keeps what
    // the caller put in, and takes this key only if it was empty.
    key = key.toLower();
    const auto found = codes.constFind(key);
    if (found != codes.constEnd())
        text = found.value();
    else if (text.isEmpty())
        text = key;
    prefixedText.clear();
    if (!prefix.isEmpty()) {
        // The prefix is joined as given, not lower-cased, so its case must match that in the list.
        // A match gives the prefix and the translated text; otherwise the joined key itself is the
        // result.
        const QString prefixedKey = prefix + u' ' + key;
        const auto p = codes.constFind(prefixedKey);
        prefixedText = p != codes.constEnd() ? prefix + u' ' + p.value() : prefixedKey;
    }
}
