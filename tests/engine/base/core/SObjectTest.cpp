/*
 * Checks the name, id, reference count and mark of objects made through their class's runtime
 * record. A new object starts with one reference that belongs to the caller, so the tests give it
 * back with Release and never delete an object directly.
 */
#include "engine/base/core/SObject.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/engine/base/core/TestClasses.h"

namespace
{
TEST(SObjectTest, SetNameKeeps127Characters)
{
    SObject* object = SCRuntime::CreateObject(&TConcrete::s_runtime);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->GetName(), "");
    object->SetName(std::string(200, 'a').c_str());
    EXPECT_EQ(std::string(object->GetName()), std::string(127, 'a'));
    // The shorter name must leave nothing of the longer one behind it.
    object->SetName("rock");
    EXPECT_STREQ(object->GetName(), "rock");
    object->SetName(nullptr);
    EXPECT_STREQ(object->GetName(), "");
    object->Release();
}

TEST(SObjectTest, ObjectsMadeOneAfterTheOtherHaveConsecutiveIds)
{
    SObject* a = SCRuntime::CreateObject(&TConcrete::s_runtime);
    SObject* b = SCRuntime::CreateObject(&TConcrete::s_runtime);
    EXPECT_GE(a->GetObjectId(), 1u);
    EXPECT_EQ(b->GetObjectId(), a->GetObjectId() + 1);
    // NewObjectId draws from the same counter as the objects: if a has id n, then b has n + 1,
    // this call gives n + 2 and c gets n + 3.
    uint32_t next = SObject::NewObjectId();
    EXPECT_EQ(next, b->GetObjectId() + 1);
    SObject* c = SCRuntime::CreateObject(&TConcrete::s_runtime);
    EXPECT_EQ(c->GetObjectId(), next + 1);
    a->Release();
    b->Release();
    c->Release();
}

TEST(SObjectTest, ReleaseToZeroRunsTheDestructorOnce)
{
    // The counter is static, so objects destroyed earlier may have raised it.
    TLeaf::s_destroyed = 0;
    SObject* object = SCRuntime::CreateObject(&TLeaf::s_runtime);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->GetRefCount(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(TLeaf::s_destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(TLeaf::s_destroyed, 1);
}

TEST(SObjectTest, MarkAndInterfaceQueries)
{
    SObject* object = SCRuntime::CreateObject(&TConcrete::s_runtime);
    EXPECT_EQ(object->IsMarked(), 0u);
    object->SetMarked();
    EXPECT_EQ(object->IsMarked(), 1u);
    EXPECT_EQ(object->GetInterface(1), nullptr);
    EXPECT_EQ(object->GetInterface2(1), nullptr);
    object->Release();
}
} // namespace
