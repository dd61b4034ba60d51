// (being written)
#include "scan/shown_name.h"
