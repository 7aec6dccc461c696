#include "GlobalRunTable.h"

RunTable g_runTable;
