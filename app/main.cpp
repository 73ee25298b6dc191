#include <clocale>
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  return tabrix::runCommandLine(argc, argv, std::cout, std::cerr);
}
