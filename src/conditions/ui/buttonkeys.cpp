/*
 * Makes Return or keypad Enter press the focused push button through an event filter the button
 * owns, and keeps the button from acting as a dialog default.
 */
#include "conditions/ui/buttonkeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace conditions
{

namespace
{
class EnterPresses : public QObject
{
  public:
    explicit EnterPresses(QPushButton *button) : QObject(button), m_button(button) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            // Keypad Enter carries the keypad modifier, so that alone still counts as plain.
            const bool plain = k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier;
            if (plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
                if (m_button->isEnabled()) m_button->click();
                // The key is consumed even on a disabled button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPushButton *m_button;
};
} // namespace

void pressOnEnter(QPushButton *button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    // The button is the filter's parent, so it deletes the filter.
    button->installEventFilter(new EnterPresses(button));
}

} // namespace conditions
