// FakeChild: a child window of the main window that only follows the window protocol and records the
// commands it receives, for the main-window tests of both programs.
#pragma once

#include <QStringList>

#include "mdichild.h"
#include "services.h"

namespace testing
{

class FakeChild : public shell::MdiChild
{
  public:
    FakeChild(shell::MDIForm1 *f, int entry, QString caption, bool reset, QStringList *log)
        : MdiChild(f, entry, reset), m_caption(std::move(caption)), m_log(log)
    {
        setWindowTitle(m_caption);
    }
    QString indicatorCaption() const override { return m_caption; }
    void curprint() override { m_log->append(m_caption + QStringLiteral(" print")); }
    void popupCommand(int i) override { m_log->append(m_caption + QStringLiteral(" cmd%1").arg(i)); }
    void selectTab(int i) override { m_log->append(m_caption + QStringLiteral(" tab%1").arg(i)); }
    void setCornerText(const QString &t) override
    {
        m_log->append(m_caption + QStringLiteral(" corner ") + t);
    }

  private:
    QString m_caption;
    QStringList *m_log;
};

// Recording stand-ins for the five child windows, with their window-menu entries and indicator captions;
// masterCaption is the edition's master timetable indicator ("当前[总课表]", "当前[总课简表]").
inline void installFakeChildren(shell::Services &s, QStringList *log, const QString &masterCaption)
{
    auto make = [log](int entry, const QString &caption, bool reset) {
        return [=](shell::MDIForm1 *f) -> shell::MdiChild * {
            return new FakeChild(f, entry, caption, reset, log);
        };
    };
    s.children[shell::Child::Dictionary] = make(105, QStringLiteral("当前[字典项]"), false);
    s.children[shell::Child::ConditionList] = make(107, QStringLiteral("当前[分解前条件]"), true);
    s.children[shell::Child::Manual] = make(108, QStringLiteral("当前[目的课表]"), true);
    s.children[shell::Child::Report1] = make(109, QStringLiteral("当前[单元课表]"), true);
    s.children[shell::Child::Report2] = make(110, masterCaption, true);
}

} // namespace testing
