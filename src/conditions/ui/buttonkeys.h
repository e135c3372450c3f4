// buttonkeys: the keys of the entry forms' buttons.
#pragma once

class QPushButton;

namespace conditions
{

// Enter on the focused button presses it, as Space does, in a dialog or in a child window alike. The button
// stops being an auto-default one: Enter pressed in a list, a tree or a combo of the form then has no meaning
// rather than pressing whichever button Qt last made the default.
void pressOnEnter(QPushButton *button);

} // namespace conditions
