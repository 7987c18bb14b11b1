// The outside texts the flat-file export reads: rocks.txt lines and the
// blank-separated value lists of display positions. No database here, so the
// fuzz target builds these alone.
#include "export/flat_file_export.h"

#include "common/number_parse.h"

#include <cmath>
#include <string_view>

namespace {
// The number a text begins with ("%lf"); NaN when it begins with none.
double LeadingNumber(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    double v = 0;
    if (!kv::parseLeadingNumber(std::string_view(bytes.constData(), std::size_t(bytes.size())), v))
        return std::nan("");
    return v;
}
} // namespace

bool CFlatFileExport::SplitRockLine(const QString& line, QString& code, QString& name) {
    code.clear();
    name.clear();
    int found = 0;
    for (const QString& field : line.split(u',')) {
        const QString f = field.trimmed();
        if (f.isEmpty())
            continue;
        if (found == 0)
            code = f;
        else
            name = f;
        if (++found == 2)
            break;
    }
    return found > 0;
}

QHash<QString, QString> CFlatFileExport::ParseRockCodes(const QString& text) {
    QHash<QString, QString> map;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        QString code, name;
        if (SplitRockLine(line, code, name))
            map.insert(name, code);
    }
    return map;
}

std::vector<std::pair<double, double>> CFlatFileExport::ParseValuePairs(const QString& xs, const QString& ys) {
    std::vector<std::pair<double, double>> pairs;
    const QStringList x = xs.split(u' ', Qt::SkipEmptyParts);
    const QStringList y = ys.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i) {
        const double nx = LeadingNumber(x[i]);
        const double ny = LeadingNumber(y[i]);
        if (std::isnan(nx) || std::isnan(ny))
            break;
        pairs.emplace_back(nx, ny);
    }
    return pairs;
}

