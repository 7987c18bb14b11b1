/*
 * Converts an SVG or EMF drawing into a placeable metafile by painting it onto a RecordingDevice,
 * and recolours existing placeable metafiles to black and white. Both converters work out a size
 * in metafile units and hand RecordPlaceable a callback that paints; the RecordingEngine turns
 * QPainter's calls into pen, brush and shape records in one shared MetafileRecorder. A part it
 * cannot express does not stop the painting: the engine keeps the first reason, and
 * RecordPlaceable checks it after the painter has ended and returns no bytes.
 * InkOnlyPlaceableMetafile paints nothing and changes the colours inside the records.
 */
#include "symbol_library/svg_metafile.h"

#include "platform/dc.h"
#include "platform/emf.h"
#include "platform/wmf.h"

#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace kv {
namespace {

ColorRef colorRefOf(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Writes what it is asked to paint as metafile records in the painter's device
// coordinates (metafile units). Curves reach it flattened: paths are turned into
// polygons through the current transform.
class RecordingEngine : public QPaintEngine {
public:
    // AllFeatures makes QPainter pass its primitives on without emulating transforms or gradients
    // first. So the draw methods must apply transform_ themselves, and a gradient arrives as such
    // in fillBrush or strokePen, which refuse it.
    RecordingEngine(MetafileRecorder& rec, bool inkOnly) : QPaintEngine(AllFeatures), rec_(rec), inkOnly_(inkOnly) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // QPainter flags just what changed since the last call; the copies kept here serve the draw
    // calls that follow until the next change.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            pen_ = s.pen();
        if (f & DirtyBrush)
            brush_ = s.brush();
        if (f & DirtyTransform)
            transform_ = s.transform();
    }

    // Fills first and strokes second, so that the outline lies over the fill. The subpaths come
    // back flattened and already in metafile units, which is why strokePolyline gets them without
    // another transform.
    void drawPath(const QPainterPath& path) override {
        const QList<QPolygonF> polys = path.toSubpathPolygons(transform_);
        if (polys.isEmpty())
            return;
        if (brush_.style() != Qt::NoBrush && fillBrush()) {
            // The outline is stroked separately below, so the fill must not draw one with whatever
            // pen is still selected.
            useNullPen();
            rec_.setPolyFillMode(path.fillRule() == Qt::WindingFill ? 2 : 1);
            std::vector<QPoint> pts;
            std::vector<int> counts;
            for (const QPolygonF& p : polys) {
                if (p.size() < 3)
                    continue;
                for (const QPointF& q : p)
                    pts.push_back(q.toPoint());
                counts.push_back(int(p.size()));
            }
            // Several subpaths go out in one polyPolygon record so that the fill rule applies
            // across them: the inner circle of a ring stays a hole, where two separate polygons
            // would paint it over.
            if (counts.size() == 1)
                rec_.polygon(pts.data(), counts[0]);
            else if (!counts.empty())
                rec_.polyPolygon(pts.data(), counts.data(), int(counts.size()));
        }
        if (strokePen()) {
            for (const QPolygonF& p : polys)
                strokePolyline(p);
        }
    }

    // A polyline stays open and is not filled. The other modes become a path and share drawPath's
    // fill and outline; closeSubpath adds the edge from the last point back to the first.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0)
            return;
        if (mode == PolylineMode) {
            if (strokePen())
                strokePolyline(transform_.map(QPolygonF(QList<QPointF>(points, points + count))));
            return;
        }
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        path.closeSubpath();
        drawPath(path);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QList<QPointF> f;
        for (int i = 0; i < count; ++i)
            f << QPointF(points[i]);
        drawPolygon(f.constData(), count, mode);
    }

    void drawLines(const QLineF* lines, int count) override {
        if (!strokePen())
            return;
        for (int i = 0; i < count; ++i)
            strokePolyline(transform_.map(QPolygonF(QList<QPointF>{lines[i].p1(), lines[i].p2()})));
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    // A point is handed on as a segment of zero length, which strokePolyline reduces to one spot
    // and treats as a dot.
    void drawPoints(const QPointF* points, int count) override {
        if (!strokePen())
            return;
        for (int i = 0; i < count; ++i)
            strokePolyline(transform_.map(QPolygonF(QList<QPointF>{points[i], points[i]})));
    }
    // As a path a rectangle keeps its shape under rotation or shear, which a metafile rectangle
    // record, with sides parallel to the axes, could not show.
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath p;
            p.addRect(rects[i]);
            drawPath(p);
        }
    }
    void drawEllipse(const QRectF& r) override {
        QPainterPath p;
        p.addEllipse(r);
        drawPath(p);
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
        refuse(QStringLiteral("a picture"));
    }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        refuse(QStringLiteral("a picture"));
    }
    void drawTextItem(const QPointF&, const QTextItem&) override { refuse(QStringLiteral("text")); }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {
        refuse(QStringLiteral("a picture"));
    }

    QString error;

