// The system's requests to stop (SIGTERM at log-out or from kill, SIGINT from
// a terminal, SIGHUP when the terminal goes), turned into an ordinary call on
// the thread of a Qt object, so a program can end the way its window closes:
// typed text saved, downloads stopped, no temporary file left behind. Without
// this the default action ends the process on the spot.
#pragma once

#include <functional>

class QObject;

namespace tarnel
{

// From now on each of those signals calls `onStop` on `context`'s thread,
// from its event loop. Call once, from that thread.
void CallOnStopSignals(QObject* context, std::function<void()> onStop);

} // namespace tarnel
