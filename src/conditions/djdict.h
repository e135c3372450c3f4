// djdict: what the condition form reads of the dictionary: its pick trees and lists, and the look-ups of
// typed names. Every name goes to the database as a bound parameter.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/dbread.h"

namespace shell
{
struct AppState;
}

namespace conditions
{

// A tree node: its key ("A<id>" for a parent, "B<id>" or a slot code for a child), its text, its children.
struct DjNode {
    QString key;
    QString text;
    QList<DjNode> children;
};

// Departments with their classes, teachers and courses (three trees of the same parents).
struct DjDeptTrees {
    QList<DjNode> classes;
    QList<DjNode> teachers;
    QList<DjNode> courses;
};
// Each read hands back what it read with how it went: a tree or list that could not be read in full is no
// tree or list to show.
shell::Read<DjDeptTrees> deptTrees(shell::AppState &st);
// Area names, in name order.
shell::Read<QStringList> areaNames(shell::AppState &st);
// Room types with their rooms ("101[60座][North]").
shell::Read<QList<DjNode>> roomTree(shell::AppState &st);
// Weekday parts with their periods, from the open timetable's day patterns and period counts.
QList<DjNode> timeTree(const shell::AppState &st);

// A class of the dictionary.
struct DjClass {
    int banid = 0;
    QString name;
    int xbid = 0;
    int man = 0;
    int woman = 0;
};
// A class, none when the dictionary has no such class, or the reason it could not be read.
using DjClassRead = shell::Read<std::optional<DjClass>>;
DjClassRead classById(shell::AppState &st, int banid);
// The first class (in table order) of that name.
DjClassRead classByName(shell::AppState &st, const QString &name);
// The classes whose id the id list holds, in table order.
shell::Read<QList<DjClass>> classesIn(shell::AppState &st, const QString &bans);

// Id of a typed course (kind 1), teacher (2) or area (3); 0 when the name is not in the dictionary, and the
// reason when the dictionary could not be read (never "not in the dictionary" then).
shell::Read<int> lookupName(shell::AppState &st, int kind, const QString &name);
// The lead of the message of a typed name that could not be looked up.
inline QString lookupReadFailed()
{
    return QStringLiteral("读取字典失败，没有查找输入的名称：");
}

// The area of a department: its name and id.
struct DjArea {
    QString name;
    int qyid = 0;
};
// None when the department has no area in the dictionary, or the reason it could not be read.
shell::Read<std::optional<DjArea>> areaOfDept(shell::AppState &st, int xbid);

// The leads of the messages of a form that could not read what it opens with: the dictionary, or the
// stored condition (djmode 2) or lesson (djmode 3 and 4).
inline QString formDictionaryReadFailed()
{
    return QStringLiteral("读取字典失败，没有打开登记课程条件：");
}
inline QString formRowReadFailed(int djmode)
{
    return djmode == 2 ? QStringLiteral("读取条件失败，没有打开登记课程条件：")
                       : QStringLiteral("读取课程失败，没有打开登记课程条件：");
}

} // namespace conditions
