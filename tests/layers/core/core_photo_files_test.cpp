// Core graphic profiles and core photo files: the profile's bytes, and photos
// decoded under the allocation limit and kept under the cache's budget.
#include "common/core_graphic_profile.h"
#include "common/core_photo_cache.h"
#include "platform/photo_file.h"
#include "platform/picture_file.h"
#include "platform/wmf.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray le16(int v) {
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

// An uncompressed RGB TIFF of w x h pixels, every pixel `rgb`.
QByteArray TinyTiff(int w, int h, QRgb rgb) {
    QByteArray pixels;
    for (int i = 0; i < w * h; ++i)
        pixels += QByteArray() + char(qRed(rgb)) + char(qGreen(rgb)) + char(qBlue(rgb));
    struct E {
        int tag, type;
        quint32 count, value;
    };
    const int n = 9;
    const quint32 dataOff = 8 + 2 + 12 * n + 4;
    const quint32 bpsOff = dataOff + quint32(pixels.size());
    const E entries[n] = {{256, 4, 1, quint32(w)}, {257, 4, 1, quint32(h)}, {258, 3, 3, bpsOff}, {259, 3, 1, 1},
                          {262, 3, 1, 2}, {273, 4, 1, dataOff}, {277, 3, 1, 3}, {278, 4, 1, quint32(h)},
                          {279, 4, 1, quint32(pixels.size())}};
    QByteArray out = QByteArray("II*", 3) + char(0) + le32(8) + le16(n);
    for (const E& e : entries) {
        out += le16(e.tag) + le16(e.type) + le32(e.count);
        out += (e.type == 3 && e.count == 1) ? le16(int(e.value)) + le16(0) : le32(e.value);
    }
    out += le32(0) + pixels + le16(8) + le16(8) + le16(8);
    return out;
}

