// frmmsg: the progress window (msg = message) of long operations: a line of text, two bars and a clock.
#pragma once

#include <QFrame>

#include "shell/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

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

    // 停止, shown when the work may be stopped.
    QPushButton *stopButton() const { return m_stop; }

    void keyPressEvent(QKeyEvent *event) override;
    void letEventLoopRunWithoutInput() override;

    // One second of the clock.
    void tick();
    QString clockText() const;

    QLabel *label1() const { return m_label1; }
    QLabel *label2() const { return m_label2; }
    QProgressBar *proBar() const { return m_proBar; }
    QProgressBar *proBar2() const { return m_proBar2; }

  private:
    QLabel *m_label1;
    QLabel *m_label2;
    QProgressBar *m_proBar;
    QProgressBar *m_proBar2;
    QTimer *m_timer;
    QPushButton *m_stop = nullptr;
    bool m_stopAsked = false;
    long long m_h = 0;
    int m_m = 0;
    int m_s = 0;
};

} // namespace shell
