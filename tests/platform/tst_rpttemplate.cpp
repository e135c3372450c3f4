// The report window: its toolbar as the users know it, closing, paging, zoom, and printing to PDF.
#include <QAction>
#include <QPrinter>
#include <QSignalSpy>
#include <QtTest>

#include "platform/ui/rpttemplate.h"

using platform::ReportDocument;
using platform::ReportPage;
using platform::rpttemplate;

namespace
{
ReportDocument threePages()
{
    ReportDocument doc;
    for (int i = 1; i <= 3; ++i) {
        ReportPage p;
        p.setFont(QStringLiteral("宋体"), 12);
        p.drawText(1000, 1000, QStringLiteral("第%1页").arg(i));
        p.drawRect(900, 900, 3000, 600);
        doc.addPage(p);
    }
    return doc;
}
} // namespace

class tst_rpttemplate : public QObject
{
    Q_OBJECT
  private slots:
    void toolbar_data();
    void toolbar();
    void closeToolClosesOtherToolsDoNot();
    void paging();
    void printsToPdf();
};

void tst_rpttemplate::toolbar_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("0") << 0 << "目录"
                       << "目录" << false;
    QTest::newRow("2") << 2 << "打印"
                       << "打印" << true;
    QTest::newRow("4") << 4 << "缩小"
                       << "缩小" << true;
    QTest::newRow("5") << 5 << "放大"
                       << "放大" << true;
    QTest::newRow("6") << 6 << "缩放比例"
                       << "缩放比例" << true;
    QTest::newRow("10") << 10 << "页码："
                        << "直接输入页码" << true;
    QTest::newRow("12") << 12 << "前一页"
                        << "前一页" << false;
    QTest::newRow("13") << 13 << "后一页"
                        << "后一页" << false;
    QTest::newRow("14") << 14 << "    关闭    "
                        << "关闭" << true;
}

void tst_rpttemplate::toolbar()
{
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    QFETCH(bool, enabled);
    rpttemplate w(threePages());
    QCOMPARE(w.windowTitle(), QStringLiteral("打印预览"));
    QCOMPARE(w.toolCount(), 15);
    QAction *a = w.tool(position);
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->toolTip(), tooltip);
    QCOMPARE(a->isEnabled(), enabled);
    for (int sep : {1, 3, 7, 11})
        QVERIFY(w.tool(sep)->isSeparator());
}

void tst_rpttemplate::closeToolClosesOtherToolsDoNot()
{
    rpttemplate w(threePages());
    int printed = 0;
    w.choosePrinter = [&](QPrinter &, int) {
        ++printed;
        return false; // the user cancels the print dialog
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int p : {rpttemplate::ToolPrint, rpttemplate::ToolZoomOut, rpttemplate::ToolZoomIn,
                  rpttemplate::ToolPrevious, rpttemplate::ToolNext})
        w.tool(p)->trigger();
    QVERIFY(w.isVisible());
    QCOMPARE(printed, 1);

    // Disabled tools do nothing.
    w.toolClick(w.tool(rpttemplate::ToolBack));
    QVERIFY(w.isVisible());

    QSignalSpy rejected(&w, &QDialog::rejected);
    w.tool(rpttemplate::ToolClose)->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(rejected.count(), 1);
}

void tst_rpttemplate::paging()
{
    rpttemplate w(threePages());
    QCOMPARE(w.currentPage(), 0);
    QVERIFY(!w.tool(rpttemplate::ToolPrevious)->isEnabled());
    w.toolClick(w.tool(rpttemplate::ToolNext));
    w.toolClick(w.tool(rpttemplate::ToolNext));
    w.toolClick(w.tool(rpttemplate::ToolNext)); // already on the last page
    QCOMPARE(w.currentPage(), 2);
    QVERIFY(!w.tool(rpttemplate::ToolNext)->isEnabled());
    w.setCurrentPage(-5);
    QCOMPARE(w.currentPage(), 0);

    QCOMPARE(w.zoom(), 1.0);
    w.toolClick(w.tool(rpttemplate::ToolZoomIn));
    QVERIFY(w.zoom() > 1.0);
    for (int i = 0; i < 20; ++i)
        w.zoomOut();
    QVERIFY(w.zoom() > 0);

    // Pages added after the window was made show once it refreshes (as on showing it).
    rpttemplate empty;
    QCOMPARE(empty.document().pageCount(), 0);
    empty.document().addPage(ReportPage());
    empty.refresh();
    QCOMPARE(empty.currentPage(), 0);
}

void tst_rpttemplate::printsToPdf()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    ReportDocument doc = threePages();
    doc.setOrientation(ReportDocument::Landscape);
    rpttemplate w(doc);
    int offered = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    w.choosePrinter = [&](QPrinter &printer, int pageCount) {
        offered = pageCount;
        orientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    QVERIFY(w.print());
    QCOMPARE(offered, 3);
    QCOMPARE(orientation, QPageLayout::Landscape);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

QTEST_MAIN(tst_rpttemplate)
#include "tst_rpttemplate.moc"
