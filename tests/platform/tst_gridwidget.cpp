// The grid on screen: joined cells, sizes in pixels, hit tests and drops, long texts cut at their ends.
#include <QMimeData>
#include <QPaintDevice>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "platform/gridpainter.h"
#include "platform/ui/gridwidget.h"
#include "support/drawntexts.h"

using platform::GridCellRef;
using platform::GridWidget;

namespace
{
// A device of the screen's resolution that counts how often a text laid out for it asks its resolution:
// once for every line measured.
class CountingDevice : public QPaintDevice
{
  public:
    mutable int asked = 0;
    QPaintEngine *paintEngine() const override { return nullptr; }

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDpiY) ++asked;
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 1000;
        }
    }
};

// The program's style, keeping the longest text it was asked to place an item's text for.
class PlacingStyle : public QProxyStyle
{
  public:
    mutable qsizetype longest = 0;
    QRect subElementRect(SubElement e, const QStyleOption *opt, const QWidget *w) const override
    {
        if (e == SE_ItemViewItemText)
            if (const auto *v = qstyleoption_cast<const QStyleOptionViewItem *>(opt))
                longest = std::max(longest, v->text.size());
        return QProxyStyle::subElementRect(e, opt, w);
    }
};
} // namespace

class tst_gridwidget : public QObject
{
    Q_OBJECT
  private slots:
    void showsTheModel();
    void tooltipHoldsTheWholeText();
    void longTextEndsInEllipsis_data();
    void longTextEndsInEllipsis();
    void lowRowShowsItsTopLines();
    void fullCellLaysOutWhatItShows();
    void noCharacterAloneOnALine_data();
    void noCharacterAloneOnALine();
    void bandCaptionKeepsItsCharacters_data();
    void bandCaptionKeepsItsCharacters();
    void cellsFitAsEachAlone();
    void drops();
    void refreshKeepsTheScrollPosition();
    void fixedRowsAndColumnsStayInPlace();
};

void tst_gridwidget::showsTheModel()
{
    GridWidget w;
    platform::GridModel &g = w.grid();
    g.setRows(3);
    g.setCols(3);
    g.setText(0, 0, QStringLiteral("课程"));
    g.setText(0, 1, QStringLiteral("课程"));
    g.setMergeCells(platform::MergeMode::RestrictColumns);
    g.setMergeRow(0, true);
    g.setColWidth(0, 270);
    g.setColWidth(1, 300);
    g.setRowHeight(0, 300);
    g.setCellBackground(2, 2, QColor(150, 250, 150));
    w.refresh();

    QCOMPARE(w.columnSpan(0, 0), 2);
    QCOMPARE(w.columnWidth(0), 18);
    QCOMPARE(w.columnWidth(1), 20);
    QCOMPARE(w.rowHeight(0), 20);
    QCOMPARE(w.model()->rowCount(), 3);
    QCOMPARE(w.model()->index(2, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(150, 250, 150));

    w.resize(400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.grid().width(), w.width() * 15);

    // The cell under the point, also inside a joined block.
    const QRect second = w.cellRectPixels(0, 1);
    QCOMPARE(w.cellAt(second.center()), (GridCellRef{0, 1}));
    QSignalSpy clicks(&w, &GridWidget::cellClicked);
    const QRect target = w.cellRectPixels(2, 1);
    QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, target.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first(), QVariantList({2, 1}));
    QCOMPARE(w.grid().row(), 2);
    QCOMPARE(w.grid().col(), 1);
}

void tst_gridwidget::tooltipHoldsTheWholeText()
{
    // A master-table row is 400 twips high: three lines of a lesson do not fit, the tooltip holds them all.
    GridWidget w;
    platform::GridModel &g = w.grid();
    g.setRows(3);
    g.setCols(3);
    g.setRowHeight(2, 400);
    g.setText(0, 1, QStringLiteral("星期一"));
    g.setText(2, 1, QStringLiteral("数据结构\r\n张三\r\n教101"));
    w.refresh();
    auto tip = [&](int r, int c) { return w.model()->index(r, c).data(Qt::ToolTipRole).toString(); };
    QCOMPARE(tip(2, 1), QStringLiteral("数据结构\n张三\n教101"));
    QCOMPARE(tip(2, 2), QString()); // an empty cell has none
    QCOMPARE(tip(0, 1), QString()); // nor has a header cell
}

