#include "import/las_header_readback.h"

#include "import/las3.h"
#include "platform/interaction.h"

#include <cmath>
#include <memory>

namespace kv::las {

namespace {

// The reader reports a header it cannot read in a box; here that is a
// finding of the writer's, said in its result, so no box is shown.
class Unshown final : public kv::Interaction {
public:
    int messageBox(const QString&, const QString&, unsigned) override { return kv::IdOk; }
    void statusText(const QString&) override {}
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

// A value as the result shows it: on one line.
QString Quoted(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    text.replace(u'\n', QLatin1String(" / "));
    text.replace(u'\r', QLatin1String(" / "));
    return u'"' + text + u'"';
}

QString NumberText(double v) {
    return QString::number(v, 'g', 12);
}

} // namespace

QStringList HeaderValuesNotReadBack(const QByteArray& bytes, const std::vector<MeantValue>& meant,
                                    double version) {
    // The header, then the least a reader needs after it: a depth curve and one row.
    QByteArray text = bytes;
    if (!text.endsWith('\n'))
        text += "\r\n";
    text += version >= 3.0
                ? QByteArrayLiteral(
                      "~Log_Definition\r\nDEPT .M  : DEPTH\r\n~Log_Data | Log_Definition\r\n0\r\n")
                : QByteArrayLiteral("~CURVE INFORMATION\r\nDEPT .M  :DEPTH\r\n~A  DEPT\r\n0\r\n");
    CLas3 reader;
    int parsed = 0;
    {
        std::unique_ptr<kv::Interaction> previous = kv::setInteraction(std::make_unique<Unshown>());
        parsed = reader.Parse(text, QStringLiteral("header"));
        kv::setInteraction(std::move(previous));
    }
    QStringList out;
    const Clas3Header& h = reader.GetHeader();
    for (const MeantValue& m : meant) {
        const QString want = m.value.trimmed();
        const QString name = m.mnemonic.toUpper();
        QString got;
        bool same = false;
        if (!parsed) {
            got = QString();
        } else if (name == u"VERS") {
            got = h.m_VERS > 0 ? NumberText(h.m_VERS) : QString();
            same = std::fabs(h.m_VERS - want.toDouble()) < 1e-9;
        } else if (name == u"WRAP") {
            // The reader keeps whether the file is wrapped, not the word.
            got = h.m_WRAP ? QStringLiteral("YES") : QStringLiteral("NO");
            same = got.compare(want, Qt::CaseInsensitive) == 0;
        } else {
            int k = -1;
            for (int i = 0; i < Clas3Header::kWellItemCount; ++i)
                if (name == QLatin1String(Clas3Header::WellItemName(i)))
                    k = i;
            if (k < 0)
                continue; // an item the reader keeps nowhere
            const Clas3WellItem& item = h.m_items[k];
            if (m.number) {
                bool ok = false;
                const double v = want.toDouble(&ok);
                got = item.IsEmpty() ? QString() : NumberText(item.m_number);
                same = ok && !item.IsEmpty() &&
                       std::fabs(item.m_number - v) <= 1e-9 * std::max(1.0, std::fabs(v));
            } else {
                got = item.m_value;
                same = got == want;
                // A coordinate the reader took as a number keeps no text.
                bool numeric = false;
                const double v = want.toDouble(&numeric);
                if (!same && got.isEmpty() && numeric && !item.IsEmpty()) {
                    got = NumberText(item.m_number);
                    same = std::fabs(item.m_number - v) <= 1e-9 * std::max(1.0, std::fabs(v));
                }
            }
        }
        if (same)
            continue;
        out << (got.isEmpty()
                    ? QStringLiteral("%1 %2 reads back as nothing").arg(m.mnemonic, Quoted(want))
                    : QStringLiteral("%1 %2 reads back as %3")
                          .arg(m.mnemonic, Quoted(want), Quoted(got)));
    }
    return out;
}

} // namespace kv::las
