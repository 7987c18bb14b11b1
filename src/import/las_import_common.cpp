#include "import/las_import_common.h"

#include "common/number_parse.h"
#include "common/number_text.h"
#include "import/las3.h"
#include "import/las_unwrap.h"
#include "platform/cp1252.h"
#include "platform/interaction.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kv::las {

namespace {
constexpr double kFeet = 0.3048; // metres in a foot
} // namespace

Ask DefaultAsk() {
    return [](const QString& text, const QString& caption, unsigned style) {
        return kv::ui().messageBox(text, caption, style);
    };
}

char DepthUnitKind(const QString& unit) {
    const QString u = unit.trimmed().toLower();
    if (u == u"m" || u == u"meter" || u == u"meters" || u == u"metre" || u == u"metres")
        return 'm';
    if (u == u"f" || u == u"ft" || u == u"feet" || u == u"foot")
        return 'f';
    return 0;
}

char WellDepthKind(const QString& storageUnits) {
    const QString u = storageUnits.trimmed().toLower();
    return u.isEmpty() || u.startsWith(u'm') ? 'm' : 'f';
}

double DepthFactor(char from, char to) {
    if (from == to || !from || !to)
        return 1.0;
    return from == 'f' ? kFeet : 1.0 / kFeet;
}

QString DepthUnitName(char kind) {
    return kind == 'f' ? QStringLiteral("ft") : QStringLiteral("m");
}

