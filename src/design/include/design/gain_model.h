// Which model computes the gain cuts: the equivalent paraboloid (the default) or the
// physical optics of both reflectors (`--model full`).
#pragma once

#include <string>

enum class GainModel { paraboloid, full };

// The words of `--model`, and the model of a word (false for any other word).
const char* gain_model_word(GainModel m);
bool parse_gain_model(const std::string& word, GainModel& m);