void tst_gridwidget::longTextEndsInEllipsis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QStringList>("starts"); // the beginning of each line drawn; "…" ends those cut
    QTest::addColumn<QList<bool>>("cut");
    QTest::newRow("one long word") << "MATEMATICAGENERALE" << true << QStringList{"MAT"} << QList<bool>{true};
    QTest::newRow("without wrapping")
        << "MATEMATICA GENERALE" << false << QStringList{"MAT"} << QList<bool>{true};
    QTest::newRow("lines of a lesson")
        << "MATEMATICAGENERALE\r\nROSSI\r\nA1" << true << QStringList{"MAT", "ROSSI", "A1"}
        << QList<bool>{true, false, false};
    QTest::newRow("words that wrap") << "AB CD EF GH IJ KL MN" << true << QStringList{"AB CD"}
                                     << QList<bool>{false};
    QTest::newRow("short") << "数学" << true << QStringList{"数学"} << QList<bool>{false};
}

void tst_gridwidget::longTextEndsInEllipsis()
{
    // A centred name wider than its cell shows its start and ends in "…", rather than losing both ends
    // ("ATEMATIC" for "MATEMATICA").
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(QStringList, starts);
    QFETCH(QList<bool>, cut);
    GridWidget w;
    platform::GridModel &g = w.grid();
    g.setRows(2);
    g.setCols(2);
    g.setWordWrap(wrap);
    g.setColWidth(1, 1080); // a master table's period column: 72 pixels
    g.setRowHeight(1, 900);
    g.setAlignment(1, 1, Qt::AlignCenter);
    g.setText(1, 1, text);
    w.refresh();
    w.resize(300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    const QStringList shown = w.shownText(1, 1).split(u'\n');
    QCOMPARE(shown.size(), starts.size());
    const QFontMetrics fm(w.model()->index(1, 1).data(Qt::FontRole).value<QFont>());
    testing::DrawnTexts drawn(w.size()); // what the cell draws, line by line
    w.render(&drawn);
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(shown[i].startsWith(starts[i]), qPrintable(shown[i]));
        QCOMPARE(shown[i].endsWith(u'…'), cut[i]);
        if (cut[i]) QVERIFY2(fm.horizontalAdvance(shown[i]) < w.columnWidth(1), qPrintable(shown[i]));
        // A line that fits is drawn as it is; a paragraph the cell wraps is drawn in lines.
        const bool fits = fm.horizontalAdvance(shown[i]) < w.columnWidth(1);
        QVERIFY2(fits ? drawn.texts().contains(shown[i]) : drawn.texts().join(u' ') == shown[i],
                 qPrintable(drawn.texts().join(u'|')));
    }
}

