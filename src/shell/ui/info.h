// info: the timetable properties dialog: creates a timetable, or shows and edits the open one's title,
// periods, weeks and day pattern; its second page shows the statistics text.
#pragma once

#include <QDialog>
#include <optional>

#include "shell/appstate.h"
#include "shell/dbread.h"
#include "shell/dialogmodes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace shell
{

class info : public QDialog
{
    Q_OBJECT
  public:
    explicit info(AppState &st, QWidget *parent = nullptr);

    InfoMode infomode = InfoMode::Create;
    // The statistics text, read already (by a scheduling run at its end); none: load() reads it.
    std::optional<QString> statistics;

    // Fills the inputs for the current mode; exec() runs it first.
    void load();
    int exec() override;

    // The statistics text of the open timetable.
    Read<QString> setinfo();

    // OK: checks, then creates or rewrites the timetable and closes; on a refusal the dialog stays open.
    void okClick();

    QTabWidget *sstab1() const { return m_tab; }
    QLineEdit *text1(int index) const { return m_text1[index]; } // 1 title, 2..4 periods
    QComboBox *combo1() const { return m_combo1; }
    QCheckBox *sd(int index) const { return m_sd[index]; } // 3 * (weekday - 1) + part
    QPlainTextEdit *text2() const { return m_text2; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdExit() const { return m_exit; }
    // The line that says why the properties cannot be changed; hidden while they can.
    QLabel *readOnlyNote() const { return m_readOnly; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void periodChanged(int part);
    void showReadOnly(const QString &why);

    AppState &m_st;
    QTabWidget *m_tab;
    QLineEdit *m_text1[5] = {};
    QComboBox *m_combo1;
    QCheckBox *m_sd[21] = {};
    QPlainTextEdit *m_text2;
    QPushButton *m_ok;
    QPushButton *m_exit;
    QLabel *m_readOnly;
};

} // namespace shell
