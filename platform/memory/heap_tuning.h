#pragma once

namespace tabrix {

// Asks the C library's heap to keep what a large sheet gives back and to grow in large steps.
// A run that fills a million rows frees and takes again tens of megabytes at every column; by
// default the heap hands the top of that back to the system at once and grows again a little at
// a time, so the same pages are faulted in over and over (a tenth of a make-data run's time).
// Call once, first thing in main; it changes nothing a program can observe but its speed.
void tuneHeapForLargeSheets();

}  // namespace tabrix
