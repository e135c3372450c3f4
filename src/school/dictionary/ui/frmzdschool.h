// frmzd ("字典" form), school program: the shared dictionary window over the six school kinds, whose popup
// also opens the group member editor for class groups and teacher groups and prints the list.
#pragma once

#include <functional>

#include "dictionary/ui/frmzd.h"

namespace school
{

class frmzd : public dictionary::frmzd
{
    Q_OBJECT
  public:
    explicit frmzd(shell::AppState &st, shell::MDIForm1 *frame = nullptr, QWidget *parent = nullptr);

    // Popup commands; 5 opens the member editor, 6 prints, the others are the shared window's.
    void menuzd(int index);

    // Shows the member editor for a kind of group (1 class groups, 2 teacher groups) and a group id (0 none);
    // by default the modal dialog. Replaceable so that the window can be driven without a modal loop.
    std::function<void(int zulx, int zuid)> openMembers;

  private:
    void members();
    void enableItems();

    shell::AppState &m_st;
};

} // namespace school
