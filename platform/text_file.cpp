// What every system shares of the whole-file writes: the steps of a replacement made as they come.
#include "platform/text_file.h"

namespace quernel::platform {

ReplaceSteps& SystemReplaceSteps() {
  static ReplaceSteps steps;
  return steps;
}

}  // namespace quernel::platform
