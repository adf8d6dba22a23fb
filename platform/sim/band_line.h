// The simulation's side of platform/band_line.h.
#pragma once

// Whether line_loop_available() answers true: false unless a test turns it
// on, so that the tests run the portable band builder, and the line
// builder's test holds the line builder to it.
extern bool sim_band_line_enabled;
