// ConditionListSink: what the condition form writes back into the list that opened it (the condition list,
// or the lesson list of manual scheduling).
#pragma once

#include <QString>
#include <QStringList>

namespace conditions
{

class ConditionListSink
{
  public:
    virtual ~ConditionListSink() = default;
    // A new condition was added: key "K<conaid>", text typeName, small icon 1, columns 1..11.
    virtual void appendCondition(int conaid, const QString &typeName, const QStringList &columns) = 0;
    // The selected condition was changed: its columns 1..11 (its text stays).
    virtual void rewriteSelectedCondition(const QStringList &columns) = 0;
    // The selected condition was changed: its text becomes the (possibly new) lesson type. Called after
    // rewriteSelectedCondition.
    virtual void rewriteSelectedConditionType(const QString &typeName) { (void)typeName; }
    // The selected lesson was changed: its text typeName and subitems 1..10 (key and icon stay). For the
    // lesson list of manual scheduling the subitems are 1..9, the ninth being the area.
    virtual void rewriteSelectedLesson(const QString &typeName, const QStringList &columns) = 0;
};

} // namespace conditions
