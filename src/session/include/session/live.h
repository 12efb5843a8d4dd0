// The live mode (--live): while a handle is dragged, the pattern window shows the
// display it showed before the grab (the feed pattern, the boresight figures or the
// full cut), recomputed after every accepted movement for the design that a release
// there would commit; a full cut also shows, in dark grey under the live curves, the
// cut as it was at the grab. The equivalent paraboloid recomputes on the drag's thread;
// the full model in the background, where the latest position wins (a computation
// overtaken by a newer position goes on only where no picture has come for a while). A release
// leaves the committed design's display exactly as its key draws it; a refusal puts back the
// picture of the grab. Without --live none of these calls does anything.
#pragma once

#include "session/drag.h"

void set_session_live(bool on);
bool session_live();

// Which display the pattern window shows, after its key (or the dialog, which ends with
// the feed pattern) drew it.
enum class LiveDisplay { none, feed, boresight, cut };
void live_displayed(LiveDisplay d);

// The drag grabbed a handle; a movement that the check accepted; the drag ended.
void live_grabbed();
void live_moved(const Drag& drag);
void live_drag_ended(DragOutcome outcome);

// A key is about to run a command: the background work is dropped.
void live_before_key();

// Draws a background result that has come in; called on every pass of the loop.
void live_poll();
// The background pictures drawn so far (for the benchmark).
long live_pictures_drawn();