private:
    // Keeps the first reason and ignores later ones. The painter carries on with the next item, so
    // callers must not count on an early stop.
    void refuse(const QString& what) {
        if (error.isEmpty())
            error = QStringLiteral("%1 cannot be converted").arg(what);
    }

    // The monochrome picture of a coloured drawing keeps its white and draws
    // every other colour black, as a monochrome log shows only black ink.
    ColorRef ink(const QColor& c) const {
        if (!inkOnly_)
            return colorRefOf(c);
        return InkOnly(colorRefOf(c));
    }

    bool fillBrush() {
        if (brush_.style() != Qt::SolidPattern) {
            refuse(QStringLiteral("a gradient or patterned fill"));
            return false;
        }
        Brush b;
        b.style = bs::Solid;
        b.color = ink(brush_.color());
        selectBrush(b);
        return true;
    }

    // Pen width in metafile units, never below one unit.
    int penWidth() const {
        if (pen_.isCosmetic() || pen_.widthF() <= 0)
            return 1;
        // The root of the determinant is the mean scale of both axes: a transform of 2 by 8 has
        // determinant 16 and factor 4, so a pen of 1.5 becomes 6 units. A mirrored drawing has a
        // negative determinant, hence the absolute value.
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        return std::max(1, int(std::lround(pen_.widthF() * scale)));
    }

    // Having no pen is an ordinary "no" without an error; a gradient or pattern is a "no" that
    // also fails the conversion.
    bool strokePen() {
        if (pen_.style() == Qt::NoPen || pen_.brush().style() == Qt::NoBrush)
            return false;
        if (pen_.brush().style() != Qt::SolidPattern) {
            refuse(QStringLiteral("a gradient or patterned line"));
            return false;
        }
        return true;
    }

    // A stroke whose points all fall on one spot is a dot of the pen's width
    // (an SVG line of length zero with round caps), drawn filled.
    void strokePolyline(const QPolygonF& poly) {
        std::vector<QPoint> pts;
        for (const QPointF& q : poly) {
            const QPoint p = q.toPoint();
            // Rounding can put neighbouring points on the same unit. Repeats are dropped, so even
            // a short curve may shrink to one point and take the dot branch below.
            if (pts.empty() || pts.back() != p)
                pts.push_back(p);
        }
        if (pts.empty())
            return;
        const int w = penWidth();
        if (pts.size() == 1) {
            if (pen_.capStyle() == Qt::FlatCap)
                return;
            // The centre is the unrounded point, so that the position is rounded once: width 5 at
            // x = 10 gives r = 2.5, l = 8 and d = 5.
            const QPointF c = poly.first();
            const double r = std::max(0.5, w / 2.0);
            const int l = int(std::lround(c.x() - r)), t = int(std::lround(c.y() - r));
            const int d = std::max(1, int(std::lround(2 * r)));
            Brush b;
            b.color = ink(pen_.color());
            selectBrush(b);
            useNullPen();
            // With a null pen GDI draws a shape one unit smaller to the right and below, which the
            // + 1 makes up for. At one or two units a round dot is recorded as a square.
            if (pen_.capStyle() == Qt::RoundCap && d > 2)
                rec_.ellipse(l, t, l + d + 1, t + d + 1);
            else
                rec_.rectangle(l, t, l + d + 1, t + d + 1);
            return;
        }
        Pen p;
        // Styles other than solid and dotted, such as dash-dot, are recorded as dashes. GDI shows
        // broken lines just at width 1 and draws wider ones solid, so the pattern is kept and the
        // width given up.
        p.style = pen_.style() == Qt::SolidLine ? ps::Solid
                  : pen_.style() == Qt::DotLine ? ps::Dot
                                                : ps::Dash;
        p.width = p.style == ps::Solid ? w : 1;
        p.color = ink(pen_.color());
        selectPen(p);
        rec_.polyline(pts.data(), int(pts.size()));
    }

    void useNullPen() {
        Pen p;
        p.style = ps::Null;
        p.width = 0;
        selectPen(p);
    }
    // A new pen object is recorded just when it differs from the one in use, so a run of like
    // strokes shares one. The slot test covers the first call, when currentPen_ is a mere default
    // and nothing has been created.
    void selectPen(const Pen& p) {
        if (penSlot_ < 0 || !(currentPen_ == p))
            swapIn(penSlot_, rec_.createPen(p));
        currentPen_ = p;
    }
    void selectBrush(const Brush& b) {
        if (brushSlot_ < 0 || currentBrush_.style != b.style || currentBrush_.color != b.color)
            swapIn(brushSlot_, rec_.createBrush(b));
        currentBrush_ = b;
    }
    // Selects the new object and deletes the one it replaces.
    void swapIn(int& slot, int created) {
        // The new object must be selected first, because GDI does not delete one that is still
        // selected.
        rec_.selectObject(created);
        if (slot >= 0)
            rec_.deleteObject(slot);
        slot = created;
    }

    MetafileRecorder& rec_;
    bool inkOnly_ = false;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    Pen currentPen_;
    Brush currentBrush_;
    int penSlot_ = -1, brushSlot_ = -1;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(MetafileRecorder& rec, QSize size, bool inkOnly) : engine_(rec, inkOnly), size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    QString error() const { return engine_.error; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        // At 254 units per inch a millimetre is 10 units, so these figures agree with the
        // resolution reported below; 127 units give 12, as the division drops the rest.
        case PdmWidthMM:
            return size_.width() / 10;
        case PdmHeightMM:
            return size_.height() / 10;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 254;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    mutable RecordingEngine engine_;
    QSize size_;
};

