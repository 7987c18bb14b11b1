#pragma once
// Stratigraphic units of a well: runs of consecutive formation tops that name
// the same group, formation or member (or era, period, stage) merged into one
// unit per run, three ordered sequences per hierarchy.
#include "common/number_text.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <functional>
#include <optional>
#include <vector>

class CDynaDatabase;
class CKelvaneDoc;

class CExtFormationBuffer {
public:
    CExtFormationBuffer();
    virtual ~CExtFormationBuffer() = default;

    virtual void SetName(const QString&) {}
    virtual QString GetName() const { return {}; }
    virtual void SetShortName(const QString&) {}
    virtual QString GetShortName() const { return {}; }
    virtual double GetTop() const { return 0; }
    virtual double GetBase() const { return 0; }
    virtual void SetBase(double) {}
    virtual void SetTop(double) {}
    virtual void CopyFrom(const CExtFormationBuffer& other);

    QString m_strName;
    QString m_strShortName;
    CNumberText m_ntTop;
    CNumberText m_ntBase;
    QString m_strTopBoundary;
    QString m_strBaseBoundary; // empty for the last unit of a sequence
};

// One unit of a level; the class alone tells the level.
class CLevelUnit : public CExtFormationBuffer {
public:
    void SetName(const QString& s) override { m_strName = s; }
    QString GetName() const override { return m_strName; }
    void SetShortName(const QString& s) override { m_strShortName = s; }
    QString GetShortName() const override { return m_strShortName; }
    double GetTop() const override { return m_ntTop.GetValue(0); }
    double GetBase() const override { return m_ntBase.GetValue(0); }
    void SetBase(double v) override { m_ntBase.SetValue(v); }
    void SetTop(double v) override { m_ntTop.SetValue(v); }
};
class CGroupBuffer : public CLevelUnit {};
class CFormationsBuffer : public CLevelUnit {};
class CMemberBuffer : public CLevelUnit {};
class CEraBuffer : public CLevelUnit {};
class CPeriodBuffer : public CLevelUnit {};
class CStageBuffer : public CLevelUnit {};

using UnitSequence = std::vector<std::unique_ptr<CExtFormationBuffer>>;

namespace kv::drilling {

enum class Hierarchy { Formation, Age };

// One row of KV_FORMATION as the unit builder reads it.
struct FormationTopRow {
    QString values[3];      // the three levels' merge values
    QString names[3];       // names as drawn
    QString shortNames[3];  // short names
    std::optional<double> displayType, sampleTopMd, logTopMd, thickness;
    QString boundaryType;
};

// The rows of a well's formation tops in the builder's order (SAMPLE_TOP_MD,
// LOG_TOP_MD). `periodSymbol` names periods in the age hierarchy. Throws DbError.
std::vector<FormationTopRow> ReadFormationTops(CDynaDatabase& db, const QString& uwi, Hierarchy h,
                                               const std::function<QString(const QString&)>& periodSymbol);

// Merges rows into the three sequences; `toView` turns a measured depth into
// the log's current depth mode.
void BuildSequences(const std::vector<FormationTopRow>& rows, Hierarchy h,
                    const std::function<double(double)>& toView, UnitSequence out[3]);

// The long form of the first "wform period" choice whose short form is the
// period; empty when there is none.
QString PeriodSymbol(const QString& period);

} // namespace kv::drilling
