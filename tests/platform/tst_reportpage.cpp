// Report pages: operation lists, rounding of print units, paper and orientation, the renderer's scaling.
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include "platform/gridmodel.h"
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
    void document();
    void scaling();
    void renderShowsSomething();
    void fitsKeptAcrossZooms();
    void gridStateOnPaperKeptFew();
    void clippedOnlyWhereItCrosses();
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
