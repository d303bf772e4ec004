// A probe of what a room sees: it only has to compile, or not.
#include "monitor/settings/monitor_settings.h"
