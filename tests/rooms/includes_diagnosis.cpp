// A probe of what a room sees: it only has to compile, or not.
#include "monitor/diagnosis/second_look.h"
