// A probe of what a room sees: it only has to compile, or not.
#include "control/named_objects.h"
