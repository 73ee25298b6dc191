#include <iostream>

int main() {
  std::cout << "tabrix\n";
  return 0;
}
