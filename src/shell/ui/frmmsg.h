// frmmsg: the progress window (msg = message) of long operations: a line of text, two bars and a clock.
#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <utility>

#include "shell/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWindow;

namespace shell
{

class frmmsg : public QFrame, public Progress
{
    Q_OBJECT
  public:
    // widthTwips: the window's fixed width, which differs between the programs.
    explicit frmmsg(QWidget *parent = nullptr, int widthTwips = 6795);
    ~frmmsg() override;

    // Progress
    void show() override;
    void setLabel(const QString &text) override;
    void setLabelKeeping(const QString &cut, const QString &kept) override;
    void setBar(int value) override;
    void setBar2(int value) override;
    void setBar2Visible(bool visible) override;
    void close() override;
    void letEventLoopRun() override;
    void offerStop() override;
    bool stopAsked() const override { return m_stopAsked; }
    void refuseStop() override;

    // 停止, shown when the work may be stopped.
    QPushButton *stopButton() const { return m_stop; }

    void keyPressEvent(QKeyEvent *event) override;
    // Only the work closes its window: a close from anywhere else (the window manager's, Alt+F4) is 停止
    // where the work may still be stopped, and is refused otherwise.
    void closeEvent(QCloseEvent *event) override;
    void letEventLoopRunWithoutInput() override;
    // While the window is shown: a box or dialog that opens (in a turn of the work, or a refusal) is made
    // the window's own, so that it stands in front of this top-most window rather than under it.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // One second of the clock.
    void tick();
    QString clockText() const;

    QLabel *label1() const { return m_label1; }
    QLabel *label2() const { return m_label2; }
    QProgressBar *proBar() const { return m_proBar; }
    QProgressBar *proBar2() const { return m_proBar2; }

  private:
    // Gives the boxes and dialogs their own parents back once the window is gone.
    void releaseDialogs();

    QLabel *m_label1;
    QLabel *m_label2;
    QProgressBar *m_proBar;
    QProgressBar *m_proBar2;
    QTimer *m_timer;
    QPushButton *m_stop = nullptr;
    bool m_stopAsked = false;
    bool m_watching = false;
    bool m_closing = false; // the work closes its window
    // The dialogs made this window's own, with the window each stood on before.
    QList<std::pair<QPointer<QWindow>, QPointer<QWindow>>> m_dialogs;
    long long m_h = 0;
    int m_m = 0;
    int m_s = 0;
};

} // namespace shell
