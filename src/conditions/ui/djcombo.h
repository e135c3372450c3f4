// DjCombo: a combo box whose drop-down can be replaced by another picker (the course and teacher combos of
// the condition form open a tree of departments instead of their own list).
#pragma once

#include <QComboBox>
#include <functional>

namespace conditions
{

class DjCombo : public QComboBox
{
  public:
    using QComboBox::QComboBox;
    // Called when the list is about to open; returns true when it opened something else instead.
    std::function<bool()> dropDown;
    void showPopup() override
    {
        if (dropDown && dropDown()) return;
        QComboBox::showPopup();
    }
};

} // namespace conditions
