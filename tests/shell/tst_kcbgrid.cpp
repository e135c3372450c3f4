// The weekly grid layout: sizes, labels, joined label cells and the part-of-day colours.
#include <QtTest>

#include "shell/appstate.h"
#include "shell/kcbgrid.h"

using platform::GridModel;

namespace
{
shell::AppState state(int js1, int js2, int js3, int ndays)
{
    shell::AppState st;
    st.js1 = js1;
    st.js2 = js2;
    st.js3 = js3;
    st.ndays = ndays;
    // The days shown have every part that has periods; the others none.
    for (int d = 1; d <= 7; ++d)
        st.days[d] = d <= ndays ? QStringLiteral("%1%2%3").arg(js1 > 0).arg(js2 > 0).arg(js3 > 0)
                                : QStringLiteral("000");
    return st;
}

GridModel sizedGrid(int w, int h)
{
    GridModel g;
    g.setWidth(w);
    g.setHeight(h);
    return g;
}
} // namespace

class tst_kcbgrid : public QObject
{
    Q_OBJECT
  private slots:
    void workedExample();
    void eveningAndSunday();
    void plainColourThenBands();
    void emptyTimetable();
    void slotsOutsideTheWeek();
};

void tst_kcbgrid::workedExample()
{
    GridModel g = sizedGrid(9000, 4000);
    g.setRows(8);
    g.setCols(8);
    g.setText(3, 4, QStringLiteral("高等数学")); // the timetable's own cells are left alone
    shell::setkcbgrid(g, state(4, 3, 0, 6), -1);

    QCOMPARE(g.rows(), 8);
    QCOMPARE(g.cols(), 8);
    QCOMPARE(g.colWidth(0), 270);
    QCOMPARE(g.colWidth(1), 270);
    for (int j = 2; j < 8; ++j)
        QCOMPARE(g.colWidth(j), 1385); // (9000 - 690) / 6
    QCOMPARE(g.rowHeight(0), 300);
    for (int i = 1; i < 8; ++i)
        QCOMPARE(g.rowHeight(i), 507); // 507.1 taken to a whole twip

    QCOMPARE(g.rowTexts(0),
             QStringList({"课程", "课程", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"}));
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(g.text(i, 0), QStringLiteral("上      午"));
    for (int i = 5; i <= 7; ++i)
        QCOMPARE(g.text(i, 0), QStringLiteral("下      午"));
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(g.text(i, 1), QString::number(i));
    QCOMPARE(g.text(3, 4), QStringLiteral("高等数学"));

    // "课程" shows as one header cell; each part of the day as one label cell.
    QCOMPARE(g.spans(), QList<QRect>({QRect(0, 0, 2, 1), QRect(0, 1, 1, 4), QRect(0, 5, 1, 3)}));

    for (int i = 1; i <= 7; ++i)
        for (int j = 2; j < 8; ++j) {
            if (i <= 4)
                QVERIFY(!g.hasCellBackground(i, j));
            else
                QCOMPARE(g.cellBackground(i, j), QColor(255, 255, 192));
        }
    for (int i = 0; i < 8; ++i) {
        QVERIFY(!g.hasCellBackground(i, 0));
        QVERIFY(!g.hasCellBackground(i, 1));
    }
    for (int j = 0; j < 8; ++j) {
        QVERIFY(!g.hasCellBackground(0, j));
        QCOMPARE(g.colAlignment(j), Qt::Alignment(Qt::AlignCenter));
    }
    QVERIFY(g.wordWrap());
    QCOMPARE(g.row(), 7);
    QCOMPARE(g.col(), 7);
}

void tst_kcbgrid::eveningAndSunday()
{
    GridModel g = sizedGrid(9000, 4000);
    shell::setkcbgrid(g, state(4, 3, 2, 7), -1);
    QCOMPARE(g.rows(), 10);
    QCOMPARE(g.cols(), 9);
    QCOMPARE(g.text(0, 8), QStringLiteral("星期天"));
    QCOMPARE(g.text(8, 0), QStringLiteral("晚      上"));
    QCOMPARE(g.text(9, 0), QStringLiteral("晚      上"));
    QCOMPARE(g.cellBackground(9, 8), QColor(224, 224, 224));
    QCOMPARE(g.cellBackground(7, 2), QColor(255, 255, 192));
    QCOMPARE(g.rowHeight(1), 394); // (4000 - 450) / 9 = 394.4
    QCOMPARE(g.colWidth(2), 1187); // (9000 - 690) / 7 = 1187.1
    QVERIFY(g.spans().contains(QRect(0, 8, 1, 2)));
}

void tst_kcbgrid::plainColourThenBands()
{
    GridModel g = sizedGrid(14000, 8600);
    const shell::AppState st = state(4, 3, 2, 6);
    shell::setkcbgrid(g, st, 0);
    for (int i = 1; i <= 9; ++i)
        for (int j = 2; j <= 7; ++j)
            QCOMPARE(g.cellBackground(i, j), QColor(Qt::white));
    QVERIFY(!g.hasCellBackground(0, 2));
    QVERIFY(!g.hasCellBackground(1, 0));

    shell::setkcbgrid(g, st, -1);
    QVERIFY(g.hasCellBackground(1, 2)); // the morning keeps the plain colour it was given
    QCOMPARE(g.cellBackground(1, 2), QColor(Qt::white));
    QCOMPARE(g.cellBackground(5, 2), QColor(255, 255, 192));
    QCOMPARE(g.cellBackground(8, 7), QColor(224, 224, 224));
}

void tst_kcbgrid::emptyTimetable()
{
    GridModel g = sizedGrid(9000, 4000);
    shell::setkcbgrid(g, state(0, 0, 0, 0), -1);
    QCOMPARE(g.rows(), 1);
    QCOMPARE(g.cols(), 2);
    QCOMPARE(g.rowTexts(0), QStringList({"课程", "课程"}));
    QCOMPARE(g.row(), 0);
    QCOMPARE(g.col(), 0);

    // A grid too small for its rows keeps the sizes it had rather than taking negative ones.
    GridModel small = sizedGrid(300, 300);
    shell::setkcbgrid(small, state(4, 3, 0, 6), -1);
    QCOMPARE(small.rowHeight(1), GridModel::DefaultRowHeight);
    QCOMPARE(small.colWidth(2), GridModel::DefaultColWidth);
}

// A day with only its afternoon: its morning cells are closed, a dark grey that no band or mark has, on
// screen and on paper, while the evening that is switched on keeps its light grey; once the day has its
// morning again, the next layout gives the morning back its own colour, and a mark on a morning cell stays
// as the layout always left it.
void tst_kcbgrid::slotsOutsideTheWeek()
{
    using shell::kcbcolor;
    for (const QColor &c : {kcbcolor::morning(), kcbcolor::afternoon(), kcbcolor::evening(),
                            kcbcolor::plain(), kcbcolor::candidate(), kcbcolor::picked()})
        QVERIFY(kcbcolor::closed() != c);
    GridModel g = sizedGrid(14000, 8600);
    shell::AppState st = state(4, 3, 2, 6);
    st.days[6] = QStringLiteral("011");
    st.days[5] = QStringLiteral("110");
    shell::setkcbgrid(g, st, -1);
    QCOMPARE(g.cellBackground(1, 7), kcbcolor::closed());
    QCOMPARE(g.cellBackground(5, 7), kcbcolor::afternoon());
    QCOMPARE(g.cellBackground(8, 7), kcbcolor::evening()); // Saturday's evening is on
    QCOMPARE(g.cellBackground(8, 6), kcbcolor::closed());  // Friday's is not
    QVERIFY(!g.hasCellBackground(1, 6));
    shell::setkcbgrid(g, st, 0);
    QCOMPARE(g.cellBackground(1, 7), kcbcolor::closed());
    QCOMPARE(g.cellBackground(8, 6), kcbcolor::closed());
    QCOMPARE(g.cellBackground(8, 7), kcbcolor::plain());
    QCOMPARE(g.cellBackground(1, 6), kcbcolor::plain());

    shell::setkcbgrid(g, st, -1);
    g.setCellBackground(2, 6, kcbcolor::candidate());
    st.days[6] = QStringLiteral("110");
    shell::setkcbgrid(g, st, -1);
    QCOMPARE(g.cellBackground(1, 7), kcbcolor::morning());
    QCOMPARE(g.cellBackground(8, 7), kcbcolor::closed());
    QCOMPARE(g.cellBackground(2, 6), kcbcolor::candidate());
}

QTEST_GUILESS_MAIN(tst_kcbgrid)
#include "tst_kcbgrid.moc"
