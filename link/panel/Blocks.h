#pragma once
// The panel's register blocks by name (RegisterRange, BlockInfo, PanelBlocks(), FindBlock(),
// RestoreOrder()) live in the panel's table.
#include "link/panel/PanelMap.h"
