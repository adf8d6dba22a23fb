// The tables the picture's lines are built from (platform/band_line.h),
// worked out here for every processor: the portable band builder and the
// platform's line loop read the same bytes.
#pragma once

#include "platform/band_line.h"

// Works out tables.plane and tables.keep, for eight colours or sixteen
// (the colours are the text layout's; their room is used while the tables
// are worked out).
void build_line_tables(BandLineTables& tables, bool eight_colours);
