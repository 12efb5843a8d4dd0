// The paraboloid z = (x² + y²)/(4F) − F of the reflector frame (origin at the focus).
#pragma once

namespace pattern {

// Height Z of the surface above the aperture point (X, Y) and its unit normal, which
// points to the concave side, toward the focus.
void SURFCE(float X, float Y, float& Z, float& VNSX, float& VNSY, float& VNSZ, float& F);

} // namespace pattern
