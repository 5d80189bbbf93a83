// The process-wide settings of the run.
//
// A single instance, filled by parseCommandLine before anything else of the
// run happens and only read afterwards. Its fields start as the defaults of
// the command line: every flag off, every string empty.
#include "tool/options.h"

Options options;
