#pragma once

// Fills the debug-menu manager's "SYSTEM INFO" and "BUILD INFO" built-in slots. The core library
// cannot name these pages, so the program calls this before the first scene.
namespace DeviceDebugPages {
void Install();
}
