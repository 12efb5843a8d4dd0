// The values the parameter dialog takes in each of its rows, shared by the dialog and
// the batch commands' design words.
#pragma once

// The dialog's rows in screen order (the configuration selector is the sixth; the row
// below it stays empty).
enum class DialogRow {
    diameter,       // D, wavelengths
    height,         // Vs, wavelengths
    clearance,      // dc, wavelengths
    length,         // L, wavelengths
    edge_angle,     // ThetaE, degrees
    configuration,  // Gregorian or Cassegrain
    taper,          // Tf, dB
    pointing_error, // ThetaP, degrees
    phi_cut,        // PhiCut, degrees
};

// Whether the dialog takes `value` in `row`: nullptr when it does, else why it asks for
// the row again. Only two rows ask again: the edge angle for a value of 0 degrees or
// below, and the taper for one outside 0 ... 100 dB. The rest take any value and leave
// it to the validity checks.
const char* dialog_row_refusal(DialogRow row, float value);
