// frmschool: the small dialog that asks for the school name (printed after "制表：" on every page) and the
// user name: at the first start, and whenever the clerk puts them right from the options.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell
{

struct AppState;

class frmschool : public QDialog
{
    Q_OBJECT
  public:
    enum class Occasion {
        FirstStart, // nothing stored yet: empty fields, titled with the application title
        Change      // the stored names, to be changed
    };
    frmschool(const AppState &st, Occasion occasion, QWidget *parent = nullptr);

    QString schoolName() const;
    QString userName() const;

    QLineEdit *schoolEdit() const { return m_school; }
    QLineEdit *userEdit() const { return m_user; }
    QPushButton *okButton() const { return m_ok; }

    // "确定": a school name of blanks is no name; it is asked for, and the dialog stays open. The user name
    // may stay empty: nothing prints it.
    void okCommand();

  private:
    const AppState &m_st;
    QLineEdit *m_school;
    QLineEdit *m_user;
    QPushButton *m_ok;
};

} // namespace shell