namespace {

struct UnitEntry {
    const char* kind;
    double toBase; // a value in this unit times this is a value in the kind's first unit
    const char* names[6];
};

// The curve units logs are written in, by kind.
const UnitEntry kUnits[] = {
    {"gamma ray", 1, {"API", "GAPI"}},
    {"slowness", 1, {"US/M", "USEC/M"}},
    {"slowness", 1 / 0.3048, {"US/FT", "USEC/FT", "US/F"}},
    {"density", 1, {"KG/M3", "K/M3"}},
    {"density", 1000, {"G/CC", "G/CM3", "GM/CC", "G/C3"}},
    {"resistivity", 1, {"OHMM", "OHM.M", "OHM-M", "OHMS"}},
    {"fraction", 1, {"V/V", "DEC", "FRAC", "M3/M3"}},
    {"fraction", 0.01, {"PU", "%"}},
    {"potential", 1, {"MV"}},
    {"length", 1, {"MM"}},
    {"length", 10, {"CM"}},
    {"length", 25.4, {"IN"}},
    {"conductivity", 1, {"MMHO/M", "MS/M"}},
};

const UnitEntry* FindUnit(const QString& unit) {
    const QString u = unit.trimmed().toUpper();
    for (const UnitEntry& e : kUnits)
        for (const char* n : e.names)
            if (n && u == QLatin1String(n))
                return &e;
    return nullptr;
}

bool NoUnit(const QString& unit) {
    const QString u = unit.trimmed();
    return u.isEmpty() || u.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

} // namespace

UnitMatch MatchUnits(const QString& from, const QString& to, double* factor) {
    if (factor)
        *factor = 1;
    if (NoUnit(from) || NoUnit(to) || from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0)
        return UnitMatch::Same;
    const UnitEntry* a = FindUnit(from);
    const UnitEntry* b = FindUnit(to);
    if (!a || !b)
        return UnitMatch::Unknown;
    if (qstrcmp(a->kind, b->kind) != 0)
        return UnitMatch::Different;
    if (factor)
        *factor = a->toBase / b->toBase;
    return a == b ? UnitMatch::Same : UnitMatch::Convert;
}

QString HeaderSummary(const CLas3& reader) {
    const Clas3Header& h = reader.GetHeader();
    auto text = [&](int item) { return h.m_items[item].m_value.trimmed(); };
    auto number = [&](int item) {
        const Clas3WellItem& w = h.m_items[item];
        return w.IsEmpty() ? QStringLiteral("(none)") : kv::shortestNumberText(w.m_number);
    };
    QString uwi = text(Clas3Header::UWI);
    if (uwi.isEmpty())
        uwi = text(Clas3Header::API);
    const QString unit = h.m_items[Clas3Header::STRT].m_unit.trimmed();
    QString s;
    s += QStringLiteral("UWI: ") + (uwi.isEmpty() ? QStringLiteral("(none)") : uwi) + u'\n';
    s += QStringLiteral("Well name: ") + text(Clas3Header::WELL) + u'\n';
    s += QStringLiteral("Company: ") + text(Clas3Header::COMP) + u'\n';
    s += QStringLiteral("Start: ") + number(Clas3Header::STRT) + u' ' + unit + u'\n';
    s += QStringLiteral("Stop: ") + number(Clas3Header::STOP) + u' ' + unit + u'\n';
    s += QStringLiteral("Step: ") + number(Clas3Header::STEP) + u' ' + unit + u'\n';
    s += QStringLiteral("Null: ") + number(Clas3Header::NUL) + u'\n';
    s += QStringLiteral("LAS version %1, %2").arg(h.m_VERS, 0, 'f', 1).arg(h.m_WRAP ? QStringLiteral("wrapped")
                                                                                       : QStringLiteral("one line per depth step"));
    return s;
}

std::size_t DepthColumn(const Clas3ItemSet& defs, const Clas3DataSet& data) {
    auto numeric = [&](std::size_t c) {
        if (c >= data.m_columns.size() || data.m_columns[c].RowCount() == 0)
            return false;
        for (int r = 0; r < data.m_columns[c].RowCount(); ++r)
            if (!data.m_columns[c].IsNumber(r))
                return false;
        return true;
    };
    if (numeric(0))
        return 0;
    for (std::size_t c = 1; c < defs.size(); ++c) {
        const QString m = defs[c].m_mnemonic.trimmed().toUpper();
        if ((m == u"DEPT" || m == u"DEPTH" || m == u"MD") && numeric(c))
            return c;
    }
    return 0;
}

bool CollectCurveSamples(const CLas3& reader, const QString& mnemonic, std::vector<std::pair<double, double>>& samples,
                         QString& why, const std::function<bool(double)>& keep, QStringList* gaps) {
    samples.clear();
    if (gaps)
        gaps->clear();
    const Clas3DataSection* curves = reader.GetCurves();
    if (!curves) {
        why = QStringLiteral("The file holds no curves.");
        return false;
    }
    if (!curves->m_rejected.empty()) {
        const Clas3RejectedBlock& r = curves->m_rejected.front();
        why = QStringLiteral("The data block at line %1 was rejected: ").arg(r.m_titleLine) + r.m_reason;
        return false;
    }
    for (std::size_t k = 0; k < curves->m_definitionSets.size(); ++k) {
        const Clas3ItemSet& defs = curves->m_definitionSets[k];
        const int at = CLas3::FindCurveKey(defs, mnemonic);
        if (at < 0)
            continue; // this block does not hold the curve
        const std::size_t i = std::size_t(at);
        const int defLine = defs.empty() ? 0 : defs.front().m_line;
        if (k >= curves->m_dataSets.size()) {
            why = QStringLiteral("The file has no data for the curve definitions at line %1.").arg(defLine);
            return false;
        }
        const Clas3DataSet& data = curves->m_dataSets[k];
        if (data.m_columns.size() <= i || data.RowCount() == 0) {
            why = QStringLiteral("The data block at line %1 holds no values.").arg(data.m_titleLine);
            return false;
        }
        const std::size_t depthAt = DepthColumn(defs, data);
        const Clas3Column& depths = data.m_columns[depthAt];
        const Clas3Column& values = data.m_columns[i];
        samples.reserve(samples.size() + std::size_t(data.RowCount()));
        for (int r = 0; r < data.RowCount(); ++r) {
            if (gaps && depths.IsNumber(r) && !values.IsNumber(r)) {
                const double depth = depths.Number(r);
                if (!keep || keep(depth)) {
                    samples.emplace_back(depth, reader.GetNullValue());
                    *gaps << QStringLiteral("\"%1\" at line %2").arg(values.ValueText(r)).arg(data.m_rowLines[std::size_t(r)]);
                }
                continue;
            }
            for (const Clas3Column* c : {&depths, &values})
                if (!c->IsNumber(r)) {
                    why = QStringLiteral("The value \"%1\" of %2 at line %3 is not a number.")
                              .arg(c->ValueText(r), c->m_mnemonic)
                              .arg(data.m_rowLines[std::size_t(r)]);
                    return false;
                }
            const double depth = depths.Number(r);
            if (!keep || keep(depth))
                samples.emplace_back(depth, values.Number(r));
        }
    }
    if (samples.empty()) {
        why = QStringLiteral("The file holds no samples of it in the chosen interval.");
        return false;
    }
    // Depth order; of equal depths the first collected stays.
    std::stable_sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (out == 0 || !DoubleEqual(samples[out - 1].first, samples[i].first))
            samples[out++] = samples[i];
    samples.resize(out);
    return true;
}

QString CarriedText(const QString& text) {
    if (kv::fitsCp1252(text))
        return text;
    QString out;
    for (char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        if (kv::fitsCp1252(one)) {
            out += one;
            continue;
        }
        // A letter the code page has bare keeps its base ("ő" gives "o").
        QString kept;
        for (QChar c : one.normalized(QString::NormalizationForm_KD))
            if (c.category() != QChar::Mark_NonSpacing && kv::fitsCp1252(QStringView(&c, 1)))
                kept += c;
        out += kept.isEmpty() ? QStringLiteral("_") : kept;
    }
    return out;
}

QString CarriedCurveId(const QString& mnemonic, int ordinal) {
    const QString id = CarriedText(mnemonic.trimmed());
    for (QChar c : id)
        if (c.isLetterOrNumber())
            return id;
    return QStringLiteral("CURVE_%1").arg(ordinal);
}

DepthChoice AskDepthConversion(const QString& fileUnit, const QString& wellStorageUnits, const Ask& ask) {
    const char fileKind = DepthUnitKind(fileUnit);
    const char wellKind = WellDepthKind(wellStorageUnits);
    if (!fileKind || fileKind == wellKind)
        return DepthChoice::Same;
    const QString from = fileUnit.trimmed(), to = DepthUnitName(wellKind);
    const QString text =
        QStringLiteral("The file's depths are in %1, but the well stores depths in %2 (%3).\n\n"
                       "Convert the depths to %3 (1 ft = 0.3048 m)?\n\n"
                       "Yes: convert them.\n"
                       "No: store them as they are, without conversion.\n"
                       "Cancel: import nothing.")
            .arg(from, wellStorageUnits.trimmed().isEmpty() ? QStringLiteral("Metric") : wellStorageUnits.trimmed(), to);
    switch (ask(text, QStringLiteral("Depth Units"), kv::mb::YesNoCancel | kv::mb::IconQuestion)) {
    case kv::IdYes:
        return DepthChoice::Convert;
    case kv::IdNo:
        return DepthChoice::AsTheyAre;
    default:
        return DepthChoice::Cancel;
    }
}

QString OfferUnwrap(const QString& path, const Ask& ask) {
    const QString name = QFileInfo(path).fileName();
    QString copy = CLasUnwrapDlg::CopyPathOf(path);
    // A folder the user cannot write to (a read-only medium): the copy goes
    // to the temporary folder instead.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        copy = QDir(QDir::tempPath()).filePath(QStringLiteral("uw_") + name);
    const QString text = QStringLiteral("%1 is a wrapped LAS file (each depth step spread over several lines), "
                                        "which cannot be imported as it is.\n\n"
                                        "Unwrap it now? The LAS Unwrap Utility writes a copy with one line per "
                                        "depth step as\n%2\n(replacing a file of that name), and the import goes on "
                                        "with the copy.")
                             .arg(name, copy);
    if (ask(text, QStringLiteral("Wrapped LAS File"), kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
        return {};
    int curveLine = 0, asciiLine = 0;
    QString error;
    switch (CLasUnwrapDlg::ScanFile(path, curveLine, asciiLine)) {
    case CLasUnwrapJoiner::kScanOk:
        if (CLasUnwrapDlg::WriteCopy(path, copy, curveLine, asciiLine, &error))
            return copy;
        break;
    case CLasUnwrapJoiner::kNotWrapped:
        error = QStringLiteral("File is not WRAPPED");
        break;
    case CLasUnwrapJoiner::kNoAsciiData:
        error = QStringLiteral("No ASCII Data found");
        break;
    case CLasUnwrapJoiner::kReadError:
        error = QStringLiteral("Failed to read file");
        break;
    }
    ask(error, QStringLiteral("File Error"), kv::mb::Ok | kv::mb::IconError);
    return {};
}

QStringList OfferDecimalCommas(CLas3& reader, const Ask& ask) {
    QStringList read;
    Clas3DataSection* curves = reader.GetCurves();
    if (!curves || reader.GetDelimiter() == ',')
        return read;
    for (Clas3DataSet& set : curves->m_dataSets)
        for (Clas3Column& column : set.m_columns) {
            int others = 0;
            const std::vector<int> rows = column.DecimalCommaRows(&others);
            if (rows.empty() || others > 0)
                continue;
            const QString first = column.ValueText(rows.front());
            const QString text =
                QStringLiteral("The curve %1 holds %2 value(s) written with a decimal comma, the first \"%3\" at line "
                               "%4; its other values are plain numbers.\n\n"
                               "Read the comma as the decimal mark (%5)?\n\n"
                               "Yes: read them so and import the curve.\n"
                               "No: leave %1 out.")
                    .arg(column.m_mnemonic)
                    .arg(rows.size())
                    .arg(first)
                    .arg(set.m_rowLines[std::size_t(rows.front())])
                    .arg(QString(first).replace(u',', u'.'));
            if (ask(text, QStringLiteral("Decimal Comma"), kv::mb::YesNo | kv::mb::IconQuestion) != kv::IdYes)
                continue;
            column.AcceptDecimalCommas();
            if (!read.contains(column.m_mnemonic))
                read << column.m_mnemonic;
        }
    return read;
}

QString FileDepthUnit(const CLas3& reader) {
    const QString strt = reader.GetHeader().m_items[Clas3Header::STRT].m_unit.trimmed();
    const Clas3DataSection* curves = reader.GetCurves();
    if (!curves || curves->m_definitionSets.empty() || curves->m_dataSets.empty())
        return strt;
    const Clas3ItemSet& defs = curves->m_definitionSets.front();
    const std::size_t at = DepthColumn(defs, curves->m_dataSets.front());
    if (at == 0 || at >= defs.size())
        return strt;
    const QString own = defs[at].m_unit.trimmed();
    return own.isEmpty() ? strt : own;
}

void KeepOriginalNames(CLas3& copy, const CLas3& original) {
    const auto& from = original.GetCurves()->m_definitionSets;
    auto& to = copy.GetCurves()->m_definitionSets;
    if (from.size() == to.size())
        for (std::size_t k = 0; k < to.size(); ++k) {
            if (from[k].size() != to[k].size())
                continue;
            for (std::size_t i = 0; i < to[k].size(); ++i)
                if (from[k][i].m_mnemonic.compare(to[k][i].m_mnemonic, Qt::CaseInsensitive) == 0) {
                    to[k][i].m_mnemonic = from[k][i].m_mnemonic;
                    to[k][i].m_unit = from[k][i].m_unit;
                    to[k][i].m_description = from[k][i].m_description;
                }
        }
    const Clas3Header& h = original.GetHeader();
    Clas3Header& into = copy.Header();
    for (int i = 0; i < Clas3Header::kWellItemCount; ++i)
        if (h.m_items[i].m_mnemonic.compare(into.m_items[i].m_mnemonic, Qt::CaseInsensitive) == 0) {
            into.m_items[i].m_value = h.m_items[i].m_value;
            into.m_items[i].m_unit = h.m_items[i].m_unit;
            into.m_items[i].m_description = h.m_items[i].m_description;
        }
}

} // namespace kv::las
