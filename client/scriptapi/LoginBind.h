#pragma once

#include <cstdint>

class SClientLoginMgr;
class SNpcRepresent;
struct SRoleTWayDsply;

// The login module's and the login scene's script methods that adapt a call
// to the module's own signature, and the role slot's figure assignment. The
// bindings check self before calling, so `self` is never null here. Logic
// thread only.

/// SClientLoginMgr::RoltateRole; the angle has no effect.
void SClientLoginMgrScriptRoltateRole(SClientLoginMgr* self, int32_t angle);
/// SClientLoginMgr::ReplyCreatePwd; the text has no effect.
void SClientLoginMgrScriptReplyCreatePwd(SClientLoginMgr* self, const char* text);

/// Gives the slot's figure its own model made like `source`'s: the same resource, pick flag,
/// flags, figure parts and visibility votes. The slot keeps its own units, so no scene node is
/// ever owned by two figures; an uninitialised source leaves the slot without a model.
void SRoleTWayDsplyScriptSetRp(SRoleTWayDsply* self, const SNpcRepresent& source);
