// drawntexts: a paint device that keeps the texts drawn on it, line by line, instead of pixels: what a
// grid's cells show once painted (on screen or on a page), elided or cut as they are drawn. The runs of one
// line in different fonts are joined. It also counts what a page costs on paper beside its texts: the pens
// set and the rectangles filled.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QStringList>
#include <QTextItem>

namespace testing
{

class DrawnTexts : public QPaintDevice
{
  public:
    explicit DrawnTexts(QSize size = QSize(2000, 2000)) : m_engine(this), m_size(size) {}
    // The texts drawn, one entry a drawn run (a line of a cell).
    QStringList texts() const { return m_engine.texts; }
    // The pixel size of the font of each of them (of its first run).
    QList<int> sizes() const { return m_engine.sizes; }
    // The times a text or a line was drawn with another pen than the one drawn with before, and the
    // rectangles filled.
    int penChanges() const { return m_engine.penChanges; }
    int fills() const { return m_engine.fills; }
    // The clips set (each one written out on paper).
    int clips() const { return m_engine.clips; }
    QPaintEngine *paintEngine() const override { return &m_engine; }

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

  private:
    struct Engine : QPaintEngine {
        explicit Engine(DrawnTexts *) : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &s) override
        {
            if (s.state() & DirtyPen) pen = s.pen();
            if (s.state() & DirtyBrush) brush = s.brush();
            if ((s.state() & (DirtyClipRegion | DirtyClipPath)) && s.clipOperation() != Qt::NoClip) ++clips;
        }
        void drawnWithPen()
        {
            if (pen == used) return;
            used = pen;
            ++penChanges;
        }
        void drawRects(const QRectF *, int count) override
        {
            if (brush.style() != Qt::NoBrush) fills += count;
        }
        void drawLines(const QLineF *, int) override { drawnWithPen(); }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            const QString t = item.text().trimmed(); // without the line breaks around it
            if (t.isEmpty()) return;
            drawnWithPen();
            // A run in another font (a glyph the first font lacks) right after the one before continues it.
            const QPointF here = state->transform().map(at);
            if (!texts.isEmpty() && qAbs(here.y() - runEnd.y()) < 0.5 && qAbs(here.x() - runEnd.x()) < 1) {
                texts.last() += t;
            } else {
                texts << t;
                sizes << item.font().pixelSize();
            }
            runEnd = state->transform().map(at + QPointF(item.width(), 0));
        }
        QPointF runEnd; // where the last run ends
        QPen pen, used;
        QBrush brush;
        int penChanges = 0, fills = 0, clips = 0;
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
        QList<int> sizes;
    };
    mutable Engine m_engine;
    QSize m_size;
};

} // namespace testing