void tst_gridwidget::lowRowShowsItsTopLines()
{
    // A master-table row (400 twips) lower than the three lines of a lesson: the lines at its top show, the
    // last of them ends in one "…", also where the course name is cut.
    GridWidget w;
    platform::GridModel &g = w.grid();
    g.setRows(2);
    g.setCols(3);
    g.setWordWrap(true);
    g.setColWidth(1, 1080);
    g.setColWidth(2, 1080);
    g.setRowHeight(1, 400);
    g.setAlignment(1, 1, Qt::AlignCenter);
    g.setAlignment(1, 2, Qt::AlignCenter);
    g.setText(1, 1, QStringLiteral("MATEMATICAGENERALE\r\nROSSI\r\nA101"));
    g.setText(1, 2, QStringLiteral("英语\r\n王老师\r\nB202"));
    w.refresh();
    w.resize(300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    testing::DrawnTexts drawn(w.size());
    w.render(&drawn);
    for (int c : {1, 2}) {
        const QStringList shown = w.shownText(1, c).split(u'\n');
        QVERIFY2(shown.size() < 3, qPrintable(shown.join(u'|')));
        QVERIFY2(shown.first().startsWith(c == 1 ? QStringLiteral("MAT") : QStringLiteral("英语")),
                 qPrintable(shown.first()));
        QVERIFY2(shown.last().endsWith(u'…') && !shown.last().endsWith(QStringLiteral("……")),
                 qPrintable(shown.last()));
        for (const QString &line : shown)
            QVERIFY2(drawn.texts().contains(line), qPrintable(drawn.texts().join(u'|')));
    }
}

void tst_gridwidget::fullCellLaysOutWhatItShows()
{
    // The cell of the lessons without a room at a busy period holds hundreds of lines, of which it shows a
    // few: it lays out those, and the place of its text is asked for without its length.
    QStringList lessons;
    for (int i = 0; i < 400; ++i)
        lessons << QStringLiteral("高等数学%1\n计科%1班(单)").arg(i);
    const QString text = lessons.join(u'\n');
    const QString few = lessons.mid(0, 5).join(u'\n');
    const QFont font(QStringLiteral("宋体"), 9);
    CountingDevice full, shortOne;
    const QString shown = platform::GridPainter::elideLines(text, font, 80, true, &full, 60);
    QCOMPARE(shown, platform::GridPainter::elideLines(few, font, 80, true, &shortOne, 60));
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY2(full.asked <= shortOne.asked,
             qPrintable(QStringLiteral("%1 %2").arg(full.asked).arg(shortOne.asked)));

    auto *style = new PlacingStyle;
    QApplication::setStyle(style);
    GridWidget w;
    platform::GridModel &g = w.grid();
    g.setRows(2);
    g.setCols(2);
    g.setWordWrap(true);
    g.setColWidth(1, 1500);
    g.setRowHeight(1, 900);
    g.setText(1, 1, text);
    w.refresh();
    w.resize(300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    testing::DrawnTexts drawn(w.size());
    w.render(&drawn);
    QVERIFY(w.shownText(1, 1).startsWith(QStringLiteral("高等数学0")));
    QVERIFY2(style->longest < 10, qPrintable(QString::number(style->longest)));
}

// The first line of a text broken into lines that holds one Chinese character alone, where the column holds
// two or more to a line (a column one character wide stacks them by need).
static QString characterAlone(const QStringList &lines)
{
    auto chinese = [](const QString &l) {
        return std::count_if(l.begin(), l.end(), [](QChar c) { return c.unicode() >= 0x3400; });
    };
    const bool twoFit =
        std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return chinese(l) > 1; });
    for (const QString &l : lines)
        if (twoFit && l.trimmed().size() == 1 && chinese(l) == 1) return l;
    return QString();
}

void tst_gridwidget::noCharacterAloneOnALine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("balanced"); // how the course name shows in some column narrower than it
    QTest::newRow("four characters") << QStringLiteral("学业评价") << QStringLiteral("学业\n评价");
    QTest::newRow("lines of a lesson")
        << QStringLiteral("学业评价\r\n王老师\r\nA101") << QStringLiteral("学业\n评价\n王老师\nA101");
    QTest::newRow("five characters") << QStringLiteral("数据库原理") << QStringLiteral("数据库\n原理");
}

