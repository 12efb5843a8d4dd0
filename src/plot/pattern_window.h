// The pattern window shared by the feed and gain displays.
#pragma once

#include "exchange/feed_choice.h"
#include "pattern/gain_cut.h"

// Frames and clears the pattern window, describes its plot (the title given, the x label,
// an empty y label that the display writes itself) and selects the label text style.
// Leaves the mouse cursor hidden and num_y_int set to the given number of y intervals.
void open_pattern_window(const char* title, int y_intervals);

// Makes the antenna window current again: viewport, mouse range, cursor at its centre and
// shown, text style font 0.
void restore_antenna_window();

// Writes the vertical y label "Gain (dBi)" left of the plot and selects the 8 x 8 font.
void write_gain_axis_label();

// The design values a gain cut depends on, from the design state.
pattern::GainCutInputs design_gain_cut_inputs();

// The interactive program's one pattern engine, made on first use.
pattern::EngineState& session_engine();

// The feed the session radiates (--feed); the design's raised cosine unless set.
exchange::FeedChoice& session_feed_choice();

// The session's feed made for the design in ds (its exponent, taper and edge angle).
// design_gain_cut_inputs() radiates the one made last; a refused one (refused, why)
// must not be radiated.
const exchange::ChosenFeed& prepare_session_feed();
const exchange::ChosenFeed& session_feed();

// Sets the feed of a cut's inputs from a chosen feed (the raised cosine's exponents, or
// the feed and its density exponent).
void apply_feed(const exchange::ChosenFeed& feed, pattern::GainCutInputs& in);
