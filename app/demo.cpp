#include "app/demo.h"

#include <ostream>

#include "app/cli.h"

namespace tabrix {

int runDemo(Connect& /*connect*/, std::ostream& /*out*/, std::ostream& err) {
  err << "デモはまだ使用できません。このバージョンの Tabrix には含まれていません。\n";
  return kExitFailed;
}

}  // namespace tabrix
