// FakeChild: a child window of the main window that only follows the window protocol and records the
// commands it receives, for the main-window tests of both programs.
#pragma once

#include <QStringList>

#include "shell/services.h"
#include "shell/ui/mdichild.h"

namespace testing
{

class FakeChild : public shell::MdiChild
{
  public:
    FakeChild(shell::MDIForm1 *f, shell::Child kind, QString caption, QStringList *log)
        : MdiChild(f, kind), m_caption(std::move(caption)), m_log(log)
    {
        setWindowTitle(m_caption);
    }
    QString indicatorCaption() const override { return m_caption; }
    void curprint() override { m_log->append(m_caption + QStringLiteral(" print")); }
    void popupCommand(shell::PopupCommand c) override
    {
        const char *names[] = {"import conditions", "find", "print master"};
        m_log->append(m_caption + QLatin1Char(' ') + QLatin1String(names[static_cast<int>(c)]));
    }
    void selectTab(int i) override { m_log->append(m_caption + QStringLiteral(" tab%1").arg(i)); }
    void setCornerText(const QString &t) override
    {
        m_log->append(m_caption + QStringLiteral(" corner ") + t);
    }

  private:
    QString m_caption;
    QStringList *m_log;
};

// Recording stand-ins for the five child windows, each of its kind with its indicator caption;
// masterCaption is the edition's master timetable indicator ("当前[总课表]", "当前[总课简表]").
inline void installFakeChildren(shell::Services &s, QStringList *log, const QString &masterCaption)
{
    using shell::Child;
    auto make = [log](Child kind, const QString &caption) {
        return [=](shell::MDIForm1 *f) -> shell::MdiChild * { return new FakeChild(f, kind, caption, log); };
    };
    s.children[Child::Dictionary] = make(Child::Dictionary, QStringLiteral("当前[字典项]"));
    s.children[Child::ConditionList] = make(Child::ConditionList, QStringLiteral("当前[分解前条件]"));
    s.children[Child::Manual] = make(Child::Manual, QStringLiteral("当前[目的课表]"));
    s.children[Child::Report1] = make(Child::Report1, QStringLiteral("当前[单元课表]"));
    s.children[Child::Report2] = make(Child::Report2, masterCaption);
}

} // namespace testing
