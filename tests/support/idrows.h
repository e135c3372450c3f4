// Rows by id: the program's 32-bit ids, the words of what refuses an id past them, and a lesson row of the
// open timetable written as another program (or the test) writes it, for the tests of lesson and condition
// ids in both programs.
#pragma once

#include <QString>
#include <QVariant>

#include "support/tempprogram.h"

namespace testing
{

// The highest id the program names a row by.
inline constexpr qint64 kHighestId = 2147483647;

// The refusal of a table holding a row whose id is past the program's ids: row is the kind, one of it
// ("一节课", "一条条件").
inline QString idBeyond(qint64 id, const QString &row)
{
    return QStringLiteral("数据文件中有%1的编号（%"
                          "2）超出了本系统能处理的范围（最大为2147483647），它是在本系统之外写入的")
        .arg(row)
        .arg(id);
}

// The refusal of what would add count rows past the highest id, the last id given being last; noun and
// measure name the rows ("课", "节"; "条件", "条").
inline QString idsPassed(qint64 last, qint64 count, const QString &noun, const QString &measure)
{
    return QStringLiteral("%1的编号已用到%2，再加入%3%4就会超出本系统能处理的范围（最大为2147483647）")
        .arg(noun)
        .arg(last)
        .arg(count)
        .arg(measure);
}

// A lesson of one period of the open timetable for class c (banc 班c, course 语文), placed at (xq, jieno)
// or waiting.
struct LessonRow {
    qint64 id = 0;     // 0: the next id the table gives
    qint64 conaid = 1; // its condition; 0 a fixed lesson
    int c = 1;
    int xq = 0;
    int jieno = 0;
    int lx = 1;
    int jsid = 0; // its teacher, named teacher
    QString teacher = QStringLiteral("");
};

inline void addLessonRow(TempProgram &p, bool school, const LessonRow &r)
{
    p.exec(QStringLiteral(
               "insert into %1 (conbid,conaid,lx,bans,banc,kid,lesson,jsid,teacher,js,w12,rooms,roomc,"
               "times,flag,roomid,room,xq,jieno) values (?,?,?,?,?,1,'语文',?,?,1,0,?,'','C',?,0,'',?,?)")
               .arg(p.st.conb()),
           {r.id != 0 ? QVariant(r.id) : QVariant(), r.conaid, r.lx, QStringLiteral(":%1:").arg(r.c),
            QStringLiteral("班%1").arg(r.c), r.jsid, r.teacher, school ? "A" : "D", r.xq > 0 ? 1 : 0, r.xq,
            r.jieno});
}

} // namespace testing
