/*
 * Turns one received line into a service request, and a reply text into one line to send. Parsing
 * checks size and encoding first, then splits off the verb, and a table decides how the rest is
 * read. Line breaks delimit messages, so control characters are refused on input and blanked on
 * output.
 */
#include "platform/service_protocol.h"

#include <QStringDecoder>

namespace kv {

namespace {
bool fail(QString* error, const char* text) {
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

bool hasControl(const QString& s, bool allowTab) {
    for (QChar c : s)
        if (c.unicode() < 0x20 && !(allowTab && c == QLatin1Char('\t')))
            return true;
    return false;
}
} // namespace

bool parseServiceRequest(const QByteArray& raw, ServiceRequest& out, QString* error) {
    if (raw.size() > kMaxServiceLine)
        return fail(error, "line too long");
    // The size check above still counts this trailing CR; only one is removed.
    QByteArray line = raw;
    if (line.endsWith('\r'))
        line.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Naming QString makes the lazy decoder run here, so hasError below sees its result.
    const QString text = utf8(line);
    if (utf8.hasError())
        return fail(error, "not UTF-8");
    // Only the first blank splits: "CONNECT  a" gives the name " a".
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString verb = blank < 0 ? text : text.left(blank);
    const QString rest = blank < 0 ? QString() : text.mid(blank + 1);
    struct Verb {
        const char* word;
        ServiceVerb verb;
        bool needsName;
        bool hasData;
    };
    static const Verb verbs[] = {
        {"CONNECT", ServiceVerb::Connect, true, false},
        {"WILDCONNECT", ServiceVerb::WildConnect, false, false},
        {"REQUEST", ServiceVerb::Request, true, false},
        {"ADVREQ", ServiceVerb::AdviseRequest, true, false},
        {"ADVSTART", ServiceVerb::AdviseStart, true, false},
        {"POKE", ServiceVerb::Poke, true, true},
        {"ADVDATA", ServiceVerb::AdviseData, true, true},
        {"EXECUTE", ServiceVerb::Execute, true, false},
        {"DISCONNECT", ServiceVerb::Disconnect, false, false},
    };
    for (const Verb& v : verbs) {
        if (verb != QLatin1String(v.word))
            continue;
        // An unknown verb leaves out untouched, but a later failure leaves it partly filled, so
        // callers must check the result.
        out = ServiceRequest{};
        out.verb = v.verb;
        if (v.hasData) {
            // The first tab ends the name; later ones stay in the data, so "POKE a\tb\tc" gives
            // "a" and "b\tc".
            const int tab = rest.indexOf(QLatin1Char('\t'));
            if (tab < 0)
                return fail(error, "missing data");
            out.name = rest.left(tab);
            out.data = rest.mid(tab + 1);
            if (hasControl(out.data, true))
                return fail(error, "control character");
        } else {
            out.name = rest;
        }
        if (hasControl(out.name, false))
            return fail(error, "control character");
        if (v.needsName && out.name.isEmpty())
            return fail(error, "missing name");
        if (v.verb == ServiceVerb::Disconnect && !out.name.isEmpty())
            return fail(error, "unexpected argument");
        return true;
    }
    return fail(error, "unknown request");
}

QByteArray serviceLine(const QString& text) {
    QString t = text;
    // Keeps the final newline the only one: "a\nb" goes out as "a b\n".
    for (QChar& c : t)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return t.toUtf8() + '\n';
}

} // namespace kv
