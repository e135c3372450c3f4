// MDIForm1: the main window, a multiple-document frame with the tool table (menus and toolbar), the four
// status panels, the current-window indicator and the command dispatch of every tool.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include "appstate.h"
#include "services.h"

class QMdiArea;
class QMdiSubWindow;

namespace platform
{
class ToolTable;
class StatusPanels;
} // namespace platform

namespace shell
{

class MdiChild;

class MDIForm1 : public QMainWindow
{
    Q_OBJECT
  public:
    MDIForm1(AppState &st, Services &services, QWidget *parent = nullptr);
    ~MDIForm1() override;

    AppState &state() { return m_st; }
    Services &services() { return m_services; }
    platform::ToolTable *tb() const { return m_tb; }
    platform::StatusPanels *statusPanels() const { return m_panels; }
    QMdiArea *mdiArea() const { return m_area; }

    // The current-window indicator (caption of the first tool of band mnuOut).
    QString indicator() const;
    void setIndicator(const QString &caption);

    // Child windows: open (create when not open, bring to the front), close, look up.
    MdiChild *openChild(Child kind);
    void closeChild(Child kind);
    MdiChild *child(Child kind) const;
    bool isOpen(Child kind) const { return child(kind) != nullptr; }

    // Window protocol, called by MdiChild.
    void childActivated(MdiChild *c);
    void childClosing(MdiChild *c, bool resetIndicator);

    // Runs the command of a tool (the one click handler of every menu entry and toolbar button).
    void toolClick(int id);

    // Closes the child windows of the old timetable and opens the one for the new timetable.
    void replaceChildren(Child open);
    // Closes the timetable windows and reopens the one the indicator named (after scheduling or clearing).
    void refreshTimetableWindows();

    // Arranges the child windows: 0 cascade, 1 side by side, 2 one above the other.
    void arrange(int code);

    // The exit question was answered Yes and the connection closed (tests look at this).
    bool exitConfirmed() const { return m_exitConfirmed; }

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    bool needTimetable();
    bool refusedWhileRunning(int id);
    void help(bool search);
    void print();
    void find(bool openViewWhenNone);
    void closeConnection();

    AppState &m_st;
    Services &m_services;
    QMdiArea *m_area;
    platform::ToolTable *m_tb;
    platform::StatusPanels *m_panels;
    QMap<Child, QPointer<MdiChild>> m_children;
    int m_outBand = -1;
    int m_windowBand = -1;
    bool m_exitConfirmed = false;
    int m_closing = 0; // closings whose follow-up activations are ignored
};

} // namespace shell
