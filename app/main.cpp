/*
 * Tunes the heap, adopts the user's locale, then runs the command line on the standard streams.
 */
#include <clocale>
#include <iostream>

#include "app/cli.h"
#include "platform/memory/heap_tuning.h"

int main(int argc, char** argv) {
  tabrix::tuneHeapForLargeSheets();
  std::setlocale(LC_ALL, "");
  return tabrix::runCommandLine(argc, argv, std::cout, std::cerr);
}
