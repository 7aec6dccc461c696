#include "GlobalRunTable.h"

RunTable g_runTable;
int g_pickedIngredient = 0;