// The elements a tiling pattern is made of; anything else is refused by name.
bool checkElements(const QByteArray& data, QString* what) {
    static const QStringList known = {"svg",    "g",    "line", "polyline", "polygon",
                                      "path",   "rect", "circle", "ellipse", "title",
                                      "desc",   "metadata"};
    // Looks at the raw XML before anything is rendered. Names are compared without their namespace
    // prefix and with case.
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            if (!known.contains(name)) {
                *what = QStringLiteral("the element <%1> cannot be converted").arg(name);
                return false;
            }
            // The content of these three is description, not drawing, so the reader jumps to the
            // end tag; otherwise foreign elements inside the metadata would be refused as unknown.
            if (name == QLatin1String("metadata") || name == QLatin1String("title") ||
                name == QLatin1String("desc"))
                xml.skipCurrentElement();
        }
    }
    // The loop also ends at a parse error, so broken XML is told apart from a finished document
    // here.
    if (xml.hasError()) {
        *what = xml.errorString();
        return false;
    }
    return true;
}

// The placeable metafile of what `paint` draws into a w x h unit picture.
std::optional<QByteArray> RecordPlaceable(int w, int h, const SvgConversion& how,
                                          const std::function<void(QPainter&)>& paint, QString* error) {
    MetafileRecorder rec;
    rec.setMapMode(mm::Anisotropic); // the reader scales the picture to its own extent
    rec.setWindowOrg(0, 0);
    rec.setWindowExt(w, h);
    rec.setBkMode(1); // transparent
    if (how.background) {
        Pen none;
        none.style = ps::Null;
        const int pen = rec.createPen(none);
        rec.selectObject(pen);
        Brush b;
        b.color = colorRefOf(*how.background);
        const int brush = rec.createBrush(b);
        rec.selectObject(brush);
        // Beyond the tile: the rendering's extra pixel row and column, at any
        // resolution, get the colour too; a later tile or the clip covers the rest.
        rec.rectangle(0, 0, 2 * w, 2 * h);
        rec.deleteObject(brush);
        rec.deleteObject(pen);
    }
    RecordingDevice device(rec, QSize(w, h), how.inkOnly);
    {
        // The inner block ends the painter before the error is read and the recording finished, so
        // that nothing can still be added.
        QPainter painter(&device);
        paint(painter);
    }
    if (!device.error().isEmpty()) {
        *error = device.error();
        return std::nullopt;
    }
    return placeableHeaderBytes(how.unitsPerInch, w, h) + rec.finish();
}

} // namespace

