// Writes the seed corpora: metafiles made with the recorder and the
// byte-written fixtures of every record family, standard and enhanced.
//   make_seeds <standard corpus folder> <enhanced corpus folder>
#include "platform/metafile_fixtures.h"
#include "platform/wmf.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// Fills two seed folders and prints how many files it wrote; without both folder arguments it
// returns 2 and writes nothing. One counter, shared by the two lambdas, goes up for every file
// that opens, so it gives both the printed total and the number in the seed names. The fixtures
// are written first and the recorded drawings after them, which means the seeds are numbered on
// from the fixture count. A file that cannot be opened is skipped without a message and is missing
// from the total.
int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const QString wmfDir = QString::fromLocal8Bit(argv[1]);
    const QString emfDir = QString::fromLocal8Bit(argv[2]);
    int n = 0;
    auto write = [&](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(bytes);
        ++n;
    };
    auto save = [&](const QByteArray& wmf, bool placeable) {
        QByteArray bytes = placeable ? kv::placeableHeaderBytes(254, 500, 210) + wmf : wmf;
        // The name takes the counter before write raises it: after 10 fixture files the first
        // drawing becomes seed10.wmf and the next seed11.wmf.
        write(wmfDir + QStringLiteral("/seed%1.wmf").arg(n), bytes);
    };
    for (const kvfix::Fixture& f : kvfix::wmfFixtures())
        write(wmfDir + QStringLiteral("/fixture-%1.wmf").arg(QLatin1String(f.name)), f.bytes());
    for (const kvfix::Fixture& f : kvfix::emfFixtures())
        write(emfDir + QStringLiteral("/fixture-%1.emf").arg(QLatin1String(f.name)), f.bytes());
    using namespace kv;
    {
        MetafileRecorder r;
        r.setMapMode(mm::Anisotropic);
        r.setWindowOrg(0, 0);
        r.setWindowExt(500, 210);
        int p = r.createPen(makePen(ps::Dash, 1, RGB(255, 0, 0)));
        r.selectObject(p);
        int b = r.createBrush(hatchBrush(hs::Cross, RGB(0, 0, 255)));
        r.selectObject(b);
        r.rectangle(10, 10, 200, 100);
        r.ellipse(220, 10, 400, 200);
        QPoint pts[4] = {{0, 0}, {100, 50}, {50, 150}, {0, 100}};
        r.polygon(pts, 4);
        r.polyline(pts, 4);
        int counts[2] = {2, 2};
        r.polyPolygon(pts, counts, 2);
        r.arc(0, 0, 100, 100, 100, 50, 0, 50);
        r.pie(0, 0, 100, 100, 100, 50, 0, 50);
        r.chord(0, 0, 100, 100, 100, 50, 0, 50);
        r.roundRect(0, 0, 100, 100, 20, 20);
        r.deleteObject(p);
        // One drawing gives two seeds, with the placeable header in front and without it, as the
        // reader has to cope with both forms.
        save(r.finish(), true);
        save(r.finish(), false);
    }
    {
        MetafileRecorder r;
        Font f;
        f.height = -60;
        f.escapement = 900;
        int fo = r.createFont(f);
        r.selectObject(fo);
        r.setTextColor(RGB(0, 128, 0));
        r.setBkMode(kOpaque);
        r.textOut(50, 150, QStringLiteral("Sandstone"));
        r.saveDC();
        r.intersectClipRect(0, 0, 50, 50);
        r.patBlt(0, 0, 100, 100, rop::PatCopy);
        r.restoreDC(-1);
        r.setROP2(r2::XorPen);
        r.moveTo(0, 0);
        r.lineTo(500, 210);
        r.setPixel(3, 3, RGB(1, 2, 3));
        r.rawRecord(wmf::CreatePalette, {0x0300, 1, 0x00FF, 0});
        r.rawRecord(wmf::Escape, {15, 2, 0x4142});
        r.rawRecord(wmf::ExtTextOut, {20, 10, 3, 6, 0, 0, 40, 40, 0x6261, 0x63, 5, 5, 5});
        save(r.finish(), true);
    }
    std::printf("%d seeds\n", n);
    return 0;
}
