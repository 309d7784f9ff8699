/*
 * Gives scripts access to chat messages, effects, element markup and label parsing. One part
 * consists of Lua accessors that read and write fields of native records straight from the Lua
 * stack; the two Register functions at the end attach them to their classes. The other part
 * consists of plain functions that replace null texts with empty ones, adjust number types and
 * forward to the object given as self. The records that the parse functions return are the ones
 * whose fields the accessors expose.
 */
#include "ui/gameui/scriptapi/services/ChatMarkupBind.h"

#include <tolua++.h>

#include <cstddef>

#include "engine/script/SToluaCalls.h"
#include "engine/script/SToluaSupport.h"
#include "ui/gameui/layout/SUILableParser.h"
#include "ui/gameui/manager/SUIChatMsgCenter.h"
#include "ui/gameui/render/SUIEffectCenter.h"
#include "ui/gameui/scriptapi/SGameUIScriptText.h"

namespace
{
/// The delimiter scripts split element markup on.
constexpr unsigned char MARKUP_DELIMITER = 0xFF;

// One row per script-visible field of the item type. The row number is a template argument of the
// accessors, so each field gets its own plain C function, as Lua needs, without any data bound to
// it.
struct SItemTypeField
{
    const char* luaName;
    // A pointer to member lets one getter and one setter template serve all the rows.
    int32_t SUITranslator::SItemType::*member;
    const char* selfError;
};

// The messages are literals: Lua raises errors with longjmp, which skips destructors.
constexpr SItemTypeField ITEM_TYPE_FIELDS[] = {
    {"Genre", &SUITranslator::SItemType::m_Genre, "invalid 'self' in accessing variable 'm_Genre'"},
    {"Detail", &SUITranslator::SItemType::m_Detail,
     "invalid 'self' in accessing variable 'm_Detail'"},
    {"Particular", &SUITranslator::SItemType::m_Particular,
     "invalid 'self' in accessing variable 'm_Particular'"},
    {"Level", &SUITranslator::SItemType::m_Level, "invalid 'self' in accessing variable 'm_Level'"},
};

template <size_t I> int GetItemTypeField(lua_State* L)
{
    const auto* self = static_cast<const SUITranslator::SItemType*>(
        SToluaVariableSelf(L, "const SUITranslator::SItemType"));
    // tolua_error does not return, so the code below runs only with a valid self.
    if (self == nullptr)
        tolua_error(L, ITEM_TYPE_FIELDS[I].selfError, nullptr);
    tolua_pushnumber(L, static_cast<lua_Number>(self->*ITEM_TYPE_FIELDS[I].member));
    return 1;
}

template <size_t I> int SetItemTypeField(lua_State* L)
{
    auto* self = static_cast<SUITranslator::SItemType*>(
        SToluaVariableSelf(L, "const SUITranslator::SItemType"));
    if (self == nullptr)
        tolua_error(L, ITEM_TYPE_FIELDS[I].selfError, nullptr);
    tolua_Error error;
    // The value being assigned is at index 2. With the default flag 0 a missing value is an error,
    // and nil fails too, but Lua's own rule lets a numeric string such as "12" pass as a number.
    if (!tolua_isnumber(L, 2, 0, &error))
        tolua_error(L, "#vinvalid type in variable assignment.", &error);
    self->*ITEM_TYPE_FIELDS[I].member = SToluaToInt32(tolua_tonumber(L, 2, 0));
    return 0;
}

int GetLableInfoContent(lua_State* L)
{
    const auto* self =
        static_cast<const SUILableInfo*>(SToluaVariableSelf(L, "const SUILableInfo"));
    if (self == nullptr)
        tolua_error(L, "invalid 'self' in accessing variable 'm_Content'", nullptr);
    // Pushing with an explicit length keeps zero bytes inside the content, which a push of a plain
    // C string would cut off. Lua makes its own copy.
    lua_pushlstring(L, self->m_Content.data(), self->m_Content.size());
    return 1;
}

int SetLableInfoContent(lua_State* L)
{
    auto* self = static_cast<SUILableInfo*>(SToluaVariableSelf(L, "const SUILableInfo"));
    if (self == nullptr)
        tolua_error(L, "invalid 'self' in accessing variable 'm_Content'", nullptr);
    tolua_Error error;
    if (!tolua_isstring(L, 2, 0, &error))
        tolua_error(L, "#vinvalid type in variable assignment.", &error);
    // A number passes the string check above, and lua_tolstring converts it in place, so assigning
    // 12 stores "12". The length is taken along so that embedded zero bytes survive, and assign
    // copies the bytes because Lua may collect its string later.
    size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    self->m_Content.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
    return 0;
}

// Name, getter and setter all come from the same row I, so they cannot be mismatched.
// tolua_variable writes into the table on top of the Lua stack, so the class must be open at that
// point.
template <size_t I> void RegisterItemTypeField(lua_State* L)
{
    tolua_variable(L, ITEM_TYPE_FIELDS[I].luaName, GetItemTypeField<I>, SetItemTypeField<I>);
    SToluaBindVariable(L, ITEM_TYPE_FIELDS[I].luaName, "SUITranslator::SItemType");
}
} // namespace

