/*
 * Turns text into doubles and back with the standard conversion functions, which ignore the
 * locale. parseWholeNumber refuses text that goes on after the number, while parseLeadingNumber
 * stops there and reports how far it got; both write their results only on success.
 */
#include "common/number_parse.h"

#include <charconv>
#include <cmath>

namespace kv {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
} // namespace

bool parseWholeNumber(std::string_view text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t'))
        --last;
    if (first < last && *first == '+')
        ++first;
    if (first == last || *first == '-' && (last - first == 1))
        return false;
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which isfinite turns away; the pointer test rejects
    // leftovers such as the "m" of "12m".
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseLeadingNumber(std::string_view text, double& value, std::size_t* used) {
    const char* begin = text.data();
    const char* first = begin;
    const char* last = begin + text.size();
    while (first < last && isSpace(*first))
        ++first;
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
        // from_chars takes a minus of its own, so without this check "--5" would read as 5.
        if (first < last && (*first == '+' || *first == '-'))
            return false;
    }
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument || r.ptr == first)
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        // "%lf" gives HUGE_VAL or 0 for what does not fit; so do we.
        v = HUGE_VAL;
        bool tiny = false;
        for (const char* p = first; p < r.ptr; ++p)
            if (*p == 'e' || *p == 'E') {
                tiny = p + 1 < r.ptr && p[1] == '-';
                break;
            }
        if (tiny)
            v = 0.0;
    }
    value = negative ? -v : v;
    // Skipped blanks and the sign count too: "  -12.5 m" gives 7.
    if (used)
        *used = std::size_t(r.ptr - begin);
    return true;
}

QString shortestNumberText(double value) {
    char buf[64];
    // The shortest form of a double takes at most 24 characters, so buf cannot be too small and
    // r.ec needs no check.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, r.ptr - buf);
}

} // namespace kv
