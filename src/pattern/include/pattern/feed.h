// The raised-cosine feed: its far field in its own frame, and placed in the reflector frame.
#pragma once

#include "pattern/complex.h"

namespace pattern {

// θ and φ components of the electric field at distance RO, polar angle THETA and
// azimuth PHI of the feed frame. Zero behind the feed (|THETA| beyond π/2).
void RCFEED(float RO, float THETA, float PHI, complex& ETHETA, complex& EPHI, float& E, float& H,
            float& PHIPOL);

// Incident electric and magnetic fields, in reflector components, at the point (X, Y, Z)
// of the reflector frame, for a feed at (XELEM, YELEM, ZELEM) turned by AZIMUT about x
// and then by ELEVAT about the intermediate y axis.
void FEED(float X, float Y, float Z, complex& EX, complex& EY, complex& EZ, complex& HX,
          complex& HY, complex& HZ, float& XELEM, float& YELEM, float& ZELEM, float& AZIMUT,
          float& ELEVAT, float& E, float& H, float& PHIPOL);

} // namespace pattern