std::optional<QByteArray> SvgToPlaceableMetafile(const QString& svgPath, const SvgConversion& how,
                                                 QString* error) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(svgPath, why);
        return std::nullopt;
    };
    QFile file(svgPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray data = file.readAll();
    QString why;
    if (!checkElements(data, &why))
        return fail(why);
    QSvgRenderer svg(data);
    if (!svg.isValid())
        return fail(QStringLiteral("not a readable SVG picture"));
    const QRectF box = svg.viewBoxF();
    if (box.width() <= 0 || box.height() <= 0)
        return fail(QStringLiteral("the picture has no view box"));
    const int w = int(std::lround(box.width() * how.scale));
    const int h = int(std::lround(box.height() * how.scale));
    // Metafile coordinates are signed 16-bit words, so 32767 is the largest extent that fits; a
    // side that rounds to 0 would leave no picture.
    if (w < 1 || h < 1 || w > 0x7FFF || h > 0x7FFF)
        return fail(QStringLiteral("the tile size %1 x %2 is out of range").arg(w).arg(h));

    QString paintError;
    auto bytes = RecordPlaceable(w, h, how, [&](QPainter& painter) {
        // Rendered at the unrounded size, so that rounding w and h does not stretch the pattern: a
        // box 100 units wide at the default scale is drawn 234.64 wide and stored as 235.
        svg.render(&painter, QRectF(0, 0, box.width() * how.scale, box.height() * how.scale));
    }, &paintError);
    if (!bytes)
        return fail(paintError);
    return bytes;
}

std::optional<QByteArray> EmfToPlaceableMetafile(const QString& emfPath, const SvgConversion& how, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("%1: %2").arg(emfPath, why);
        return std::nullopt;
    };
    QFile file(emfPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QString why;
    const std::optional<EnhMetafile> emf = EnhMetafile::fromBytes(file.readAll(), &why);
    if (!emf)
        return fail(why.isEmpty() ? QStringLiteral("not a readable enhanced metafile") : why);
    // The frame is in hundredths of a millimetre.
    const Rect frame = emf->frame();
    // An inch has 2540 hundredths of a millimetre: at 254 units per inch a frame 5080 wide becomes
    // 508 units.
    const double perHundredthMm = how.unitsPerInch / 2540.0;
    const int w = int(std::lround((frame.right - frame.left) * perHundredthMm));
    const int h = int(std::lround((frame.bottom - frame.top) * perHundredthMm));
    if (w < 1 || h < 1 || w > 0x7FFF || h > 0x7FFF)
        return fail(QStringLiteral("the picture size %1 x %2 is out of range").arg(w).arg(h));
    QString paintError;
    auto bytes = RecordPlaceable(w, h, how, [&](QPainter& painter) {
        // The DC draws through the recording painter, so what the EMF plays meets the same limits
        // as the shapes of an SVG.
        DC dc(&painter, painter.device());
        emf->play(dc, Rect(0, 0, w, h));
    }, &paintError);
    if (!bytes)
        return fail(paintError);
    return bytes;
}

// Near-white counts as white, from 240 up in all three channels: (240, 240, 240) turns white,
// while a pale yellow of (255, 255, 200) turns black.
ColorRef InkOnly(ColorRef c) {
    return GetRValue(c) >= 240 && GetGValue(c) >= 240 && GetBValue(c) >= 240 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

std::optional<QByteArray> InkOnlyPlaceableMetafile(const QByteArray& placeable, QString* error) {
    if (!readPlaceableHeader(placeable) || placeable.size() <= kPlaceableHeaderSize) {
        if (error)
            *error = QStringLiteral("not a placeable metafile");
        return std::nullopt;
    }
    QString why;
    // The placeable header stands before the standard metafile, so it is cut off for reading and
    // put back at the end.
    std::optional<Metafile> wmf = Metafile::fromBytes(placeable.mid(kPlaceableHeaderSize), &why);
    if (!wmf) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("not a readable metafile") : why;
        return std::nullopt;
    }
    // Every colour a pen, a brush or text takes; pictures keep theirs.
    for (const WmfRecord& r : wmf->records()) {
        // Offset of the colour in 16-bit parameter words. In a pen record word 0 is the style and
        // words 1 and 2 the width, so the colour fills 3 and 4.
        std::uint32_t at = 0;
        switch (r.function) {
        case wmf::CreatePenIndirect: at = 3; break; // style, width (x, y), colour
        case wmf::CreateBrushIndirect: at = 1; break; // style, colour, hatch
        case wmf::SetTextColor:
        case wmf::SetBkColor: at = 0; break;
        default: continue;
        }
        // A colour takes two words and both must lie inside the record: a pen needs at least 5.
        // Shorter records are left as they are.
        if (at + 1 < r.paramWords)
            wmf->setColor(r, at, InkOnly(wmf->color(r, at)));
    }
    // The old header still fits: the extent and units it describes have not changed, and its
    // checksum covers just the header itself.
    return placeable.left(kPlaceableHeaderSize) + wmf->bytes();
}

} // namespace kv
