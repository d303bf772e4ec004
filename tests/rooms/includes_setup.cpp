// A probe of what a room sees: it only has to compile, or not.
#include "setup/service_setup.h"
