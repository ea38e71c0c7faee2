#pragma once

// The names a host shows for the forty parameters: the kind, then the slot ("PRM1-SLOT3").

#include <string>

inline std::string hostParameterName (int index)
{
    static const char* const kinds[] = { "INPUT", "OUTPUT", "ALGO", "PRM1", "PRM2", "PRM3", "PRM4", "IMPULSE", "HOT", "ENABLED" };
    return std::string (kinds[index % 10]) + "-SLOT" + std::to_string (index / 10 + 1);
}
