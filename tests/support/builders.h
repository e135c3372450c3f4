// Small row builders for fixtures: dictionary entries, conditions and lessons with sensible defaults.
#pragma once

#include <QString>

#include "support/tempprogram.h"

namespace testing
{

int addArea(TempProgram &p, const QString &name);
int addPart(TempProgram &p, const QString &name, int qyid = 0);
int addClass(TempProgram &p, const QString &name, int man = 20, int woman = 20, int xbid = 0);
int addTeacher(TempProgram &p, const QString &name, int xbid = 0);
int addCourse(TempProgram &p, const QString &name, int xbid = 0);
int addRoomType(TempProgram &p, const QString &name);
int addRoom(TempProgram &p, const QString &name, int seat, int qyid = 0, int lbid = 0);

// A condition row of the open timetable. Empty patterns are stored as one blank, as the entry form does.
struct ConditionRow {
    int lx = 1;
    QString bans; // idlist ":1:2:"
    QString banc;
    int kid = 0;
    QString lesson;
    int jsid = 0;
    QString teacher;
    int qyid = 0;
    QString area;
    int man = 20;
    int woman = 20;
    QString jspw = QStringLiteral("2");
    QString jspw1 = QStringLiteral(" ");
    QString jspw2 = QStringLiteral(" ");
    QString rooms = QStringLiteral("C");
    QString roomc = QStringLiteral("任何课室");
    QString times = QStringLiteral("C");
    QString weeks1 = QStringLiteral(" ");
    QString weeks2; // empty: all "1" for the timetable's weeks
};
int addCondition(TempProgram &p, const ConditionRow &r);

// A lesson row of the open timetable.
struct LessonRow {
    int conaid = 1;
    int lx = 1;
    QString bans;
    QString banc;
    int kid = 0;
    QString lesson;
    int jsid = 0;
    QString teacher;
    int qyid = 0;
    QString area;
    int man = 20;
    int woman = 20;
    int js = 2;
    int w12 = 0;
    QString rooms = QStringLiteral("C");
    QString roomc;
    QString times = QStringLiteral("C");
    QString weeks1 = QStringLiteral(" ");
    QString weeks2;
    bool flag = false;
    int roomid = 0;
    QString room;
    int xq = 0;
    int jieno = 0;
};
int addLesson(TempProgram &p, const LessonRow &r);

// The open timetable is taught from Monday to weekday days: the days after Friday up to it get their morning
// and afternoon (in the data file and in the open-timetable state).
void teachUntil(TempProgram &p, int days);

} // namespace testing
