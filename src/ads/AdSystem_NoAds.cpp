#include "ads/AdSystem_NoAds.h"

// Registers the system with the scene files: nothing else may include its header.
