#pragma once

namespace MyMonetization {

// Draws r from 0 to 9 on the engine's random source; passes when r mod priority is 0
// (the remainder takes r's sign, so a negative priority acts like its absolute value).
// A priority of 0 passes only when r is 0. 1 passes always, 10 one time in ten.
bool PriorityDraw(int priority);

}  // namespace MyMonetization
