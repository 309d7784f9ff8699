/*
 * Builds the host on the first call; later calls return it.
 */
#include "tests/fuzz/TFuzzResourceHost.h"

TResourceHost& TFuzzResourceHost()
{
    static TResourceHost host;
    return host;
}
