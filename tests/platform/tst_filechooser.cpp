// The file and folder choosers of the programs (另存为, an export's 保存, 数据备份's folder): what the clerk
// chooses comes back, choice after choice, and Qt's file dialog does not save its settings file on the
// window's thread at a choice or at the program's end (two waits for the disk there).
#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/ui/desktopexport.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/textwindow.h"

namespace
{

// The settings file Qt's file dialog saves itself in.
QString qtSettingsFile()
{
    return QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
}

// The clerk's answer in the file dialog that the next choice opens. What the dialog proposed is kept in
// *proposed.
void answerNextDialog(const std::function<void(QFileDialog *)> &answer, QString *proposed = nullptr)
{
    QTimer::singleShot(0, [answer, proposed] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        if (proposed) *proposed = d->selectedFiles().value(0);
        answer(d);
    });
}

// Accepted as it stands.
void accepted(QFileDialog *d)
{
    static_cast<QDialog *>(d)->accept(); // as its button does
}

} // namespace

class tst_filechooser : public QObject
{
    Q_OBJECT
  private slots:
    void whatIsChosenComesBack();
    void qtsSettingsAreNotSaved();
};

void tst_filechooser::whatIsChosenComesBack()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("其他"));
    const QString book = dir.filePath(QStringLiteral("教学任务书_班103.odt"));
    const QString other = dir.filePath(QStringLiteral("其他/课程总表.xlsx"));
    QString proposed;

    // 另存为 of a text window, which then goes: the next choice is not its dialog's leftover.
    {
        auto *text = new platform::TextWindow(QStringLiteral("正文"), QStringLiteral("课表"));
        answerNextDialog(accepted, &proposed);
        QCOMPARE(text->askPath(book, QStringLiteral("OpenDocument 文本 (*.odt)")), book);
        QCOMPARE(proposed, book);
        delete text;
    }
    // An export's 保存 over another window, in another folder and with another filter.
    QWidget owner;
    const platform::ExportDesk desk = platform::desktopExport(&owner);
    answerNextDialog(accepted, &proposed);
    QCOMPARE(desk.askPath(other, QStringLiteral("Excel 文件 (*.xlsx)")), other);
    QCOMPARE(proposed, other);
    // Cancelled: nothing chosen.
    answerNextDialog([](QFileDialog *d) { d->reject(); });
    QCOMPARE(desk.askPath(book, QStringLiteral("OpenDocument 文本 (*.odt)")), QString());
    // A folder, and then a file again, named as proposed.
    answerNextDialog([&dir](QFileDialog *d) {
        d->setDirectory(dir.filePath(QStringLiteral("其他")));
        static_cast<QDialog *>(d)->accept(); // as its button does
    });
    QCOMPARE(platform::chooseFolder(&owner, QStringLiteral("请选择软件安装路径：")),
             dir.filePath(QStringLiteral("其他")));
    answerNextDialog(accepted, &proposed);
    QCOMPARE(desk.askPath(book, QStringLiteral("OpenDocument 文本 (*.odt)")), book);
    QCOMPARE(proposed, book);
}

void tst_filechooser::qtsSettingsAreNotSaved()
{
    // Qt's file dialog saves where it was as it is destroyed, waiting for the disk on the window's thread
    // (its lock file and the file, each forced onto the disk): not once a choice, nor at the end.
    const QString qtFile = qtSettingsFile();
    QFile::remove(qtFile);
    QTemporaryDir dir;
    QWidget owner;
    for (int i = 0; i < 3; ++i) {
        auto *text = new platform::TextWindow(QStringLiteral("正文"), QStringLiteral("课表"), &owner);
        answerNextDialog(accepted);
        const QString path = dir.filePath(QStringLiteral("课表%1.txt").arg(i));
        QCOMPARE(text->askPath(path, QStringLiteral("文本文件 (*.txt)")), path);
        delete text;
        QVERIFY2(!QFileInfo::exists(qtFile), qPrintable(qtFile + QStringLiteral(" written at a choice")));
    }
    // Nor at the program's end, where the process would linger unseen while the disk confirms it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY2(!QFileInfo::exists(qtFile), qPrintable(qtFile + QStringLiteral(" written at the end")));
}

int main(int argc, char *argv[])
{
    // Qt's settings file in a folder of the test's own, set before Qt looks where it is.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    tst_filechooser tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_filechooser.moc"
