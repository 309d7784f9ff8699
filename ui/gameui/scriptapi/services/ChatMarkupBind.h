#pragma once

#include <cstdint>
#include <string>

#include "ui/gameui/layout/SUITranslator.h"

struct lua_State;
class SLOElemInfo;
class SUIChatMsgCenter;
class SUIEffectCenter;
class SUILableInfo;
class SUILableParser;

namespace CEGUI
{
class SLable;
} // namespace CEGUI

// What the chat, effect and markup bindings call where the script form differs from the
// engine's. Each text argument is taken by reference so that the binding can hand it back as a
// further result; a nil text arrives as null and is made the empty text first. The bindings
// check self before calling. UI thread only.

void SUIChatMsgCenterScriptAddChatMsg(SUIChatMsgCenter* self, CEGUI::SLable* label,
                                      const char*& text, const char*& extra);
void SUIChatMsgCenterScriptAddChatMsgToFront(SUIChatMsgCenter* self, CEGUI::SLable* label,
                                             const char*& text, const char*& extra);
void SUIChatMsgCenterScriptAddSearchMsg(SUIChatMsgCenter* self, const char*& text, int number);
void SUIChatMsgCenterScriptBeginSearch(SUIChatMsgCenter* self, const char*& text);
void SUIChatMsgCenterScriptAddBubbleMsg(SUIChatMsgCenter* self, CEGUI::SLable* label,
                                        const char*& text, unsigned int number);

/// The new effect's id, or 4294967295 when nothing started.
unsigned int SUIEffectCenterScriptCreateEffect(SUIEffectCenter* self, int type, const char* name,
                                               unsigned int target, float x1, float y1, float x2,
                                               float y2, unsigned int stoppable,
                                               const char* callback, unsigned int count);
void SUIEffectCenterScriptSetCallback(SUIEffectCenter* self, unsigned int id,
                                      const char*& callback);
void SUIEffectCenterScriptRotateEffect(SUIEffectCenter* self, unsigned int id, int rx, int ry,
                                       int rz, unsigned int time);

/// The element's markup between two 0xFF bytes (see `SUITranslator::ElemInfoToText`).
std::string SUITranslatorScriptElemInfoToText(SUITranslator* self, const SLOElemInfo* element);
SLOElemInfo& SUITranslatorScriptTextToElemInfo(SUITranslator* self, const char*& text);
const SUITranslator::SItemType* SUITranslatorScriptParseItemType(SUITranslator* self,
                                                                 const char*& text);
int SUITranslatorScriptParseCommand(SUITranslator* self, const char*& text);

/// The scanner's one result record, which scripts may also write.
SUILableInfo& SUILableParserScriptParseText(SUILableParser* self, const char*& text);
void SUILableParserScriptSetFilter(SUILableParser* self, int type, const char*& filter);

/// Registers m_Content on the scanner result's class being registered.
void RegisterSUILableInfoContent(lua_State* L);

/// Registers Genre, Detail, Particular and Level on the item-type class being registered.
void RegisterSItemTypeFields(lua_State* L);
