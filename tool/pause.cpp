// The closing pause; see pause.h.
#include "tool/pause.h"

#include "tool/options.h"
#include "tool/platform.h"

void pauseIfRequested(std::ostream& out) {
  if (!options.pauseWhenDone) return;
  out << "Press any key to continue . . ." << '\n';
  platform::readKeyNoEcho();
}
