#pragma once
// Symbol files for the tests, made with the metafile recorder.
#include "platform/wmf.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kvtest {

// A 500 x 210 unit picture at 254 units per inch: a black frame, a red
// filled box and a black diagonal.
inline QByteArray symbolMetafile(int w = 500, int h = 210) {
    using namespace kv;
    MetafileRecorder r;
    r.setMapMode(mm::Anisotropic);
    r.setWindowOrg(0, 0);
    r.setWindowExt(w, h);
    int black = r.createPen(makePen(ps::Solid, 0, kBlack));
    int none = r.createPen(nullPen());
    int red = r.createBrush(solidBrush(RGB(255, 0, 0)));
    r.selectObject(none);
    r.selectObject(red);
    r.rectangle(w / 10, h / 10, w / 2, h / 2);
    r.selectObject(black);
    r.moveTo(0, 0);
    r.lineTo(w - 1, 0);
    r.lineTo(w - 1, h - 1);
    r.lineTo(0, h - 1);
    r.lineTo(0, 0);
    r.moveTo(w / 2, h / 2);
    r.lineTo(w - 1, h - 1);
    return r.finish();
}

inline QString writeSymbol(const QTemporaryDir& dir, const QString& name, const QByteArray& wmf,
                           int w = 500, int h = 210, int upi = 254) {
    QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(kv::placeableHeaderBytes(upi, w, h));
        f.write(wmf);
    }
    return path;
}

} // namespace kvtest
