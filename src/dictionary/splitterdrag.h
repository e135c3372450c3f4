// SplitterDrag: the drag of the bar between the two panes of a list window, along one axis, in twips.
// The condition list drags a horizontal bar up and down (coordinates are Y, the first pane is the upper
// list); the dictionary drags a vertical bar left and right (coordinates X, the first pane the kind list).
#pragma once

namespace dictionary
{

class SplitterDrag
{
  public:
    static constexpr int NoDrag = 0x7FFFFFFF;
    static constexpr int PaneLimit = 60; // twips from either edge of the window

    int splitpos = NoDrag; // pointer coordinate at the last step of a drag, NoDrag when none is in progress
    int splitmargin = 50;  // margin between the panes and the window's edges

    bool dragging() const { return splitpos != NoDrag; }

    // What a mouse event did to the bar.
    enum Result { Nothing, Started, Moved, Ended };

    // coord: the pointer relative to the bar (twips, rounded); barPos: the bar's position along the axis,
    // moved in place. A press of another button during a drag ends the drag there.
    Result down(bool leftButton, int coord, int &barPos);
    Result move(int coord, int &barPos);
    Result up(int coord, int &barPos);

    // The first pane's size once a drag ended with the bar at p: p minus the pane's own position within
    // the limits, 60 at or above the near limit, L - 60 at or beyond the far one (L the window's extent
    // along the axis). maxSize (when not negative) further caps the size so that the second pane keeps
    // its own limit; the near limit wins when the window is too small for both.
    static int firstPaneSize(int p, int firstPos, int extent, int maxSize = -1);
};

} // namespace dictionary
