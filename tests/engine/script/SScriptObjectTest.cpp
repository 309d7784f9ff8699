#include "engine/script/SScriptObject.h"

#include <gtest/gtest.h>

#include "engine/script/SScriptObjectList.h"
#include "engine/script/SScriptObjectNumberMap.h"
#include "engine/script/SScriptObjectStrMap.h"
#include "engine/script/SScriptObjectVector.h"

namespace
{
// A script object that counts the destructions of its kind.
class CountedObject : public SScriptObject
{
public:
    explicit CountedObject(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedObject() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

// Gives `object` one container slot holding a container whose kind changes
// with `level` (every kind that holds objects), and puts `next` in it.
void Link(SScriptObject* object, SScriptObject* next, int level)
{
    const int kinds[] = {ssc_objlist, ssc_iobjmap, ssc_uobjmap, ssc_sobjmap, ssc_objvector};
    int kind = kinds[level % 5];
    object->ResetContainerCnt(1);
    object->ResetContainer(0, kind);
    switch (kind)
    {
    case ssc_objlist:
        object->GetContainerAsObjList(0)->PushBack(next);
        break;
    case ssc_iobjmap:
        object->GetContainerAsObjIntMap(0)->SetVal(-1, next);
        break;
    case ssc_uobjmap:
        object->GetContainerAsObjUIntMap(0)->SetVal(7, next);
        break;
    case ssc_sobjmap:
        object->GetContainerAsObjStrMap(0)->SetVal("next", next);
        break;
    default:
    {
        // The vector takes objects only by replacing an element.
        SScriptObjectVector* vector = object->GetContainerAsObjVector(0);
        vector->CreateAddBack();
        vector->SetVal(0, next);
        break;
    }
    }
}

// A chain of `depth` counted objects below `root`, each holding the next.
void BuildChain(SScriptObject* root, int depth, int* destroyed)
{
    SScriptObject* last = root;
    for (int level = 0; level < depth; ++level)
    {
        SScriptObject* next = new CountedObject(destroyed);
        Link(last, next, level);
        last = next;
    }
}
} // namespace

TEST(ScriptObjectTest, DeepChainsAreDestroyedWithoutRecursion)
{
    // Each way an object tree goes: its root destroyed, its slots reset, one
    // slot replaced, its container cleared. Every depth is far beyond what a
    // recursion of one call per level survives.
    struct Case
    {
        const char* what;
        int depth;
        void (*destroy)(SScriptObject*& root);
    };
    const Case cases[] = {
        {"root destroyed", 200000, [](SScriptObject*& root) { delete root, root = nullptr; }},
        {"slots reset", 100000, [](SScriptObject*& root) { root->ResetContainerCnt(0); }},
        {"slot replaced", 100000, [](SScriptObject*& root) { root->ResetContainer(0, ssc_ilist); }},
        {"container cleared", 100000, [](SScriptObject*& root) { root->ClearContainer(0); }},
    };
    for (const Case& c : cases)
    {
        int destroyed = 0;
        SScriptObject* root = new SScriptObject();
        BuildChain(root, c.depth, &destroyed);
        c.destroy(root);
        EXPECT_EQ(destroyed, c.depth) << c.what;
        delete root;
    }
}

TEST(ScriptObjectTest, DestroyingAnObjectDestroysEverythingBelowIt)
{
    // A small tree with several objects and slots per level, null elements
    // and empty slots among them.
    int destroyed = 0;
    SScriptObject* root = new SScriptObject();
    root->ResetContainerCnt(3);
    root->ResetContainer(0, ssc_objlist);
    root->ResetContainer(2, ssc_sobjmap);
    SScriptObjectList* list = root->GetContainerAsObjList(0);
    list->PushBack(new CountedObject(&destroyed));
    list->InsertCurIter(nullptr);
    SScriptObject* inner = new CountedObject(&destroyed);
    list->PushBack(inner);
    inner->ResetContainerCnt(2);
    inner->ResetContainer(1, ssc_iobjmap);
    inner->GetContainerAsObjIntMap(1)->SetVal(1, new CountedObject(&destroyed));
    inner->GetContainerAsObjIntMap(1)->SetVal(2, new CountedObject(&destroyed));
    root->GetContainerAsObjStrMap(2)->SetVal("a", new CountedObject(&destroyed));
    root->GetContainerAsObjStrMap(2)->SetVal("b", nullptr);
    delete root;
    EXPECT_EQ(destroyed, 5);
}
