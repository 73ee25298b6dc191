/*
 * Counts a failure on the context's interface when that interface is a FailureWatch.
 */
#include "host/failure_watch.h"

#include "host/context.h"

namespace tabrix {

void noteFailure(Context& context) {
  if (auto* watch = dynamic_cast<FailureWatch*>(context.ui)) watch->noteFailure();
}

}  // namespace tabrix