TEST(CoreGraphicProfileFile, RoundTripEmptyShortAndOverCount) {
    QTemporaryDir dir;
    CCoreGraphicProfile p;
    p.scale = 2.5;
    p.records = {{0, 0, 100, 50}, {0, 50, 100, 100}, {-1, 7, 300, 2000}};
    const QString path = dir.filePath(QStringLiteral("three.cgp"));
    ASSERT_TRUE(p.StoreFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 60);
    CCoreGraphicProfile back;
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.records, p.records);
    EXPECT_EQ(back.count, 3u);
    EXPECT_EQ(back.scale, 2.5);

    // The 12-byte header alone: an empty profile keeping its scale.
    CCoreGraphicProfile empty;
    empty.scale = 0.75;
    const QByteArray header = empty.Store();
    ASSERT_EQ(header.size(), 12);
    back.records = {{1, 2, 3, 4}};
    ASSERT_TRUE(back.Load(header));
    EXPECT_TRUE(back.records.empty());
    EXPECT_EQ(back.scale, 0.75);

    // Shorter than a header, a count larger than the records present, four
    // billion records announced in 12 bytes, and bytes beyond the last record:
    // refused, naming the file, with nothing kept.
    QString error;
    QByteArray overCount = header + QByteArray(16, 1); // two records announced, one there
    qToLittleEndian<quint32>(2, overCount.data());
    QByteArray huge = header;
    qToLittleEndian<quint32>(0xFFFFFFFFu, huge.data());
    const QByteArray trailing = header + QByteArray(16, 1); // none announced, one there
    for (const QByteArray& b : {QByteArray(7, 0), overCount, huge, trailing}) {
        back.records = {{1, 2, 3, 4}};
        QFile f(dir.filePath(QStringLiteral("bad.cgp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
        f.close();
        EXPECT_FALSE(back.LoadFile(f.fileName(), &error));
        EXPECT_TRUE(error.contains(f.fileName())) << error.toStdString();
        EXPECT_TRUE(back.records.empty());
        EXPECT_EQ(back.count, 0u);
    }
}

TEST(CoreGraphicProfileFile, SetRecordsReplacesOnlyWhenAsked) {
    CCoreGraphicProfile p;
    p.records = {{1, 2, 3, 4}};
    const std::vector<CCoreGraphicRect> other = {{5, 6, 7, 8}, {9, 10, 11, 12}};
    p.SetRecords(other, false);
    EXPECT_EQ(p.records, (std::vector<CCoreGraphicRect>{{1, 2, 3, 4}}));
    p.SetRecords(other, true);
    EXPECT_EQ(p.records, other);
    std::vector<CCoreGraphicRect> target = {{0, 0, 1, 1}};
    CCoreGraphicProfile::CopyRecords(other, target);
    EXPECT_EQ(target, other);
}

TEST(CorePhotoFile, FormatsLimitsAndRefusals) {
    // TIFF through libtiff.
    const QImage tiff = kv::decodePhoto(TinyTiff(4, 3, qRgb(10, 200, 30)));
    ASSERT_FALSE(tiff.isNull());
    EXPECT_EQ(tiff.size(), QSize(4, 3));
    EXPECT_EQ(tiff.pixel(3, 2), qRgb(10, 200, 30));
    // A PNG within and beyond the limit.
    QImage big(300, 200, QImage::Format_RGB32);
    big.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    big.save(&buf, "PNG");
    EXPECT_FALSE(kv::decodePhoto(png).isNull());
    QString why;
    EXPECT_TRUE(kv::decodePhoto(png, 300 * 200 * 4 - 1, &why).isNull());
    EXPECT_EQ(why, QStringLiteral("picture too large"));
    // A TIFF announcing a huge picture is refused before decoding.
    EXPECT_TRUE(kv::decodePhoto(TinyTiff(4, 3, 0), 40, &why).isNull());
    // An enhanced metafile is no photo; nor is rubbish.
    QByteArray emf(88, 0);
    qToLittleEndian<quint32>(1, emf.data());
    qToLittleEndian<quint32>(0x464D4520, emf.data() + 40);
    EXPECT_TRUE(kv::decodePhoto(emf, kv::kPhotoAllocationLimit, &why).isNull());
    EXPECT_TRUE(kv::decodePhoto(QByteArray("not a picture")).isNull());
    // A placeable metafile whose picture passes the limit is refused unplayed.
    QByteArray wmf = kv::placeableHeaderBytes(96, 2000, 2000);
    wmf += QByteArray::fromHex("010009000003" "0c000000" "0000" "03000000" "0000" "03000000" "0000");
    ASSERT_EQ(kv::pictureImage(wmf).size(), QSize(2000, 2000)); // what playing it would allocate
    EXPECT_TRUE(kv::decodePhoto(wmf, 1000 * 1000 * 4, &why).isNull());
    EXPECT_EQ(why, QStringLiteral("picture too large"));
}

TEST(CorePhotoFile, CacheSharesByNameAndKeepsToItsBudget) {
    QTemporaryDir dir;
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (const char* name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(img.save(dir.filePath(QString::fromLatin1(name))));
    kv::CorePhotoCache& cache = kv::CorePhotoCache::instance();
    cache.Clear();
    const qint64 one = 100 * 100 * 4;
    cache.SetBudget(2 * one);
    auto a = cache.Photo(dir.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(cache.Photo(dir.filePath(QStringLiteral("A.PNG"))), a);
    cache.Photo(dir.filePath(QStringLiteral("b.png")));
    cache.Photo(dir.filePath(QStringLiteral("c.png"))); // a, the least recently drawn, goes
    EXPECT_LE(cache.UsedBytes(), 2 * one);
    EXPECT_EQ(cache.DecodeCount(), 3);
    EXPECT_FALSE(a->isNull()); // a holder keeps its photo while it draws
    cache.Photo(dir.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(cache.DecodeCount(), 4);
    // Reduced along one axis only: a photo of its own, narrower but as high.
    auto narrow = cache.Photo(dir.filePath(QStringLiteral("a.png")), 4, 1);
    EXPECT_EQ(narrow->size(), QSize(25, 100));
    EXPECT_EQ(cache.Photo(dir.filePath(QStringLiteral("a.png")), 4)->size(), QSize(25, 25));
    EXPECT_EQ(cache.DecodeCount(), 6);
    cache.SetBudget(768LL * 1024 * 1024);
    cache.Clear();
}

} // namespace
