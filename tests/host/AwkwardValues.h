#pragma once

// Awkward values for every one of the forty parameters, set through a host as a user would:
// none is a default, and the gadget choices are whole indexes as the chunk stores them.
inline float awkwardValue (int index)
{
    switch (index % 10)
    {
        case 2:  return (float) ((index * 5 + 3) % 14) / 13.0f;     // ALGO
        case 8:  return (float) ((index / 10) % 2);                 // HOT
        case 9:  return (float) ((index / 10 + 1) % 2);             // ENABLED
        default: return 0.013f + 0.0247f * (float) index;
    }
}
