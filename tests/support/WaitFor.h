#pragma once

#include <chrono>
#include <thread>

namespace testwait
{
// Waits until a condition holds, for at most a generous time; only a broken load ever
// reaches the limit.
template <typename Condition>
bool waitFor (Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}
} // namespace testwait
