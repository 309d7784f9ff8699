#include "platform/SPlatformView.h"

#include <gtest/gtest.h>

#include "platform/SPlatformLayer.h"
