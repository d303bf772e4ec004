// A probe of what a room sees: it only has to compile, or not.
#include "monitor/outage/outage_rules.h"
