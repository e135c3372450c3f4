// The condition form of both programs, shown as a window with the program's own message boxes, left by
// 取消 and by the close box: it closes at once, says nothing of the input the focus was in and writes
// nothing, also where that input holds a name the dictionary does not have.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "conditions/ui/frmdjcon.h"
#include "platform/ui/messageboxprompter.h"
#include "school/dictionary/ui/schoolfrmdjcon.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "support/builders.h"
#include "support/tempprogram.h"

using testing::TempProgram;

namespace
{
// The program's message boxes, each one answered as soon as it shows; what they said is kept.
struct Boxes {
    platform::MessageBoxPrompter prompter;
    QStringList said;
    QTimer closer;
    explicit Boxes(const QString &title) : prompter(title)
    {
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                said << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        closer.start(10);
    }
};

// A program with one open timetable, a class, a course and a teacher, its form shown with the focus in an
// input that holds something typed.
struct Program {
    bool school;
    TempProgram p;
    Boxes boxes;
    std::unique_ptr<QDialog> form;
    QWidget *cancel = nullptr;
    QWidget *input = nullptr; // where the focus is when the form is left
    QWidget *other = nullptr; // another input of the form
    explicit Program(bool school)
        : school(school), p(true, school ? &school::odrixEdition() : &shell::ulvixEdition()),
          boxes(p.st.edition->title)
    {
        p.st.prompter = &boxes.prompter;
        if (school) {
            p.addTimetable(QStringLiteral("秋季"), 4, 4, 0, 18, 0);
            p.exec(QStringLiteral("insert into zdban (name) values ('一班')"));
            p.exec(QStringLiteral("insert into zdlesson (name) values ('语文')"));
            auto *f = new school::frmdjcon(p.st, 1, 0, 0, nullptr);
            form.reset(f);
            cancel = f->cmdButton[1];
            input = f->Text1[1];
            other = f->Text1[2];
            f->Text1[1]->setText(QStringLiteral("2"));
        } else {
            const int area = testing::addArea(p, "北区");
            const int part = testing::addPart(p, "计算机系", area);
            testing::addClass(p, "计科1班", 30, 25, part);
            testing::addCourse(p, "数据结构", part);
            testing::addTeacher(p, "张三", part);
            p.addTimetable();
            auto *f = new conditions::frmdjcon(p.st);
            form.reset(f);
            QVERIFY(f->Form_Load());
            cancel = f->cmd[1];
            other = f->Text1[1];
            input = f->Combo1[1];
            // A course the dictionary does not have, typed as a user types it.
            input->setFocus();
            QTest::keyClicks(input, "Nobody");
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        input->setFocus();
        QTRY_VERIFY(input->hasFocus());
    }
    int conditions()
    {
        return p.db.scalar(QStringLiteral("select count(*) from cona%1").arg(p.st.kbid)).value().toInt();
    }
};
} // namespace

class tst_conditionformleave : public QObject
{
    Q_OBJECT
  private slots:
    void leftWithoutChecks_data();
    void leftWithoutChecks();
    void cancelPressedButNotClicked();
};

void tst_conditionformleave::leftWithoutChecks_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<bool>("closeBox"); // else 取消 is clicked
    QTest::newRow("university, 取消") << false << false;
    QTest::newRow("university, close box") << false << true;
    QTest::newRow("school, 取消") << true << false;
    QTest::newRow("school, close box") << true << true;
}

void tst_conditionformleave::leftWithoutChecks()
{
    QFETCH(bool, school);
    QFETCH(bool, closeBox);
    Program x(school);
    if (QTest::currentTestFailed()) return;
    if (closeBox)
        x.form->close();
    else
        QTest::mouseClick(x.cancel, Qt::LeftButton);
    QTRY_VERIFY(!x.form->isVisible());
    QCOMPARE(x.form->result(), int(QDialog::Rejected));
    QTest::qWait(50); // a box about the input would show by now
    QCOMPARE(x.boxes.said, QStringList());
    QCOMPARE(x.conditions(), 0);
}

void tst_conditionformleave::cancelPressedButNotClicked()
{
    // 取消 pressed and the mouse let go beside it: the form stays open and the input left is checked once the
    // focus goes on to another input.
    Program x(false);
    if (QTest::currentTestFailed()) return;
    QTest::mousePress(x.cancel, Qt::LeftButton);
    QTest::mouseRelease(x.cancel, Qt::LeftButton, {}, QPoint(-20, -20));
    QVERIFY(x.form->isVisible());
    QCOMPARE(x.boxes.said, QStringList());
    QTest::mouseClick(x.other, Qt::LeftButton);
    QTRY_COMPARE(x.boxes.said, QStringList{QStringLiteral("输入不正确，在字典中查不到此项目！")});
    QVERIFY(x.form->isVisible());
    // Then 取消 closes it, the same course unchecked again.
    QTest::mouseClick(x.cancel, Qt::LeftButton);
    QTRY_VERIFY(!x.form->isVisible());
    QCOMPARE(x.boxes.said.size(), 1);
}

QTEST_MAIN(tst_conditionformleave)
#include "tst_conditionformleave.moc"
