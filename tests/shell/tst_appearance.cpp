// The look both programs share: Qt's standard buttons and dialogs in Chinese, one interface face that
// holds the Chinese and the Latin digits alike, and each edition's own icon.
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include "platform/ui/messageboxprompter.h"
#include "school/shell/odrixedition.h"
#include "shell/edition.h"
#include "shell/ui/mainflow.h"

namespace
{
// Runs answer on the modal dialog that opens next, once it is up.
void onNextModal(const std::function<void(QWidget *)> &answer)
{
    QTimer::singleShot(0, qApp, [answer] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            onNextModal(answer);
            return;
        }
        answer(w);
    });
}

QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    for (QAbstractButton *b : box->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}
} // namespace

class tst_appearance : public QObject
{
    Q_OBJECT
  private slots:
    void cleanup();
    void promptButtonsReadChinese_data();
    void promptButtonsReadChinese();
    void folderChooserReadsChinese();
    void missingTranslationKeepsEnglish();
    void interfaceFontHoldsChineseAndDigits();
    void eachEditionShowsItsIcon_data();
    void eachEditionShowsItsIcon();
};

void tst_appearance::cleanup()
{
    // Each function starts from Qt's own English texts.
    const QList<QTranslator *> translators = qApp->findChildren<QTranslator *>();
    qDeleteAll(translators);
}

void tst_appearance::promptButtonsReadChinese_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("answer");
    using P = platform::Prompter;
    // The backup question "是（Y）：备份数据 / 否（N）：恢复数据" names its buttons by these letters.
    QTest::newRow("yes no cancel") << int(P::YesNoCancel) << QStringList{"取消", "否(&N)", "是(&Y)"}
                                   << int(P::AnswerNo);
    QTest::newRow("yes no") << int(P::YesNo) << QStringList{"否(&N)", "是(&Y)"} << int(P::AnswerYes);
    QTest::newRow("ok") << int(P::Ok) << QStringList{"确定"} << int(P::AnswerOk);
    QTest::newRow("ok cancel") << int(P::OkCancel) << QStringList{"取消", "确定"} << int(P::AnswerCancel);
}

void tst_appearance::promptButtonsReadChinese()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, texts);
    QFETCH(int, answer);
    shell::setUpAppearance(*qApp, shell::ulvixEdition());

    QStringList seen;
    onNextModal([&seen, answer](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) return;
        seen = buttonTexts(box);
        const QMessageBox::StandardButton press = answer == platform::Prompter::AnswerYes  ? QMessageBox::Yes
                                                  : answer == platform::Prompter::AnswerNo ? QMessageBox::No
                                                  : answer == platform::Prompter::AnswerOk
                                                      ? QMessageBox::Ok
                                                      : QMessageBox::Cancel;
        box->button(press)->click();
    });
    platform::MessageBoxPrompter prompter(shell::ulvixEdition().title);
    const auto got = prompter.box(QStringLiteral("是（Y）：备份数据\n否（N）：恢复数据"),
                                  platform::Prompter::Buttons(buttons), platform::Prompter::Question);
    QCOMPARE(seen, texts);
    QCOMPARE(int(got), answer);
}

void tst_appearance::folderChooserReadsChinese()
{
    shell::setUpAppearance(*qApp, school::odrixEdition());
    QString cancelText;
    QStringList labels;
    onNextModal([&cancelText, &labels](QWidget *w) {
        if (auto *box = w->findChild<QDialogButtonBox *>()) {
            if (QPushButton *cancel = box->button(QDialogButtonBox::Cancel)) cancelText = cancel->text();
        }
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty()) labels << l->text();
        w->close();
    });
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("请选择软件安装路径："));
    QVERIFY(chosen.isEmpty());
    QCOMPARE(cancelText, QStringLiteral("取消"));
    // "Look in:", "Directory:" and the like: every label of Qt's own dialog carries Chinese.
    QVERIFY(!labels.isEmpty());
    for (const QString &l : std::as_const(labels))
        QVERIFY2(l.contains(QRegularExpression(QStringLiteral("\\p{Han}"))), qPrintable(l));
    // The type column of its list, which Qt's translation leaves English.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QAbstractFileIconProvider types;
    QCOMPARE(types.type(QFileInfo(folder.path())), QStringLiteral("文件夹"));
}

void tst_appearance::missingTranslationKeepsEnglish()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!shell::installQtChinese(*qApp, empty.path()));
    QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Zorvik"), QStringLiteral("是否继续？"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(buttonTexts(&box), (QStringList{"&No", "&Yes"}));
}

void tst_appearance::interfaceFontHoldsChineseAndDigits()
{
    shell::setUpAppearance(*qApp, shell::ulvixEdition());
    QLabel label(QStringLiteral("2026/2027上学期"));
    const QFontInfo info(label.font());
    QCOMPARE(info.family(), shell::interfaceFamilies().constFirst());
    // One face draws the whole caption: no character falls back to another family.
    const QFontMetrics metrics(label.font());
    for (const QChar c : label.text())
        QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    // The grids and pages keep the faces they name.
    QCOMPARE(QFontInfo(QFont(QStringLiteral("宋体"))).family(), QStringLiteral("Noto Serif CJK SC"));
    QCOMPARE(QFontInfo(QFont(QStringLiteral("楷体_GB2312"))).family(), QStringLiteral("AR PL UKai CN"));
}

void tst_appearance::eachEditionShowsItsIcon_data()
{
    QTest::addColumn<bool>("school");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("ulvix") << false << QColor(0x1f, 0x5f, 0xa8);
    QTest::newRow("odrix") << true << QColor(0x2e, 0x8b, 0x57);
}

void tst_appearance::eachEditionShowsItsIcon()
{
    QFETCH(bool, school);
    QFETCH(QColor, colour);
    shell::setUpAppearance(*qApp, school ? school::odrixEdition() : shell::ulvixEdition());
    // A window that sets no icon of its own shows the edition's, drawn from its SVG.
    QWidget window;
    const QImage image = window.windowIcon().pixmap(64, 64).toImage();
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(64, 64));
    // The heading band of the calendar page, between its two rings, carries the edition's colour.
    QCOMPARE(image.pixelColor(32, 15).rgb(), colour.rgb());
    // The page below it is white.
    QCOMPARE(image.pixelColor(32, 57).rgb(), QColor(Qt::white).rgb());
}

QTEST_MAIN(tst_appearance)
#include "tst_appearance.moc"
