// frmschool: the small dialog of the first start that asks for the school name (printed after "制表：" on
// every page) and the user name.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell
{

class frmschool : public QDialog
{
    Q_OBJECT
  public:
    explicit frmschool(const QString &title, QWidget *parent = nullptr);

    QString schoolName() const;
    QString userName() const;

    QLineEdit *schoolEdit() const { return m_school; }
    QLineEdit *userEdit() const { return m_user; }
    QPushButton *okButton() const { return m_ok; }

  private:
    QLineEdit *m_school;
    QLineEdit *m_user;
    QPushButton *m_ok;
};

} // namespace shell
