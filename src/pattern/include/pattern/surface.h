// The paraboloid z = (x² + y²)/(4F) − F of the reflector frame (origin at the focus).
#pragma once

namespace pattern {

// Height Z of the surface above the aperture point (X, Y) and its unit normal, which
// points to the concave side, toward the focus.
void SURFCE(float X, float Y, float& Z, float& VNSX, float& VNSY, float& VNSZ, float& F);

struct EngineState;

// Point IPT of an initialising pass put on the surface: its place (RI, PHII in the
// aperture, about the offset D0) and height in the caches, its unit normal in VNS. A
// point number past the caches' capacity ends the program (vintgd_dimensions_exceeded).
void place_point(EngineState& s, int IPT, float RI, float PHII, float& VNSX, float& VNSY,
                 float& VNSZ);

} // namespace pattern
