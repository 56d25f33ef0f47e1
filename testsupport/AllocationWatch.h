#pragma once

#include <cstdint>

// The heap memory the whole process allocates while a watch lives: the most bytes live at once
// above what was live when the watch started, and what is still live above it. It counts
// through the sanitizer allocator's hooks, so it is available in the sanitizer build only
// (IsAvailable); elsewhere both figures stay 0. One watch at a time; any thread allocates.
class TAllocationWatch final
{
public:
    TAllocationWatch();
    ~TAllocationWatch();
    TAllocationWatch(const TAllocationWatch &) = delete;
    TAllocationWatch &operator=(const TAllocationWatch &) = delete;

    [[nodiscard]] static bool IsAvailable();
    [[nodiscard]] std::int64_t PeakBytes() const;
    [[nodiscard]] std::int64_t LiveBytes() const;

private:
    std::int64_t FBase = 0;
};
