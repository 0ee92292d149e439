// The soil hatches of both painters, one table: 0 no hatch, 1 a soil of
// unknown type, then one hatch per soil type in the order of the soil-types
// library's hatch list (gravel, gravelly sand, sand, sandy loam, loam, clay,
// fill, rock, peat, silt, sapropel), drawn after the usual
// engineering-geological symbols on a light tint of the soil's colour.
//
// Any index is taken into the table modulo its size, negative ones included,
// so every index draws a valid hatch. The tiles are made once, on first use,
// and are read-only afterwards: safe on any thread.
#pragma once

#include <QBrush>

#include <cstdint>

int32_t HatchTableSize();
// index taken into 0 .. HatchTableSize() - 1.
int32_t HatchTableIndex(int32_t index);
// The fill of a hatch; Qt::NoBrush for hatch 0. The pattern repeats from the
// picture's origin, so neighbouring areas of one soil join seamlessly.
QBrush HatchBrush(int32_t index);
