/*
 * Tests the runtime class system: descriptors linked into one list, looked up by name and used to
 * create objects. The macros below define a small tree: TAbstract under SObject, TConcrete and
 * TSibling under TAbstract, and TLeaf under TConcrete. The tests create objects from it, ask about
 * kinship and walk the list. That list is shared by the whole process, so descriptors registered
 * in one test are still there in the next ones.
 */
#include "engine/base/core/SCRuntime.h"

#include <gtest/gtest.h>

#include "engine/base/core/SObject.h"
#include "tests/engine/base/core/TestClasses.h"

S_IMPLEMENT_ABSTRACT_CLASS(TAbstract, SObject);
S_IMPLEMENT_CLASS(TConcrete, TAbstract);
S_IMPLEMENT_CLASS(TLeaf, TConcrete);
S_IMPLEMENT_CLASS(TSibling, TAbstract);
int TLeaf::s_destroyed = 0;

namespace
{
struct ByNameCase
{
    const char* name;
    bool created;
};

TEST(SCRuntimeTest, CreateObjectByNameRefusesAbstractAndUnknownClasses)
{
    // Names must match exactly, case included: "tleaf" creates nothing while "TLeaf" does.
    const ByNameCase cases[] = {
        {"SObject", false}, {"TAbstract", false}, {"NoSuch", false}, {"", false},
        {"tleaf", false},   {"TConcrete", true},  {"TLeaf", true},   {"TSibling", true},
    };
    for (const ByNameCase& c : cases)
    {
        SObject* object = SCRuntime::CreateObjectByName(c.name);
        EXPECT_EQ(object != nullptr, c.created) << c.name;
        if (object)
            object->Release();
    }
    EXPECT_EQ(SCRuntime::CreateObjectByName(nullptr), nullptr);
}

TEST(SCRuntimeTest, CreatedObjectHoldsOneReferenceAndItsOwnDescriptor)
{
    SObject* object = SCRuntime::CreateObjectByName("TLeaf");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRefCount(), 1u);
    EXPECT_EQ(object->GetRuntimeClass(), &TLeaf::s_runtime);
    object->Release();
}

TEST(SCRuntimeTest, IsKindOfFollowsBaseLinks)
{
    SObject* leaf = SCRuntime::CreateObject(&TLeaf::s_runtime);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->IsKindOf(&TLeaf::s_runtime), 1);
    EXPECT_EQ(leaf->IsKindOf(&TConcrete::s_runtime), 1);
    EXPECT_EQ(leaf->IsKindOf(&TAbstract::s_runtime), 1);
    EXPECT_EQ(leaf->IsKindOf(&SObject::s_runtime), 1);
    EXPECT_EQ(leaf->IsKindOf(&TSibling::s_runtime), 0);
    EXPECT_EQ(leaf->IsKindOf(nullptr), 0);
    leaf->Release();

    // The base comes first and the class asked about second: TSibling is under TAbstract, but
    // TConcrete is not under TLeaf, its own subclass.
    EXPECT_EQ(SCRuntime::IsDerivedFrom(&TAbstract::s_runtime, &TSibling::s_runtime), 1);
    EXPECT_EQ(SCRuntime::IsDerivedFrom(&TLeaf::s_runtime, &TConcrete::s_runtime), 0);
    EXPECT_EQ(SCRuntime::IsDerivedFrom(&SObject::s_runtime, nullptr), 0);
}

TEST(SCRuntimeTest, CreateObjectRefusesDisabledAbstractAndCreatorless)
{
    // Working on copies leaves the registered TLeaf creatable for other tests. Each copy differs
    // from it in one field, so that field alone explains the refusal.
    SCRuntime disabled = TLeaf::s_runtime;
    disabled.disabled = 1;
    SCRuntime abstractCopy = TLeaf::s_runtime;
    abstractCopy.abstractWord = 1;
    SCRuntime noCreator = TLeaf::s_runtime;
    noCreator.creator = nullptr;
    EXPECT_EQ(SCRuntime::CreateObject(&disabled), nullptr);
    EXPECT_EQ(SCRuntime::CreateObject(&abstractCopy), nullptr);
    EXPECT_EQ(SCRuntime::CreateObject(&noCreator), nullptr);
    EXPECT_EQ(SCRuntime::CreateObject(nullptr), nullptr);
}

TEST(SCRuntimeTest, FindClassAnswersTheSameBeforeAndAfterTheMapIsFilled)
{
    const char* names[] = {"SObject", "TAbstract", "TConcrete", "TLeaf", "TLibraryOnly", "NoSuch"};
    SCRuntime* before[6];
    for (int i = 0; i < 6; ++i)
        before[i] = SCRuntime::FindClass(names[i]);

    // An unknown name still fills the map.
    EXPECT_EQ(SCRuntime::CreateObjectByName("NoSuch"), nullptr);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(SCRuntime::FindClass(names[i]), before[i]) << names[i];
    // SObject is found although CreateObjectByName refuses it: a lookup does not ask whether the
    // class can be created.
    EXPECT_EQ(before[0], &SObject::s_runtime);
    EXPECT_EQ(before[3], &TLeaf::s_runtime);
    EXPECT_EQ(before[5], nullptr);
    EXPECT_EQ(SCRuntime::FindClass(nullptr), nullptr);
}

TEST(SCRuntimeTest, ClassDefinedOnlyInALibraryIsCreatedByName)
{
    // The class is reached by its name alone, so the descriptor found here is what the object's
    // own is compared with.
    SCRuntime* runtime = SCRuntime::FindClass("TLibraryOnly");
    ASSERT_NE(runtime, nullptr);
    SObject* object = SCRuntime::CreateObjectByName("TLibraryOnly");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), runtime);
    EXPECT_EQ(object->IsKindOf(&SObject::s_runtime), 1);
    object->Release();
}

TEST(SCRuntimeTest, RegistrationPutsTheLastDescriptorAtTheHead)
{
    // Descriptors that live for the whole process, as registered ones must.
    static SCRuntime first = {"THandFirst", 0, nullptr, &SObject::s_runtime, nullptr, 0, 1};
    static SCRuntime second = {"THandSecond", 0, nullptr, &SObject::s_runtime, nullptr, 0, 1};
    // Each registration links in front of the head, which gives second, first, oldHead. Both have
    // SObject as their base, which the walk in the next test relies on.
    SCRuntime* oldHead = SCRuntime::GetFirst();
    SCRuntime::Register(&first);
    SCRuntime::Register(&second);
    EXPECT_EQ(SCRuntime::GetFirst(), &second);
    EXPECT_EQ(second.next, &first);
    EXPECT_EQ(first.next, oldHead);
}

TEST(SCRuntimeTest, EveryRegisteredClassReachesSObject)
{
    int count = 0;
    for (SCRuntime* runtime = SCRuntime::GetFirst(); runtime; runtime = runtime->next)
    {
        EXPECT_EQ(SCRuntime::IsDerivedFrom(&SObject::s_runtime, runtime), 1) << runtime->className;
        ++count;
    }
    // SObject, the four classes defined above and TLibraryOnly make six. Others may be registered,
    // such as the two of the previous test, so this is a lower bound.
    EXPECT_GE(count, 6);
}
} // namespace
