/*
 * Holds a script object's indexed properties: numbers, texts, binary packers paired with parsers,
 * and containers the object owns. Resizing a set replaces what it held, while clearing keeps the
 * slots; reads and writes check the index first and fall back to a neutral result or do nothing.
 * The overloads taking a lua_State run the plain version inside SScriptGrowth::Run, which counts
 * the memory and turns a failed allocation into a Lua error. Containers can hold objects that own
 * further containers, so deleting them goes through a shared work list, and script handles are
 * forgotten before the memory they name goes.
 */
#include "engine/script/SScriptObject.h"

#include "engine/script/SBinaryVector.h"
#include "engine/script/SScriptContainer.h"
#include "engine/script/SScriptGrowth.h"
#include "engine/script/SScriptNumberList.h"
#include "engine/script/SScriptNumberMap.h"
#include "engine/script/SScriptNumberVector.h"
#include "engine/script/SScriptObjectContainer.h"
#include "engine/script/SScriptObjectList.h"
#include "engine/script/SScriptObjectNumberMap.h"
#include "engine/script/SScriptObjectStrMap.h"
#include "engine/script/SScriptObjectVector.h"
#include "engine/script/SScriptStringList.h"
#include "engine/script/SToluaHandles.h"

// The count starts at 0 so that the loops over m_bins do not run before ResetBinaryProbCnt has
// made an array.
SScriptObject::SScriptObject() : m_binCount(0)
{
}

SScriptObject::~SScriptObject()
{
    // Objects go with the container that holds them (cleared, emptied of them, or going
    // itself), or when a script lets its own object go: a handle a script kept of the object or
    // of its binary properties must not reach freed memory, nor what is made next at the address.
    SToluaForgetOnThread(this, "SScriptObject");
    ForgetBinaryProbs();
    DestroyContainers();
}

// Packer and parser are known to scripts by address under separate type names, so each needs its
// own call. This must run while m_bins still holds the old array.
void SScriptObject::ForgetBinaryProbs()
{
    for (int32_t i = 0; i < m_binCount; ++i)
    {
        SToluaForgetOnThread(&m_bins[static_cast<size_t>(i)].packer, "SBinaryPacker");
        SToluaForgetOnThread(&m_bins[static_cast<size_t>(i)].parser, "SBinaryParser");
    }
}

// The pointers move to a local list and m_containers is emptied before anything is destroyed, so
// this object never names a container that is being deleted. The slots themselves go too, not just
// their contents.
void SScriptObject::DestroyContainers()
{
    std::vector<SScriptContainer*> work;
    for (SScriptContainer* container : m_containers)
    {
        if (container != nullptr)
        {
            work.push_back(container);
        }
    }
    m_containers.clear();
    DestroyContainerTree(work);
}

// Takes ownership of the containers in `work` and returns with it empty. Example: c1 holds object
// B, and B owns c2. c1 is popped, c2 goes onto the list and B's slots are emptied; clearing c1
// then destroys B, which has no containers left to follow. c2 is popped next, at the same stack
// depth.
void SScriptObject::DestroyContainerTree(std::vector<SScriptContainer*>& work)
{
    // Scripts chain objects through containers to any depth. Destroying an
    // object that still owns containers would recurse once per level, and a
    // long enough chain overflows the stack; so before a container destroys
    // its objects, their containers are taken from them onto the work list.
    std::vector<SScriptObject*> held;
    while (!work.empty())
    {
        SScriptContainer* container = work.back();
        work.pop_back();
        // The entries of the previous round name objects its container has since destroyed; they
        // must not be visited again.
        held.clear();
        SScriptObjectContainer::AppendHeld(container, held);
        for (SScriptObject* object : held)
        {
            if (object == nullptr)
            {
                continue;
            }
            for (SScriptContainer* inner : object->m_containers)
            {
                if (inner != nullptr)
                {
                    work.push_back(inner);
                }
            }
            // Without this the object's destructor would delete the containers that are already on
            // the work list, and they would be deleted twice.
            object->m_containers.clear();
        }
        container->Clear();
        delete container;
    }
}

void SScriptObject::ResetNumProbCnt(int32_t n)
{
    if (n >= 0)
    {
        // No old value survives, even when the count grows; 0 leaves no numbers and a negative
        // count changes nothing.
        m_nums.assign(static_cast<size_t>(n), 0);
    }
}

void SScriptObject::ResetStringProbCnt(int32_t n)
{
    if (n >= 0)
    {
        m_strs.assign(static_cast<size_t>(n), SScriptString());
    }
}

void SScriptObject::ResetBinaryProbCnt(int32_t n)
{
    if (n < 0)
    {
        return;
    }
    // The new properties are made first: when they cannot be, the old ones stay.
    std::unique_ptr<SBinaryAttr[]> fresh(n > 0 ? new SBinaryAttr[static_cast<size_t>(n)] : nullptr);
    // The old properties' destructors free their own buffers.
    ForgetBinaryProbs();
    // The assignment frees the old array, which is why the handles are forgotten first. The count
    // must change with it, since the loops over m_bins use it as their bound.
    m_bins = std::move(fresh);
    m_binCount = n;
}

