// Process-wide settings the search needs.
#pragma once

// The walk keeps one directory open per level it descends and the scanning threads list ahead
// of it, which can need more descriptors than the usual soft limit of 1024: raises the soft
// limit to the hard one, and makes room for them while the process has one thread: to be
// called first in main.
void RaiseOpenFileLimit();
