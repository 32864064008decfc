// Timing and memory figures of the benchmarks.
#pragma once

#include <QString>
#include <functional>

namespace bench {

// Runs `fois` times; answers the shortest duration in milliseconds (the least disturbed run).
double meilleurMs(int fois, const std::function<void()>& travail);

// Peak resident memory of the process so far (VmHWM), in megabytes; -1 when unknown.
double picMemoireMo();

// Runs the event loop until `condition` holds (benchmarks only: the program never does this).
void attendre(const std::function<bool()>& condition);

}  // namespace bench