void SScriptObject::ResetContainerCnt(int32_t n)
{
    if (n >= 0)
    {
        // The new slots are made first: when they cannot be, the old containers stay.
        decltype(m_containers) slots(static_cast<size_t>(n), nullptr);
        DestroyContainers();
        // DestroyContainers left the member empty; the swap takes no memory, so putting in the new
        // slots cannot fail.
        m_containers.swap(slots);
    }
}

void SScriptObject::ResetContainer(int32_t i, int32_t type)
{
    if (!IsValidConIdx(i))
    {
        return;
    }
    // The new container is made first: when it cannot be, the old one stays.
    SScriptContainer* fresh = SCreateScriptContainer(type);
    SScriptContainer*& slot = m_containers[static_cast<size_t>(i)];
    if (slot != nullptr)
    {
        std::vector<SScriptContainer*> work(1, slot);
        // Emptied before the destruction, so that the slot does not name a container that is
        // going.
        slot = nullptr;
        DestroyContainerTree(work);
    }
    slot = fresh;
}

void SScriptObject::SetNumAsInt(int32_t i, int32_t value)
{
    if (IsValidNumIdx(i))
    {
        // The bits are kept as they are: -1 is stored as 4294967295, which GetNumAsUInt returns,
        // while GetNumAsInt turns it back into -1.
        m_nums[static_cast<size_t>(i)] = static_cast<uint32_t>(value);
    }
}

void SScriptObject::SetNumAsUInt(int32_t i, uint32_t value)
{
    if (IsValidNumIdx(i))
    {
        m_nums[static_cast<size_t>(i)] = value;
    }
}

void SScriptObject::SetStr(int32_t i, const char* text)
{
    // A null text leaves the old one in place; an empty text is what blanks it.
    if (text != nullptr && IsValidStrIdx(i))
    {
        m_strs[static_cast<size_t>(i)] = text;
    }
}

void SScriptObject::ResetNumProbCnt(lua_State* L, int32_t n)
{
    // The call inside passes no lua_State, so it picks the plain overload and not this one again.
    // Run may leave by longjmp, so these wrappers keep no local with a destructor.
    SScriptGrowth::Run(L, [&] { ResetNumProbCnt(n); });
}

void SScriptObject::ResetStringProbCnt(lua_State* L, int32_t n)
{
    SScriptGrowth::Run(L, [&] { ResetStringProbCnt(n); });
}

void SScriptObject::ResetBinaryProbCnt(lua_State* L, int32_t n)
{
    SScriptGrowth::Run(L, [&] { ResetBinaryProbCnt(n); });
}

void SScriptObject::ResetContainerCnt(lua_State* L, int32_t n)
{
    SScriptGrowth::Run(L, [&] { ResetContainerCnt(n); });
}

void SScriptObject::ResetContainer(lua_State* L, int32_t i, int32_t type)
{
    SScriptGrowth::Run(L, [&] { ResetContainer(i, type); });
}

void SScriptObject::SetStr(lua_State* L, int32_t i, const char* text)
{
    SScriptGrowth::Run(L, [&] { SetStr(i, text); });
}

void SScriptObject::ClearNumProbs()
{
    // Assigning as many zeros as there are numbers keeps the count, so valid indexes stay valid.
    m_nums.assign(m_nums.size(), 0);
}

void SScriptObject::ClearStringProbs()
{
    for (SScriptString& text : m_strs)
    {
        text.clear();
    }
}

// The containers stay in their slots with their types, so pointers to them remain good; only their
// contents go.
void SScriptObject::ClearContainers()
{
    for (SScriptContainer* container : m_containers)
    {
        if (container != nullptr)
        {
            container->Clear();
        }
    }
}

void SScriptObject::ClearBinaryProbs()
{
    for (int32_t i = 0; i < m_binCount; ++i)
    {
        SBinaryAttr& attr = m_bins[static_cast<size_t>(i)];
        // Kept for the comparison below: a changed pointer shows that the buffer BinParse may have
        // given the parser is no longer the packer's.
        void* before = attr.packer.GetPtr();
        attr.packer.FreeRefMemory();
        attr.packer.Clear();
        if (attr.packer.GetPtr() != before)
        {
            // The parser read the freed buffer: it reads nothing now.
            attr.parser.Reinit(nullptr, 0);
        }
        attr.parser.Clear();
    }
}

// An invalid index reads as 0, which a caller cannot tell from a stored 0.
int32_t SScriptObject::GetNumAsInt(int32_t i) const
{
    return IsValidNumIdx(i) ? static_cast<int32_t>(m_nums[static_cast<size_t>(i)]) : 0;
}

uint32_t SScriptObject::GetNumAsUInt(int32_t i) const
{
    return IsValidNumIdx(i) ? m_nums[static_cast<size_t>(i)] : 0;
}

