// Edition: what differs in data between the university program and the school program (titles, file
// names, schema, tool table). Code asks the edition instead of spelling these out.
#pragma once

#include <QList>
#include <QString>

#include "platform/tooldefs.h"

namespace shell
{

struct ColumnDef {
    QString name;
    QString type; // as the schema names it: "counter", "integer", "text(n)" or "bit"
};

struct TableDef {
    QString name; // full name, or the prefix a timetable's id is appended to
    QList<ColumnDef> columns;
};

// A kind of condition or lesson counted in the statistics text: its name and the lx values it takes in
// (none: every row).
struct LessonKind {
    QString name;
    QList<int> lx;
};

struct Edition {
    QString title;        // application title: captions, message boxes, settings store
    QString programName;  // "ulvix"
    QString dataFile;     // "ulvix.dat"
    QString templateFile; // "create.dll"
    QString templateCopy; // a copy of the template written at start when missing ("odrix.tmp"); empty: none
    QString helpFile;     // "ulvix.html"
    QString backupFile;   // "ulvix1.bak"
    QList<TableDef> dataTables;      // tables of every data file, in creation order
    QList<TableDef> timetableTables; // tables every timetable adds, named prefix + kbid
    QList<platform::ToolDef> tools;
    QList<platform::BandDef> bands;
    QList<LessonKind> conditionKinds; // statistics before decomposition
    QList<LessonKind> lessonKinds;    // statistics after decomposition
    QString fixedLesson;              // SQL condition of a fixed (pre-scheduled) lesson row
    QString ordinaryLesson;           // SQL condition of every other lesson row
    int progressWidth = 6795;         // fixed width of the progress window, in twips

    const TableDef *dataTable(const QString &name) const;
    bool hasColumn(const QString &table, const QString &column) const;
};

// The university edition. (The school edition is the school folder's: school::odrixEdition().)
const Edition &ulvixEdition();

} // namespace shell
