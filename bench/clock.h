#ifndef ASHVEIL_BENCH_CLOCK_H_
#define ASHVEIL_BENCH_CLOCK_H_

#include <time.h>

#include <cstdint>

namespace ashveil::bench {

// Every time in the benchmarks is a reading of CLOCK_MONOTONIC in
// nanoseconds: the harness, the programs it starts and the stand-in tool
// all read the same clock, so their readings can be subtracted.
using Nanoseconds = std::int64_t;

inline constexpr Nanoseconds kMillisecond = 1000000;
inline constexpr Nanoseconds kSecond = 1000 * kMillisecond;

inline Nanoseconds MonotonicNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Nanoseconds>(now.tv_sec) * kSecond + now.tv_nsec;
}

// Sleeps for `duration`, resuming after signals.
void SleepFor(Nanoseconds duration);

}  // namespace ashveil::bench

#endif  // ASHVEIL_BENCH_CLOCK_H_
