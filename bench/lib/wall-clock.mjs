// Wall-clock time in milliseconds with sub-millisecond resolution, on the same
// clock as `date +%s%N` (CLOCK_REALTIME), so that instants taken in this
// process and in a shell started by it can be compared.
export function wallClockMs() {
  return performance.timeOrigin + performance.now();
}
