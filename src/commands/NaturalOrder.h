#pragma once

#include "formats/EntryText.h"

// Compares texts the way people order names: case ignored, and a run of
// digits compared as the number it spells, so "Track 2" comes before
// "Track 10" and "track 3" before "Track 4". Leading zeros do not count
// ("07" and "7" are equal). Returns <0, 0 or >0.
int naturalCompare(EntryText a, EntryText b);