// Both texts are made non-null separately; label is passed on as it is, null included.
void SUIChatMsgCenterScriptAddChatMsg(SUIChatMsgCenter* self, CEGUI::SLable* label,
                                      const char*& text, const char*& extra)
{
    self->AddChatMsg(label, SGameUIScriptText(text), SGameUIScriptText(extra));
}

void SUIChatMsgCenterScriptAddChatMsgToFront(SUIChatMsgCenter* self, CEGUI::SLable* label,
                                             const char*& text, const char*& extra)
{
    self->AddChatMsgToFront(label, SGameUIScriptText(text), SGameUIScriptText(extra));
}

void SUIChatMsgCenterScriptAddSearchMsg(SUIChatMsgCenter* self, const char*& text, int number)
{
    self->AddSearchMsg(SGameUIScriptText(text), number);
}

void SUIChatMsgCenterScriptBeginSearch(SUIChatMsgCenter* self, const char*& text)
{
    self->BeginSearch(SGameUIScriptText(text));
}

void SUIChatMsgCenterScriptAddBubbleMsg(SUIChatMsgCenter* self, CEGUI::SLable* label,
                                        const char*& text, unsigned int number)
{
    self->AddBubbleMsg(label, SGameUIScriptText(text), number);
}

// name and callback are by-value parameters, so replacing a null does not reach the caller, unlike
// in SetCallback below.
unsigned int SUIEffectCenterScriptCreateEffect(SUIEffectCenter* self, int type, const char* name,
                                               unsigned int target, float x1, float y1, float x2,
                                               float y2, unsigned int stoppable,
                                               const char* callback, unsigned int count)
{
    const int32_t id =
        self->CreateEffect(static_cast<SUIEffectType>(type), SGameUIScriptText(name), target, x1,
                           y1, x2, y2, stoppable, SGameUIScriptText(callback), count);
    // A negative id becomes a large positive number: -1 reaches the script as 4294967295, so
    // scripts must compare against the unsigned form of the invalid id.
    return static_cast<uint32_t>(id);
}

void SUIEffectCenterScriptSetCallback(SUIEffectCenter* self, unsigned int id, const char*& callback)
{
    self->SetEffectScriptCallback(id, SGameUIScriptText(callback));
}

void SUIEffectCenterScriptRotateEffect(SUIEffectCenter* self, unsigned int id, int rx, int ry,
                                       int rz, unsigned int time)
{
    // time takes the same conversion from double that the field setter uses for script numbers.
    self->RotateEffect(id, rx, ry, rz, SToluaToInt32(static_cast<double>(time)));
}

std::string SUITranslatorScriptElemInfoToText(SUITranslator* self, const SLOElemInfo* element)
{
    return self->ElemInfoToText(element, MARKUP_DELIMITER);
}

// The translator's reference is passed straight through, so no copy of the element is made here.
SLOElemInfo& SUITranslatorScriptTextToElemInfo(SUITranslator* self, const char*& text)
{
    return self->TextToElemInfo(SGameUIScriptText(text));
}

const SUITranslator::SItemType* SUITranslatorScriptParseItemType(SUITranslator* self,
                                                                 const char*& text)
{
    return self->ParseItemType(SGameUIScriptText(text));
}

int SUITranslatorScriptParseCommand(SUITranslator* self, const char*& text)
{
    return self->ParseCommand(SGameUIScriptText(text));
}

SUILableInfo& SUILableParserScriptParseText(SUILableParser* self, const char*& text)
{
    // The record is the scanner's own, not a constant: scripts may write its fields.
    return const_cast<SUILableInfo&>(self->ParseText(SGameUIScriptText(text)));
}

void SUILableParserScriptSetFilter(SUILableParser* self, int type, const char*& filter)
{
    self->SetFilter(type, SGameUIScriptText(filter));
}

// Must be called while the SUILableInfo class table is on top of the Lua stack, since
// tolua_variable registers into that table.
void RegisterSUILableInfoContent(lua_State* L)
{
    tolua_variable(L, "m_Content", GetLableInfoContent, SetLableInfoContent);
    SToluaBindVariable(L, "m_Content", "SUILableInfo");
}

// The indices are template arguments, so a runtime loop cannot replace these calls; a row added to
// ITEM_TYPE_FIELDS needs its own call here before scripts can see it.
void RegisterSItemTypeFields(lua_State* L)
{
    RegisterItemTypeField<0>(L);
    RegisterItemTypeField<1>(L);
    RegisterItemTypeField<2>(L);
    RegisterItemTypeField<3>(L);
}
