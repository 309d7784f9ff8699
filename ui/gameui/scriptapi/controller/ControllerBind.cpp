/*
 * Bridges script calls to the app controller: each function turns null texts into empty ones and
 * makes a single call on the controller. Where a parameter is a reference to a pointer, the
 * replacement also lands in the caller's variable, which is how the empty text gets back to the
 * script; the by-value parameters keep it local. The replacement is a string literal, so the
 * pointer stays valid after the call. Nothing is kept between calls.
 */
#include "ui/gameui/scriptapi/controller/ControllerBind.h"

#include <cstdint>

#include "ui/gameui/manager/SUIAppController.h"
#include "ui/gameui/scriptapi/SGameUIScriptText.h"

// The cast makes web signed: 1 stays 1, while 0xFFFFFFFF arrives as -1.
void SUIAppControllerScriptOpenIE(SUIAppController* self, const char*& url, unsigned int web)
{
    self->OpenIE(SGameUIScriptText(url), static_cast<int32_t>(web));
}

void SUIAppControllerScriptSetCursor(SUIAppController* self, const char*& name)
{
    self->SetCursor(SGameUIScriptText(name));
}

// show and mask become signed in the same way as web in OpenIE, and only text can change for the
// caller.
void SUIAppControllerScriptOpenInputBox(SUIAppController* self, unsigned int show,
                                        const char*& text, unsigned int mask)
{
    self->OpenInputBox(static_cast<int32_t>(show), SGameUIScriptText(text),
                       static_cast<int32_t>(mask));
}

// Each text is handled on its own: name "arrow" with a null file reaches the controller as "arrow"
// and an empty text.
void SUIAppControllerScriptSetCursorImage(SUIAppController* self, const char*& name,
                                          const char*& file)
{
    self->SetCursorImage(SGameUIScriptText(name), SGameUIScriptText(file));
}

void SUIAppControllerScriptSetIMEByName(SUIAppController* self, const char*& name)
{
    self->SetIMEByName(SGameUIScriptText(name));
}

// url is a copy of the caller's pointer, so replacing a null here leaves the caller's own pointer
// null.
void SUIAppControllerScriptSetIEWindowURL(SUIAppController* self, const char* url)
{
    self->SetIEWindowURL(SGameUIScriptText(url));
}

void SUIAppControllerScriptSetIEWindowAccount(SUIAppController* self, const char* account)
{
    self->SetIEWindowAccount(SGameUIScriptText(account));
}

// The escaped text is returned as a separate string; the caller's text pointer changes only if it
// was null.
std::string SUIAppControllerScriptUrlEscape(SUIAppController* self, const char*& text)
{
    return self->UrlEscape(SGameUIScriptText(text));
}

// A null section or key does not stop the call: it goes on as empty text and the value is still
// sent.
void SUIAppControllerScriptSetUIntConfig(SUIAppController* self, const char*& section,
                                         const char*& key, unsigned int value)
{
    self->SetUIntConfig(SGameUIScriptText(section), SGameUIScriptText(key), value);
}

void SUIAppControllerScriptSetStringConfig(SUIAppController* self, const char*& section,
                                           const char*& key, const char*& value)
{
    self->SetStringConfig(SGameUIScriptText(section), SGameUIScriptText(key),
                          SGameUIScriptText(value));
}

void SUIAppControllerScriptInitVoice(SUIAppController* self, const char*& gameId,
                                     const char*& userId, const char*& url)
{
    self->InitVoice(SGameUIScriptText(gameId), SGameUIScriptText(userId), SGameUIScriptText(url));
}

// No range is applied to type here; it goes on as given.
void SUIAppControllerScriptStartPlay(SUIAppController* self, int type, const char*& voiceId)
{
    self->StartPlay(type, SGameUIScriptText(voiceId));
}

void SUIAppControllerScriptUploadRecord(SUIAppController* self, int type, const char*& voiceId)
{
    self->UploadRecord(type, SGameUIScriptText(voiceId));
}

