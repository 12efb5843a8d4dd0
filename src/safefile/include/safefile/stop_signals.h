// SIGINT and SIGTERM in the commands without a window: the program's temporary files go
// with it, what their names replace stays as it was.
//
// The handler, installed once for each of the two signals whose action is still the
// default (an ignored signal, and a window's own handler, SDL's, stay as they are):
//   1. calls the stop hook, if one is set; when the hook takes the signal (returns true),
//      the handler returns and the program stops on its own, as a long computation that
//      polls a flag the hook sets does;
//   2. otherwise removes every temporary held here and ends the process by the signal's
//      default action, so that its exit status names the signal.
// Everything the handler does is async-signal-safe: fixed slots, atomics, unlink, raise.
#pragma once

namespace safefile {

// Installs the handler (once; later calls do nothing).
void install_stop_signals();

// Called from the handler with the signal; must be async-signal-safe. nullptr: none.
using StopHook = bool (*)(int signal);
void set_stop_hook(StopHook hook);

// Holds a temporary's path for the handler to remove: its slot, or -1 when every slot is
// taken or the path is too long (the file is then left behind by a signal).
int hold_temporary(const char* path);
// Lets go of a slot from hold_temporary (-1: nothing).
void release_temporary(int slot);

} // namespace safefile
