// The two refits of a drag: the paraboloid through a moved lower aperture point, and the
// subreflector for a moved feed. Both write the design record `ds`.
#pragma once

// The paraboloid refitted through its lower aperture point (xt, yt), wavelengths in the
// geometric frame (xt along the axis, negative towards the vertex; yt above it), keeping
// its focus at F1 and its axis; then the subreflector refitted for it. L is left as it is.
void Update1(float xt, float yt);

// The feed equations for the feed at F2 = (-xt, -yt), wavelengths: tilt, interfocal
// distance and the subreflector that pairs with them, L included.
void feed_moved(double xt, double yt);
