// What becomes of a window that could not read what it opens with.
#pragma once

namespace shell
{

// A window whose lists or stored rows could not be read on opening (the reason was shown once) does not
// open: it is deleted and null is handed back. Window tells by readOnOpening().
template <class Window> Window *shownIfRead(Window *w)
{
    if (w->readOnOpening()) return w;
    delete w;
    return nullptr;
}

} // namespace shell
