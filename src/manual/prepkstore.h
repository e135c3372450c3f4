// prepkstore: fixing lessons before or after automatic scheduling (the pre-scheduling dialog's logic): the
// pick lists, the lessons of one class, the three checks of a cell, writing a fixed lesson (conaid 0) and
// what one click on a cell does.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "engine/checks.h"
#include "platform/db.h"
#include "shell/dbread.h"

namespace shell
{
struct AppState;
}

namespace engine
{
class GuardedWrite;
}

namespace manual
{

struct IdName {
    int id = 0;
    QString name;
};

// A pick list, or the reason it could not be read whole.
using IdNames = shell::Read<QList<IdName>>;
// The classes of a department or group; no list (nullopt) when the group lists no class, so the dialog
// keeps what its grid showed.
using ClassesRead = shell::Read<std::optional<QList<IdName>>>;

// Pick lists, by name: departments, classes (of department xbid, 0 all), courses, teachers, rooms.
IdNames prepkDepartments(const shell::AppState &st);
ClassesRead prepkClasses(const shell::AppState &st, int xbid);
IdNames prepkCourses(const shell::AppState &st);
IdNames prepkTeachers(const shell::AppState &st);
IdNames prepkRooms(const shell::AppState &st);
// The id and name (trimmed) of each row of a query of the two, in order.
IdNames readIdNames(const shell::AppState &st, const QString &sql, const QVariantList &binds = {});

// A placed lesson of one class as the dialog's grid shows it: course, and a break and the teacher when it
// has one.
struct ClassLesson {
    int xq = 0;
    int jieno = 0;
    int js = 0;
    QString text;
};
// A failed read hands back its reason (out then holds nothing).
platform::DbResult classLessons(const shell::AppState &st, int banid, QList<ClassLesson> &out);
// What the dialog says before the reason when a class's lessons could not be read.
QString classLessonsFailedLead();
// The lessons a query of xq, jieno, js, lesson and teacher (in that order) reads, as classLessons gives them.
platform::DbResult readClassLessons(const shell::AppState &st, const QString &sql, const QVariantList &binds,
                                    QList<ClassLesson> &out);
// The cell text of a fixed lesson chosen in the dialog.
QString prepkText(const QString &lesson, const QString &teacher);

// Time restriction of a fixed lesson: "A", the weekday letter, the period in decimal digits.
QString prepkTimes(int xq, int jieno);

// What differs between the editions in fixing lessons: how a fixed lesson is told apart in the lesson
// table, the type a new one gets, and two texts. The SQL terms are constants of the code. Every check and
// click below is given its edition's rules: there is no default for a caller to forget.
struct PrepkRules {
    QString fixedKey;    // term that selects fixed lessons
    QString notOwnFixed; // term for rows that are not fixed lessons
    int lx = 1;          // type written into a new fixed lesson
    QString teacherBusy; // warning when the teacher has a lesson at the cell
    QString replaceTail; // question after "星期<day>第<period>"
    // The school refuses a cell where a selected class has any lesson but its own fixed one there; the
    // university lets a confirmed replacement take the class's other lessons there out.
    bool refuseTakenCell = false;
    static PrepkRules university();
};

// How fixing lessons leads the reason of a read or write that failed.
QString prepkFailedLead();

// The checks of a cell answer that they could not ask when a read fails.
// No placed lesson of room roomid covers the cell.
engine::Answer ChkRoom(const shell::AppState &st, int roomid, int xq, int jieno);
// No placed lesson of teacher jsid covers the cell, apart from fixed lessons whose classes include bans
// (the class the click writes for: the first selected one, or the current item's in a replacement).
engine::Answer ChkJsPrePk(const shell::AppState &st, int jsid, int xq, int jieno, const QString &bans,
                          const PrepkRules &rules);
// Class bans has its one-period fixed lesson at the cell.
engine::Answer ChkPrePk(const shell::AppState &st, const QString &bans, int xq, int jieno,
                        const PrepkRules &rules);
// No placed lesson of class bans covers the cell, apart from the one fixed-lesson row of the class there
// that a fixed lesson written at the cell takes over. A lesson whose list holds the class by either reading
// (engine::holdsAnyOf) is the class's.
engine::Answer classFreeForFixed(const shell::AppState &st, const QString &bans, int xq, int jieno,
                                 const PrepkRules &rules);
// The dialog's choices at the moment of a click.
struct PrepkChoice {
    QList<IdName> classes; // selected classes, in list order
    IdName current;        // the class of the list's current item
    bool courseChosen = false;
    int kid = 0;
    QString lesson;
    bool teacherChosen = false; // a teacher other than "<不安排教师>"
    int jsid = 0;
    QString teacher;
    int roomid = 0; // 0 and "" for "<不安排课室>"
    QString room;
};

// One click: the choices and the cell clicked, weekday xq and period jieno.
struct PrepkClick {
    PrepkChoice choice;
    int xq = 0;
    int jieno = 0;
};

enum class PrepkOutcome {
    Nothing,    // no course or no class chosen
    Refused,    // a warning was shown (also while a scheduling run is in progress, or when a check could not
                // read: then with the reason)
    Fixed,      // rows written, the cell shows the new text
    Removed,    // same course and teacher: the class rows deleted, the cell emptied
    Replaced,   // confirmed replacement for the current class
    Declined,   // No to the replacement question
    WriteFailed // a write failed (the warning was shown); nothing changed
};

// fgrid_Click on the cell of weekday xq and period jieno; cellText is the cell's text before and the text
// the click wrote after (the dialog draws a single class's lessons again from the table). A cell that looks
// empty while a selected class has a lesson there (several classes selected show none) is refused as taken,
// and so is one room for several classes. A confirmed replacement writes the current class's fixed lesson
// and, in the university, takes the class's other lessons at the cell out in the same transaction; its
// checks are made for that class, selected or not. Refused while a scheduling run is in progress.
PrepkOutcome prepkClick(const shell::AppState &st, const PrepkChoice &c, int xq, int jieno, QString &cellText,
                        const PrepkRules &rules);

} // namespace manual