// The pointer looks into the stored text, so it holds only until that text is changed or reset, or
// the object goes. An invalid index gives an empty text, not null.
const char* SScriptObject::GetStr(int32_t i) const
{
    return IsValidStrIdx(i) ? m_strs[static_cast<size_t>(i)].c_str() : "";
}

// The packer lives inside m_bins: ResetBinaryProbCnt with a count of 0 or more ends the life of a
// pointer returned here.
SBinaryPacker* SScriptObject::GetBinary(int32_t i)
{
    return IsValidBinIdx(i) ? &m_bins[static_cast<size_t>(i)].packer : nullptr;
}

// Starts the property afresh for packing; GetBinary gives the same packer with its contents
// untouched.
SBinaryPacker* SScriptObject::BinPack(int32_t i)
{
    SBinaryPacker* packer = GetBinary(i);
    if (packer != nullptr)
    {
        packer->Clear();
    }
    return packer;
}

SBinaryParser* SScriptObject::BinParse(int32_t i)
{
    if (!IsValidBinIdx(i))
    {
        return nullptr;
    }
    SBinaryAttr& attr = m_bins[static_cast<size_t>(i)];
    // The parser gets the packer's buffer and size as they are now, so after more packing BinParse
    // must be called again before reading.
    attr.parser.Reinit(attr.packer.GetPtr(), attr.packer.GetPackedSize());
    return &attr.parser;
}

// Null means either an invalid index or a slot that ResetContainer has not filled.
SScriptContainer* SScriptObject::GetContainer(int32_t i) const
{
    return IsValidConIdx(i) ? m_containers[static_cast<size_t>(i)] : nullptr;
}

// The typed getters below rely on this check, because static_cast tests nothing at run time. An
// SScriptIntList carries ssc_ilist, so asking for it as an SScriptUIntList gives null, although
// both hold 32-bit values.
SScriptContainer* SScriptObject::ContainerOfType(int32_t i, int32_t type) const
{
    SScriptContainer* container = GetContainer(i);
    return container != nullptr && container->GetType() == type ? container : nullptr;
}

SScriptObjectIntMap* SScriptObject::GetContainerAsObjIntMap(int32_t i) const
{
    // In each of these getters the constant must be the one the target class gives its base; a
    // mismatched pair would cast to the wrong class.
    return static_cast<SScriptObjectIntMap*>(ContainerOfType(i, ssc_iobjmap));
}

SScriptObjectUIntMap* SScriptObject::GetContainerAsObjUIntMap(int32_t i) const
{
    return static_cast<SScriptObjectUIntMap*>(ContainerOfType(i, ssc_uobjmap));
}

SScriptObjectStrMap* SScriptObject::GetContainerAsObjStrMap(int32_t i) const
{
    return static_cast<SScriptObjectStrMap*>(ContainerOfType(i, ssc_sobjmap));
}

SScriptObjectVector* SScriptObject::GetContainerAsObjVector(int32_t i) const
{
    return static_cast<SScriptObjectVector*>(ContainerOfType(i, ssc_objvector));
}

SScriptObjectList* SScriptObject::GetContainerAsObjList(int32_t i) const
{
    return static_cast<SScriptObjectList*>(ContainerOfType(i, ssc_objlist));
}

SScriptIntList* SScriptObject::GetContainerAsIntList(int32_t i) const
{
    return static_cast<SScriptIntList*>(ContainerOfType(i, ssc_ilist));
}

SScriptUIntList* SScriptObject::GetContainerAsUIntList(int32_t i) const
{
    return static_cast<SScriptUIntList*>(ContainerOfType(i, ssc_ulist));
}

SScriptStringList* SScriptObject::GetContainerAsStringList(int32_t i) const
{
    return static_cast<SScriptStringList*>(ContainerOfType(i, ssc_slist));
}

SScriptIntVector* SScriptObject::GetContainerAsIntVector(int32_t i) const
{
    return static_cast<SScriptIntVector*>(ContainerOfType(i, ssc_ivector));
}

SScriptUIntVector* SScriptObject::GetContainerAsUIntVector(int32_t i) const
{
    return static_cast<SScriptUIntVector*>(ContainerOfType(i, ssc_uvector));
}

SScriptUIntIntMap* SScriptObject::GetContainerAsUIntIntMap(int32_t i) const
{
    return static_cast<SScriptUIntIntMap*>(ContainerOfType(i, ssc_uimap));
}

SBinaryVector* SScriptObject::GetContainerAsBinaryVector(int32_t i) const
{
    return static_cast<SBinaryVector*>(ContainerOfType(i, ssc_binvector));
}

// An invalid index or an unfilled slot does nothing, since GetContainer gives null for both.
void SScriptObject::ClearContainer(int32_t i)
{
    SScriptContainer* container = GetContainer(i);
    if (container != nullptr)
    {
        container->Clear();
    }
}
