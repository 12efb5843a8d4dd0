// The pattern engine and the feed of the interactive program and of its batch commands:
// process-wide, each made on first use. The session's screens and the batch commands
// both radiate the feed chosen here; a study's threads own their engines and feeds
// instead (design/evaluate.h).
#pragma once

#include "feeds/feed_choice.h"
#include "pattern/engine_state.h"
#include "pattern/gain_cut.h"

// The program's one pattern engine.
pattern::EngineState& session_engine();

// The feed the session radiates (--feed); the design's raised cosine unless set.
feeds::FeedChoice& session_feed_choice();

// The session's frequency (Hz, --freq or --wavelength): the design's and the reference
// frequency of the feed made for it; 0 without one.
double& session_frequency_hz();

// The session's feed made for the design in ds (its exponent, taper and edge angle).
// design_gain_cut_inputs() radiates the one made last; a refused one (refused, why)
// must not be radiated.
const feeds::ChosenFeed& prepare_session_feed();
const feeds::ChosenFeed& session_feed();

// The design values a gain cut depends on, from the design state, with the session's feed.
pattern::GainCutInputs design_gain_cut_inputs();