void tst_gridwidget::noCharacterAloneOnALine()
{
    // A day column too narrow for a course name wraps it, on screen and on paper, without leaving one
    // character alone on a line ("学业评" over "价"): the break moves, or the name is cut with "…".
    QFETCH(QString, text);
    QFETCH(QString, balanced);
    GridWidget w;
    platform::GridModel &g = w.grid();
    g.setRows(2);
    g.setCols(2);
    g.setWordWrap(true);
    g.setFont(platform::GridFont{QStringLiteral("宋体"), 9, false});
    g.setRowHeight(1, 2400);
    g.setAlignment(1, 1, Qt::AlignCenter);
    g.setText(1, 1, text);
    w.resize(300, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    bool seen = false;
    for (int px = 16; px <= 90; px += 2) {
        g.setColWidth(1, px * 15);
        w.refresh();
        const QString shown = w.shownText(1, 1);
        seen = seen || shown == balanced;
        // What the cell draws on screen, and the same grid on paper.
        testing::DrawnTexts screen(w.size());
        w.render(&screen);
        QVERIFY2(characterAlone(screen.texts()).isEmpty(),
                 qPrintable(QString::number(px) + ": " + screen.texts().join(u'|')));
        testing::DrawnTexts paper(QSize(400, 400));
        {
            QPainter painter(&paper);
            platform::GridPainter::paint(painter, g,
                                         QRectF(0, 0, g.pictureWidth() / 15.0, g.pictureHeight() / 15.0));
        }
        QVERIFY2(characterAlone(paper.texts()).isEmpty(),
                 qPrintable(QString::number(px) + ": " + paper.texts().join(u'|')));
    }
    QVERIFY(seen);
}

void tst_gridwidget::bandCaptionKeepsItsCharacters_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("twips"); // the label column's width
    QTest::newRow("morning") << QStringLiteral("上      午") << 270;
    QTest::newRow("afternoon") << QStringLiteral("下      午") << 270;
    QTest::newRow("evening") << QStringLiteral("晚      上") << 270;
    QTest::newRow("a period number") << QStringLiteral("12") << 270;
    QTest::newRow("a wider column") << QStringLiteral("上      午") << 300;
}

