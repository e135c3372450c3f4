// MessageBoxPrompter: the program's message boxes, shown with QMessageBox.
#pragma once

#include "platform/prompter.h"

class QWidget;

namespace platform
{

class MessageBoxPrompter : public Prompter
{
  public:
    explicit MessageBoxPrompter(const QString &title) : m_title(title) {}
    Answer box(const QString &text, Buttons buttons, Icon icon) override;
    bool offer(const QString &text, Icon icon, const QString &action) override;

  private:
    QString m_title;
};

} // namespace platform
