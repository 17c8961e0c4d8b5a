// The key to the test seams (platform/testseam.h): only what links the tests' support library
// can make one.
#include "platform/testseam.h"

SeamKey::SeamKey() = default;