void SUIAppControllerScriptClearRecord(SUIAppController* self, int type, const char*& voiceId)
{
    self->ClearRecord(type, SGameUIScriptText(voiceId));
}

void SUIAppControllerScriptSDKInit(SUIAppController* self, const char*& text1, const char*& text2,
                                   const char*& text3, const char*& text4, const char*& text5)
{
    self->SDKInit(SGameUIScriptText(text1), SGameUIScriptText(text2), SGameUIScriptText(text3),
                  SGameUIScriptText(text4), SGameUIScriptText(text5));
}

void SUIAppControllerScriptSDKLogin(SUIAppController* self, const char*& text)
{
    self->SDKLogin(SGameUIScriptText(text));
}

void SUIAppControllerScriptSDKUserCenter(SUIAppController* self, const char*& text)
{
    self->SDKUserCenter(SGameUIScriptText(text));
}

void SUIAppControllerScriptSDKEnterBBS(SUIAppController* self, const char*& text)
{
    self->SDKEnterBBS(SGameUIScriptText(text));
}

void SUIAppControllerScriptSDKUserFeedback(SUIAppController* self, const char*& text)
{
    self->SDKUserFeedback(SGameUIScriptText(text));
}

// Each entry of texts is the address of a caller's pointer, so that an array of any length can
// still carry replacements back. The SDKPayment template builds this array from its arguments and
// passes their number as count.
void SUIAppControllerScriptPayment(SUIAppController* self, const char** const texts[], size_t count)
{
    // Every slot starts as empty text, so the controller gets no null for a text that was not
    // given. With count 5, slots 0 to 4 are filled below and slots 5 to 10 stay empty.
    const char* all[11] = {"", "", "", "", "", "", "", "", "", "", ""};
    // Both bounds matter: count keeps the loop inside texts, and 11 keeps it inside all.
    for (size_t i = 0; i < count && i < 11; ++i)
        all[i] = SGameUIScriptText(*texts[i]);
    self->SDKPayment(all[0], all[1], all[2], all[3], all[4], all[5], all[6], all[7], all[8], all[9],
                     all[10]);
}

void SUIAppControllerScriptSDKLogout(SUIAppController* self, const char*& text)
{
    self->SDKLogout(SGameUIScriptText(text));
}

void SUIAppControllerScriptAppStoreSDKInit(SUIAppController* self, const char*& text)
{
    self->AppStoreSDKInit(SGameUIScriptText(text));
}

void SUIAppControllerScriptAppStoreSDKUserInit(SUIAppController* self, const char*& text1,
                                               const char*& text2, const char*& text3,
                                               const char*& text4)
{
    self->AppStoreSDKUserInit(SGameUIScriptText(text1), SGameUIScriptText(text2),
                              SGameUIScriptText(text3), SGameUIScriptText(text4));
}

void SUIAppControllerScriptAppStoreSDKAlertInfo(SUIAppController* self, const char*& text1,
                                                const char*& text2)
{
    self->AppStoreSDKAlertInfo(SGameUIScriptText(text1), SGameUIScriptText(text2));
}

// The number of texts is fixed at five here, so they are passed directly without the padding
// SDKPayment needs.
void SUIAppControllerScriptAppStoreSDKPayment(SUIAppController* self, const char*& text1,
                                              const char*& text2, const char*& text3,
                                              const char*& text4, const char*& text5)
{
    self->AppStoreSDKPayment(SGameUIScriptText(text1), SGameUIScriptText(text2),
                             SGameUIScriptText(text3), SGameUIScriptText(text4),
                             SGameUIScriptText(text5));
}

void SUIAppControllerScriptSysTriggerURL(SUIAppController* self, const char*& url)
{
    self->SysTriggerURL(SGameUIScriptText(url));
}

void SUIAppControllerScriptSDKReAuth(SUIAppController* self, const char*& text1, const char*& text2)
{
    self->SDKReAuth(SGameUIScriptText(text1), SGameUIScriptText(text2));
}
