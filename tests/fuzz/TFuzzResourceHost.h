#pragma once

#include "tests/engine/base/resource/TResourceFakes.h"

/// The resource host of the fuzz targets of resource and track files: one
/// per process, installed for its life (every target of the process shares
/// it, as the host is process-wide).
TResourceHost& TFuzzResourceHost();
