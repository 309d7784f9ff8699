#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"

// Installs a recording graphics facade as the logic's for each test and removes it after.
class TRepresentFixture : public ::testing::Test
{
protected:
    void SetUp() override { SLogicEnv::Get().logicGraphic = &graphic; }
    void TearDown() override { SLogicEnv::Get().logicGraphic = nullptr; }

    // Reports a node event through the callback the units installed.
    void NodeEvent(int32_t event, uint32_t node, void* address)
    {
        SNodeEventRecord record;
        record.node = node;
        record.address = address;
        ASSERT_NE(graphic.NodeCallback, nullptr);
        graphic.NodeCallback(event, record);
    }

    static void* Address(uintptr_t value) { return reinterpret_cast<void*>(value); }

    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(graphic.Calls);
        return calls;
    }

    TLogicGraphicRecorder graphic;
};
