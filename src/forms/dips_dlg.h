#pragma once
// "Lithology Dips": formation dips of a well (a depth and an angle) kept in
// the "Dips" section of the settings, where the RSD depth mode reads them.
// Keys are the well's UWI followed by a sequence number shared by all wells
// ("size" holds the last number used), in six digits from "padded from" on so
// that one well's key is never another's; a pair is added, or moved by the
// well's depth shift.
#include "platform/dialog.h"

#include <functional>

// Measured and true vertical depths of a well, through its survey; an unset
// function or a negative result (no survey): the depths are equal.
struct WellDepthConversion {
    std::function<double(double)> mdToTvd, tvdToMd;
    double Tvd(double md) const;
    double Md(double tvd) const;
};

// The stored text of a pair: "812.50 12.00°".
QString FormationDipText(double depth, double degrees);
// The key of a well's pair with this sequence number.
QString FormationDipKey(const QString& uwi, int sequence);
// The pairs of a well in key order.
QStringList ReadFormationDips(const QString& uwi);
// Stores a pair under the next free key of the well and returns that key;
// a key already holding a value (another well's pair) is never overwritten.
QString AddFormationDip(const QString& uwi, double depth, double degrees);
// Moves the well's pairs whose measured depth lies in [T, B] by N - T, under
// their own keys: a pair's depth is the TVD it applies from, so it is found
// by its MD and moves by N - T, as TVDs stored with an MD do. Returns how many moved.
int ShiftFormationDips(const QString& uwi, double T, double B, double N,
                       const WellDepthConversion& depths = {});

class CDipsDlg : public kv::Dialog {
public:
    enum : int { IDD = 10360, IdList = 11299, IdDegree = 11301, IdDepth = 5005, IdAdd = 1502 };
    explicit CDipsDlg(QWidget* parent = nullptr);

    QString m_strUwi; // the log's primary well; empty: no document
    bool m_bHasDocument = false;
    double m_dDegree = 0;
    double m_dDepth = 0;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void OnAdd();
};
