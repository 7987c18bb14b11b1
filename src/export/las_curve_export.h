#pragma once
// The LAS export program's work: chosen digital curves of a well written as a
// LAS 2.0 file through the LAS transfer (the database endpoint reads the well
// header and the curve list, the file endpoint writes the sections), every
// curve sampled onto one regular depth grid. The file is written whole or
// not at all.
#include <QString>
#include <QStringList>

#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

class CLasCurveExport {
public:
    CLasCurveExport(CDynaDatabase* db, QString uwi, QString wellName);

    struct Curve {
        QString id;
        QString units;
        QString remark;
        int samples = 0;
        double top = 0;  // shallowest sample
        double base = 0; // deepest sample
        double step = 0; // the first spacing of its samples (0 with fewer than two)
    };
    // Reads the well's curves; false with `error` set.
    bool Load(QString* error);
    const std::vector<Curve>& Curves() const { return m_curves; }
    // The well's depth unit ("M" or "F").
    const QString& DepthUnit() const { return m_depthUnit; }

    struct Options {
        QStringList curves; // curve IDs, in the file's column order
        double top = 0;     // both 0: the chosen curves' extent
        double base = 0;
        double step = 0;    // 0: the first chosen curve's spacing
        bool wrap = false;
        bool reverse = false;
        double nullValue = -999.25;
    };
    // The interval and step a set of curves gives when Options leave them 0.
    void DefaultGrid(const QStringList& curves, double& top, double& base, double& step) const;

    struct Result {
        bool ok = false;
        bool cancelled = false;
        QString message;
        long long rows = 0;
        // Stored samples no depth of the grid gives as stored, in all, and
        // by curve ("GR 2 of 3"; also in the message).
        long long samplesOffGrid = 0;
        QStringList offGrid;
        // Well values the file's header does not carry as stored, named as
        // they read back (also in the message).
        QStringList headerNotReadBack;
    };
    Result Export(const QString& path, const Options& options, kv::ProgressSink* progress = nullptr);

    // Grids beyond this many depth steps are refused (a step far too small).
    static constexpr long long kMaxRows = 5'000'000;

private:
    CDynaDatabase* m_pDatabase;
    QString m_strUwi;
    QString m_strWellName;
    QString m_depthUnit = QStringLiteral("M");
    std::vector<Curve> m_curves;
};
