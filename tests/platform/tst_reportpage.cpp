// Report pages: operation lists, rounding of print units, paper and orientation, the renderer's scaling.
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include "platform/gridmodel.h"
#include "platform/gridpainter.h"
#include "platform/reportpage.h"
#include "support/drawntexts.h"

using platform::ReportDocument;
using platform::ReportPage;
using platform::ReportRenderer;

namespace
{
// The rectangle of the pixels that are not white.
QRect inkBox(const QImage &img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

class tst_reportpage : public QObject
{
    Q_OBJECT
  private slots:
    void rounding_data();
    void rounding();
    void operations();
    void gridIsASnapshot();
    void frameOnTheCellsEdges();
    void document();
    void scaling();
    void renderShowsSomething();
    void fitsKeptAcrossZooms();
    void gridStateOnPaperKeptFew();
    void clippedOnlyWhereItCrosses();
    void textsDrawnAsThePainterDrawsThem_data();
    void textsDrawnAsThePainterDrawsThem();
    void textTakesTheLargestSizeThatFits_data();
    void textTakesTheLargestSizeThatFits();
};

void tst_reportpage::rounding_data()
{
    QTest::addColumn<double>("units");
    QTest::addColumn<int>("twips");
    QTest::newRow("3") << 3.0 << 855;
    QTest::newRow("half a unit: 142.5 to even") << 0.5 << 142;
    QTest::newRow("1.5: 427.5 to even") << 1.5 << 428;
    QTest::newRow("3.5: 997.5 to even") << 3.5 << 998;
    QTest::newRow("4.2") << 4.2 << 1197;
    QTest::newRow("5.2") << 5.2 << 1482;
    QTest::newRow("negative half") << -0.5 << -142;
}

void tst_reportpage::rounding()
{
    QFETCH(double, units);
    QFETCH(int, twips);
    QCOMPARE(platform::units(units), twips);
    QCOMPARE(platform::roundHalfEven(2.5), 2LL);
    QCOMPARE(platform::roundHalfEven(-2.5), -2LL);
    QCOMPARE(platform::roundHalfEven(507.14), 507LL);
}

void tst_reportpage::operations()
{
    platform::GridModel grid(8, 8);
    ReportPage page;
    page.setFont(QStringLiteral("楷体_GB2312"), 12, true);
    page.drawText(platform::units(3), platform::units(2), QStringLiteral("课程表"));
    page.setLineWidth(30);
    page.drawRect(platform::units(3) - 6, platform::units(5) - 6, 14030, 8640);
    page.drawGrid(grid, platform::units(3), platform::units(5), 14000, 8600);
    page.drawLine(0, 10, 100, 10.5);
    page.setFillColour(QColor(224, 224, 224));
    page.fillRect(1, 2, 3, 4);
    page.drawTextBox(0, 0, 2850, 285, QStringLiteral("制表：某校"), Qt::AlignRight | Qt::AlignVCenter, true);
    page.setFont(QStringLiteral("宋体"), 9);
    QCOMPARE(page.dump(), QStringList({
                              "font 楷体_GB2312 12 bold",
                              "text 855 570 课程表",
                              "linewidth 30",
                              "rect 849 1419 14030 8640",
                              "grid 855 1425 14000 8600 8x8",
                              "line 0 10 100 10.5",
                              "fillcolour #e0e0e0",
                              "fill 1 2 3 4",
                              "textbox 0 0 2850 285 right-middle wrap 制表：某校",
                              "font 宋体 9",
                          }));
}

void tst_reportpage::gridIsASnapshot()
{
    platform::GridModel grid(2, 2);
    grid.setText(1, 1, QStringLiteral("before"));
    ReportPage page;
    page.drawGrid(grid, 0, 0, 100, 100);
    grid.setText(1, 1, QStringLiteral("after"));
    grid.setRows(5);
    QCOMPARE(page.ops().first().grid->text(1, 1), QStringLiteral("before"));
    QCOMPARE(page.ops().first().grid->rows(), 2);
}

void tst_reportpage::document()
{
    ReportDocument doc;
    QCOMPARE(doc.pageSize(), QSizeF(11904, 16832));
    doc.setOrientation(2);
    QCOMPARE(doc.pageSize(), QSizeF(16832, 11904));
    QCOMPARE(doc.pageLayout().orientation(), QPageLayout::Landscape);

    ReportPage a, b, c;
    a.drawText(0, 0, QStringLiteral("a"));
    b.drawText(0, 0, QStringLiteral("b"));
    c.drawText(0, 0, QStringLiteral("c"));
    doc.insertPage(doc.pageCount(), a);
    doc.insertPage(doc.pageCount(), c);
    doc.insertPage(1, b);
    QCOMPARE(doc.pageCount(), 3);
    QCOMPARE(doc.page(1).dump(), QStringList({"text 0 0 b"}));
    QCOMPARE(doc.page(2).dump(), QStringList({"text 0 0 c"}));

    doc.setPaperSizeCode(8); // A3
    QVERIFY(doc.paperWidth() > 16000 && doc.paperHeight() > 23000);
    doc.setPaperSizeCode(9);
    QCOMPARE(doc.paperWidth(), 11904.0);
}

void tst_reportpage::scaling()
{
    QImage at144(10, 10, QImage::Format_RGB32);
    at144.setDotsPerMeterX(qRound(144 / 0.0254));
    at144.setDotsPerMeterY(qRound(144 / 0.0254));
    QCOMPARE(ReportRenderer::scaleFor(&at144), 0.1);
    QPdfWriter pdf(QDir::temp().filePath(QStringLiteral("tst_reportpage.pdf")));
    pdf.setResolution(1200);
    QCOMPARE(ReportRenderer::scaleFor(&pdf), 1200 / 1440.0);

    // One inch square one inch from the corner lands at 144..288 at 144 dpi.
    ReportPage page;
    page.fillRect(1440, 1440, 1440, 1440, Qt::black);
    const QImage img = ReportRenderer::toImage(page, QSizeF(4320, 4320), 144);
    QCOMPARE(img.size(), QSize(432, 432));
    QCOMPARE(inkBox(img), QRect(144, 144, 144, 144));
}

void tst_reportpage::renderShowsSomething()
{
    platform::GridModel grid(3, 3);
    grid.setText(0, 1, QStringLiteral("星期一"));
    grid.setText(1, 1, QStringLiteral("高等数学"));
    ReportPage page;
    page.setFont(QStringLiteral("黑体"), 12);
    page.drawText(1000, 500, QStringLiteral("课程表"));
    page.drawGrid(grid, 1000, 2000, grid.contentWidth(), grid.contentHeight());

    const QImage img = ReportRenderer::toImage(page, QSizeF(11904, 16832));
    const QRect title = inkBox(img.copy(0, 0, img.width(), 2000 / 15));
    QVERIFY(!title.isNull());
    QVERIFY(title.left() >= 1000 / 15 - 1);
    const QRect gridPixels(1000 / 15, 2000 / 15, grid.contentWidth() / 15, grid.contentHeight() / 15);
    QVERIFY(!inkBox(img.copy(gridPixels)).isNull());
}

void tst_reportpage::frameOnTheCellsEdges()
{
    // A grid sized as for a window keeps room beyond its last row and column (the weekly grid 150 twips):
    // its frame on the page stands on the cells' outer edges, on every side, as the page is drawn.
    platform::GridModel grid(3, 3);
    for (int i = 0; i < 3; ++i) {
        grid.setColWidth(i, 1000);
        grid.setRowHeight(i, 500);
    }
    grid.setWidth(3150);
    grid.setHeight(1650);
    ReportPage page;
    page.drawFramedGrid(grid, 1440, 1440, 3150, 1650);
    const QImage img = ReportRenderer::toImage(page, QSizeF(6000, 4000), 96);
    // The cells from 1440 to 4440 by 1440 to 2940 twips, fifteen twips a pixel; the frame's line is one.
    const QRect ink = inkBox(img);
    const QString at = QStringLiteral("ink from %1, %2 to %3, %4")
                           .arg(ink.left())
                           .arg(ink.top())
                           .arg(ink.right())
                           .arg(ink.bottom());
    QVERIFY2(std::abs(ink.left() - 96) <= 1 && std::abs(ink.top() - 96) <= 1, qPrintable(at));
    QVERIFY2(std::abs(ink.right() - 296) <= 1 && std::abs(ink.bottom() - 196) <= 1, qPrintable(at));
}

void tst_reportpage::fitsKeptAcrossZooms()
{
    // The preview keeps how the texts of its tables were fitted while it draws its pages again: a page drawn
    // at one zoom and then at another comes out as the page drawn at the second zoom alone.
    platform::GridModel grid(3, 5);
    grid.setWordWrap(true);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setColWidth(c, 560);
        for (int r = 0; r < grid.rows(); ++r) {
            grid.setRowHeight(r, 420);
            grid.setAlignment(r, c, Qt::AlignCenter);
            grid.setText(r, c,
                         QStringLiteral("高等数学").repeated(c % 3 + 1) +
                             QStringLiteral("\n计科%1班\nA101").arg(r));
        }
    }
    ReportPage page;
    page.drawGrid(grid, 300, 300, grid.contentWidth(), grid.contentHeight());
    const auto draw = [&](double dpi, platform::GridPainter::Fits &fits) {
        const double scale = dpi / 1440;
        QImage img(qCeil(4000 * scale), qCeil(2000 * scale), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        ReportRenderer::render(painter, page, scale, fits);
        return img;
    };
    platform::GridPainter::Fits kept;
    for (const double dpi : {96.0, 192.0, 72.0, 96.0}) {
        platform::GridPainter::Fits fresh;
        QCOMPARE(draw(dpi, kept), draw(dpi, fresh));
    }
}

void tst_reportpage::textsDrawnAsThePainterDrawsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("flags");
    const int unclipped = Qt::TextDontClip;
    QTest::newRow("a line") << QStringLiteral("课程表") << QSize(200, 40)
                            << int(Qt::AlignLeft | Qt::AlignTop | unclipped);
    QTest::newRow("lines in the middle") << QStringLiteral("高等数学\n计科1班\nA101") << QSize(120, 90)
                                         << int(Qt::AlignCenter | Qt::TextWordWrap | unclipped);
    QTest::newRow("lines ended as on Windows")
        << QStringLiteral("高等数学\r\n计科1班") << QSize(120, 90) << int(Qt::AlignCenter | unclipped);
    QTest::newRow("broken at the width") << QStringLiteral("高等数学").repeated(3) << QSize(100, 120)
                                         << int(Qt::AlignCenter | Qt::TextWordWrap | unclipped);
    QTest::newRow("right and bottom") << QStringLiteral("课程28\n教师541") << QSize(150, 100)
                                      << int(Qt::AlignRight | Qt::AlignBottom | unclipped);
    QTest::newRow("letters set closer")
        << QStringLiteral("AVATAR Tomorrow") << QSize(250, 40) << int(Qt::AlignCenter | unclipped);
    QTest::newRow("a tab") << QStringLiteral("课\t程") << QSize(150, 40) << int(Qt::AlignLeft | unclipped);
    QTest::newRow("clipped to its box") << QStringLiteral("高等数学\n计科1班\nA101\n第四行") << QSize(120, 50)
                                        << int(Qt::AlignCenter | Qt::TextWordWrap);
    QTest::newRow("right to left, on the right") << QStringLiteral("שלום עולם ") << QSize(150, 40)
                                                 << int(Qt::AlignRight | Qt::AlignVCenter | unclipped);
    QTest::newRow("a mnemonic") << QStringLiteral("&File") << QSize(150, 40)
                                << int(Qt::AlignLeft | Qt::TextShowMnemonic | unclipped);
}

void tst_reportpage::textsDrawnAsThePainterDrawsThem()
{
    // A text drawn through the fits is laid out once and drawn from its lines wherever it is met again: it
    // shows what the painter's own drawText shows, in a box of its size elsewhere and in one a little wider,
    // and in a larger font afterwards.
    QFETCH(QString, text);
    QFETCH(QSize, box);
    QFETCH(int, flags);
    const QList<QRectF> boxes{QRectF(QPointF(10, 10), box),
                              QRectF(QPointF(30 + box.width(), 10), box + QSize(7, 0)),
                              QRectF(QPointF(20, 30 + box.height()), box)};
    platform::GridPainter::Fits fits;
    const auto drawn = [&](bool throughFits, int pixels) {
        QImage img(2 * box.width() + 60, 2 * box.height() + 60, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        const QFont font = fits.font(QStringLiteral("宋体"), pixels, false, false, &img);
        for (const QRectF &b : boxes) {
            if (throughFits) {
                fits.drawText(painter, font, b, flags, text);
            } else {
                painter.setFont(font);
                painter.drawText(b, flags, text);
            }
        }
        return img;
    };
    for (const int pixels : {24, 30})
        QCOMPARE(drawn(true, pixels), drawn(false, pixels));
}

void tst_reportpage::textTakesTheLargestSizeThatFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<bool>("bold");
    QTest::newRow("three lines") << QStringLiteral("高等数学\n计科1班\nA101") << QSize(560, 420) << false;
    QTest::newRow("lines that break at a size")
        << QStringLiteral("课程153(单)\n课程156(双)") << QSize(840, 470) << false;
    QTest::newRow("a long line") << QStringLiteral("课程182\n班14、班15、班16、班17") << QSize(840, 470)
                                 << false;
    QTest::newRow("a line of figures after")
        << QStringLiteral("课程28\n教师541\n1-16") << QSize(840, 470) << false;
    QTest::newRow("a line of figures first") << QStringLiteral("1-16\n课程28") << QSize(560, 300) << false;
    QTest::newRow("figures alone") << QStringLiteral("1-128") << QSize(940, 170) << false;
    QTest::newRow("letters") << QStringLiteral("AVATAR Tomorrow") << QSize(900, 300) << false;
    QTest::newRow("an empty line") << QStringLiteral("课程\n\n教师") << QSize(560, 420) << false;
    QTest::newRow("bold") << QStringLiteral("高等数学\n计科1班") << QSize(560, 300) << true;
    QTest::newRow("too long for any size")
        << QStringLiteral("高等数学").repeated(8) << QSize(400, 200) << false;
}

void tst_reportpage::textTakesTheLargestSizeThatFits()
{
    // However few sizes the search of a text's size measures, from wherever the texts before it make it
    // start, the text is drawn at the largest size at which it fits its cell, as measuring every size tells
    // (the smallest where none does): drawn after a timetable's text in cells of other sizes and of its own,
    // and again.
    QFETCH(QString, text);
    QFETCH(QSize, cell);
    QFETCH(bool, bold);
    const auto grid = [](const QString &t, const QSize &size, bool b) {
        platform::GridModel g(1, 1);
        g.setFixedRows(0);
        g.setFixedCols(0);
        g.setWordWrap(true);
        g.setColWidth(0, size.width());
        g.setRowHeight(0, size.height());
        g.setAlignment(0, 0, Qt::AlignCenter);
        g.setText(0, 0, t);
        g.setCellFontBold(0, 0, b);
        return g;
    };
    testing::DrawnTexts device(QSize(3000, 3000));
    QPainter painter(&device);
    platform::GridPainter::Fits fits;
    const auto draw = [&](const platform::GridModel &g) {
        platform::GridPainter::paint(painter, g, QRectF(0, 0, g.pictureWidth(), g.pictureHeight()), fits);
    };
    const platform::GridModel own = grid(text, cell, bold);
    for (const QSize &other : {QSize(560, 420), QSize(840, 470), QSize(940, 170), cell})
        draw(grid(QStringLiteral("课程28\n教师541\n1-12(单)"), other, false));
    const qsizetype before = device.sizes().size();
    draw(own);
    draw(own);
    // Every size from the largest down, measured as the painter measures a text in a box.
    const QRectF inner =
        QRectF(QPointF(0, 0), QSizeF(cell))
            .adjusted(platform::GridPainter::TextMargin, platform::GridPainter::TextMarginV,
                      -platform::GridPainter::TextMargin - 15, -15 - platform::GridPainter::TextMarginV);
    const int least = qRound(platform::GridPainter::MinFontSize * 20);
    int largest = least;
    for (int px = qRound(own.font().size * 20); px > least; --px) {
        QFont f(own.font().family);
        f.setBold(bold);
        f.setPixelSize(px);
        painter.setFont(f);
        const QRectF need = painter.boundingRect(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (need.width() <= inner.width() + 0.5 && need.height() <= inner.height() + 0.5) {
            largest = px;
            break;
        }
    }
    const QList<int> sizes = device.sizes().mid(before);
    QVERIFY(!sizes.isEmpty());
    for (const int px : sizes)
        QCOMPARE(px, largest);
}

QTEST_MAIN(tst_reportpage)
#include "tst_reportpage.moc"

void tst_reportpage::gridStateOnPaperKeptFew()
{
    // On paper every pen taken and every rectangle filled is written into the page: a timetable's cells
    // must not each take the text's pen and the line's pen in turn, nor fill a cell with the colour the
    // table was filled with. A larger table takes no more pens than a small one, and fills only its headers.
    auto drawn = [](int n) {
        platform::GridModel grid(n, n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                grid.setText(r, c, QStringLiteral("课程%1").arg(r * n + c));
        ReportPage page;
        page.drawGrid(grid, 300, 300, grid.contentWidth(), grid.contentHeight());
        auto device = std::make_unique<testing::DrawnTexts>(QSize(3000, 3000));
        QPainter painter(device.get());
        ReportRenderer::render(painter, page, 1.0);
        painter.end();
        return device;
    };
    const auto small = drawn(4), large = drawn(16);
    QCOMPARE(large->texts().size(), 16 * 16);
    QCOMPARE(large->penChanges(), small->penChanges());
    QVERIFY2(large->penChanges() <= 4, qPrintable(QString::number(large->penChanges())));
    QCOMPARE(large->fills(), 1 + 16 + 15); // the table, then its header row and column
}

void tst_reportpage::clippedOnlyWhereItCrosses()
{
    // A clip is written out on paper for the text it is set for: only a text that reaches past its cell has
    // one. A text that fits only at the smallest size fits there and has none; one that does not fit even
    // at the smallest size (cut at its end) has its cell's; the table inside its picture needs none.
    platform::GridModel grid(1, 2);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setColWidth(0, 3000);
    grid.setColWidth(1, 3000);
    grid.setRowHeight(0, 150); // room for one line of the smallest size only
    grid.setText(0, 0, QStringLiteral("课程"));
    grid.setText(0, 1, QStringLiteral("课程").repeated(200));
    ReportPage page;
    page.drawGrid(grid, 300, 300, grid.contentWidth(), grid.contentHeight());
    testing::DrawnTexts device(QSize(3000, 3000));
    QPainter painter(&device);
    ReportRenderer::render(painter, page, 1.0);
    painter.end();
    QCOMPARE(device.texts().size(), 2);
    QCOMPARE(device.texts().first(), QStringLiteral("课程"));
    QCOMPARE(device.clips(), 1);
}