void tst_gridwidget::bandCaptionKeepsItsCharacters()
{
    // The part-of-day caption of a weekly grid stands one character above the other in a column about 18
    // pixels wide: a character that fits the cell is drawn, never replaced by "…".
    QFETCH(QString, caption);
    QFETCH(int, twips);
    GridWidget w;
    platform::GridModel &g = w.grid();
    g.setRows(5);
    g.setCols(3);
    g.setWordWrap(true);
    g.setMergeCells(platform::MergeMode::RestrictColumns);
    g.setMergeCol(0, true);
    g.setColWidth(0, twips);
    g.setColWidth(1, twips);
    g.setColAlignment(0, Qt::AlignCenter);
    for (int r = 1; r < 5; ++r) {
        g.setRowHeight(r, 600);
        g.setText(r, 0, caption);
    }
    w.refresh();
    w.resize(300, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    const QString shown = w.shownText(1, 0);
    QVERIFY2(!shown.contains(u'…'), qPrintable(shown));
    testing::DrawnTexts drawn(w.size());
    w.render(&drawn);
    const QString all = drawn.texts().join(QString());
    for (const QChar ch : caption)
        if (!ch.isSpace()) QVERIFY2(all.contains(ch), qPrintable(drawn.texts().join(u'|')));
    QVERIFY2(!all.contains(u'…'), qPrintable(drawn.texts().join(u'|')));
}

void tst_gridwidget::cellsFitAsEachAlone()
{
    // A table on paper measures a text once for the cells of one size that show it, and starts the search
    // for a text's size from the sizes others took: every cell is drawn exactly as if it were the only
    // text of its grid, whatever the texts before it.
    QStringList texts;
    for (int n = 1; n <= 9; ++n)
        texts << QStringLiteral("高等数学").repeated(n % 4 + 1) +
                     QStringLiteral("\n计科%1班\nA10%2").arg(n).arg(n % 3)
              << QStringLiteral("体育");
    texts << texts.mid(0, 6); // met again, after texts of other sizes
    platform::GridModel g(3, int(texts.size()));
    g.setWordWrap(true);
    g.setFixedRows(0);
    g.setFixedCols(0);
    for (int c = 0; c < texts.size(); ++c)
        g.setColWidth(c, 560);
    g.setRowHeight(1, 420);
    g.setRowHeight(2, 300); // the same texts in lower cells, another size fits them
    for (int c = 0; c < texts.size(); ++c)
        for (int r = 1; r <= 2; ++r) {
            g.setText(r, c, texts.at(c));
            g.setAlignment(r, c, Qt::AlignCenter);
            if (c % 5 == 0) g.setCellFontBold(r, c, true);
        }
    const double scale = 480 / 1440.0;
    const auto picture = [&](const platform::GridModel &m) {
        QImage image(qCeil(m.pictureWidth() * scale), qCeil(m.pictureHeight() * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::GridPainter::paint(painter, m, QRectF(QPointF(0, 0), QSizeF(image.size())));
        return image;
    };
    const QImage together = picture(g);
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < texts.size(); ++c) {
            platform::GridModel alone = g;
            alone.clear();
            for (int rr = 0; rr < g.rows(); ++rr)
                for (int cc = 0; cc < g.cols(); ++cc)
                    alone.setAlignment(rr, cc, Qt::AlignCenter);
            alone.setText(r, c, texts.at(c));
            if (c % 5 == 0) alone.setCellFontBold(r, c, true);
            const QRect cell(qFloor(g.colLeft(c) * scale), qFloor(g.rowTop(r) * scale),
                             qFloor(g.colWidth(c) * scale), qFloor(g.rowHeight(r) * scale));
            QVERIFY2(picture(alone).copy(cell) == together.copy(cell),
                     qPrintable(QStringLiteral("%1,%2").arg(r).arg(c)));
        }
}

void tst_gridwidget::drops()
{
    GridWidget w;
    w.grid().setRows(3);
    w.grid().setCols(3);
    w.refresh();
    w.resize(400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QSignalSpy moved(&w, &GridWidget::cellDropped);
    QSignalSpy dropped(&w, &GridWidget::dropped);
    std::unique_ptr<QMimeData> cell(GridWidget::cellMimeData(0, 1));
    QVERIFY(w.handleDrop(cell.get(), w.cellRectPixels(2, 2).center(), &w));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first(), QVariantList({0, 1, 2, 2}));

    QMimeData item;
    item.setText(QStringLiteral("a lesson"));
    QVERIFY(w.handleDrop(&item, w.cellRectPixels(1, 2).center(), nullptr));
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().at(0).toInt(), 1);
    QCOMPARE(dropped.first().at(1).toInt(), 2);

    QVERIFY(!w.handleDrop(&item, QPoint(390, 290), nullptr)); // beyond the cells
    QCOMPARE(dropped.count(), 1);
}

void tst_gridwidget::refreshKeepsTheScrollPosition()
{
    // A wide table whose fill leaves the current cell in its label column: the labels must stay in view.
    GridWidget w;
    w.resize(300, 200);
    w.show();
    platform::GridModel &g = w.grid();
    g.setRows(30);
    g.setCols(40);
    g.setFixedRows(1);
    g.setFixedCols(1);
    for (int c = 0; c < g.cols(); ++c)
        g.setColWidth(c, 1350);
    for (int r = 0; r < g.rows(); ++r)
        g.setText(r, 0, QStringLiteral("label %1").arg(r));
    g.setCurrent(29, 1);
    w.refresh();
    QCOMPARE(w.horizontalScrollBar()->value(), 0);
    QCOMPARE(w.verticalScrollBar()->value(), 0);
    w.horizontalScrollBar()->setValue(5);
    g.setCurrent(2, 0);
    w.refresh();
    QCOMPARE(w.horizontalScrollBar()->value(), 5);
}

void tst_gridwidget::fixedRowsAndColumnsStayInPlace()
{
    // A master table: two header rows and a column of names stay in place while the lessons scroll under
    // them; a point of the view means the cell drawn there, for clicks as for hit tests.
    GridWidget w;
    w.resize(400, 300);
    platform::GridModel &g = w.grid();
    g.setRows(30);
    g.setCols(40);
    g.setFixedRows(2);
    g.setFixedCols(1);
    for (int c = 0; c < g.cols(); ++c) {
        g.setColWidth(c, 1350);
        g.setText(0, c, QStringLiteral("day %1").arg(c));
    }
    for (int r = 0; r < g.rows(); ++r) {
        g.setRowHeight(r, 450);
        g.setText(r, 0, QStringLiteral("class %1").arg(r));
    }
    g.setText(12, 9, QStringLiteral("lesson"));
    w.refresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.horizontalScrollBar()->setValue(500);
    w.verticalScrollBar()->setValue(200);
    QCOMPARE(w.fixedWidthPixels(), 90);
    QCOMPARE(w.fixedHeightPixels(), 60);

    // Where the cells are.
    QCOMPARE(w.cellRectPixels(12, 0).left(), 0);
    QCOMPARE(w.cellRectPixels(12, 0).top(), 12 * 30 - 200);
    QCOMPARE(w.cellRectPixels(0, 9).top(), 0);
    QCOMPARE(w.cellRectPixels(0, 9).left(), 9 * 90 - 500);
    QCOMPARE(w.cellRectPixels(0, 0).topLeft(), QPoint(0, 0));
    QCOMPARE(w.cellRectPixels(12, 9).topLeft(), QPoint(9 * 90 - 500, 12 * 30 - 200));

    // What a point means.
    QCOMPARE(w.cellAt(w.cellRectPixels(12, 0).center()), (GridCellRef{12, 0}));
    QCOMPARE(w.cellAt(w.cellRectPixels(0, 9).center()), (GridCellRef{0, 9}));
    QCOMPARE(w.cellAt(QPoint(5, 5)), (GridCellRef{0, 0}));
    QCOMPARE(w.cellAt(w.cellRectPixels(12, 9).center()), (GridCellRef{12, 9}));
    QCOMPARE(w.indexAt(w.cellRectPixels(12, 0).center()), w.model()->index(12, 0));
    QCOMPARE(w.visualRect(w.model()->index(12, 0)).topLeft(), w.cellRectPixels(12, 0).topLeft());
    // The point of the whole grid it stands for, twips: a name or a header where it stays, a lesson where it
    // scrolled to.
    const QPoint in(3, 4);
    QCOMPARE(w.hitAt(w.cellRectPixels(12, 0).topLeft() + in).twips, QPoint(45, 12 * 450 + 60));
    QCOMPARE(w.hitAt(w.cellRectPixels(0, 9).topLeft() + in).twips, QPoint(9 * 1350 + 45, 60));
    QCOMPARE(w.hitAt(w.cellRectPixels(12, 9).topLeft() + in).twips, QPoint(9 * 1350 + 45, 12 * 450 + 60));

    // What is drawn: the names and the headers where they stay, the lesson where it scrolled to.
    testing::DrawnTexts drawn(w.size());
    w.render(&drawn);
    for (const QString &t : {QStringLiteral("class 12"), QStringLiteral("day 9"), QStringLiteral("lesson")})
        QVERIFY2(drawn.texts().contains(t), qPrintable(drawn.texts().join(u'|')));

    // A click on a name is a click on its cell and leaves the view where it is.
    QSignalSpy clicks(&w, &GridWidget::cellClicked);
    QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, w.cellRectPixels(12, 0).center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first(), QVariantList({12, 0}));
    QCOMPARE(w.horizontalScrollBar()->value(), 500);
    QCOMPARE(w.verticalScrollBar()->value(), 200);
    // A cell moved to by the keyboard comes out from under the fixed ones.
    w.scrollTo(w.model()->index(12, 5));
    QCOMPARE(w.cellRectPixels(12, 5).left(), 90);
}

QTEST_MAIN(tst_gridwidget)
#include "tst_gridwidget.moc"
