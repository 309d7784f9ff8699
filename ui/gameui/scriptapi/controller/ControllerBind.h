#pragma once

#include <cstddef>
#include <string>

class SUIAppController;

// What the controller's bindings call where the script form differs from the controller's:
// scripts hand texts that come back after the call (a nil text is the empty text), while the
// controller takes plain texts. The bindings check self before calling, so `self` is never
// null here. UI thread only.

void SUIAppControllerScriptOpenIE(SUIAppController* self, const char*& url, unsigned int web);
void SUIAppControllerScriptSetCursor(SUIAppController* self, const char*& name);
void SUIAppControllerScriptOpenInputBox(SUIAppController* self, unsigned int show,
                                        const char*& text, unsigned int mask);
void SUIAppControllerScriptSetCursorImage(SUIAppController* self, const char*& name,
                                          const char*& file);
void SUIAppControllerScriptSetIMEByName(SUIAppController* self, const char*& name);
/// The script's text does not come back.
void SUIAppControllerScriptSetIEWindowURL(SUIAppController* self, const char* url);
/// The script's text does not come back.
void SUIAppControllerScriptSetIEWindowAccount(SUIAppController* self, const char* account);
std::string SUIAppControllerScriptUrlEscape(SUIAppController* self, const char*& text);
void SUIAppControllerScriptSetUIntConfig(SUIAppController* self, const char*& section,
                                         const char*& key, unsigned int value);
void SUIAppControllerScriptSetStringConfig(SUIAppController* self, const char*& section,
                                           const char*& key, const char*& value);
void SUIAppControllerScriptInitVoice(SUIAppController* self, const char*& gameId,
                                     const char*& userId, const char*& url);
void SUIAppControllerScriptStartPlay(SUIAppController* self, int type, const char*& voiceId);
void SUIAppControllerScriptUploadRecord(SUIAppController* self, int type, const char*& voiceId);
void SUIAppControllerScriptClearRecord(SUIAppController* self, int type, const char*& voiceId);
void SUIAppControllerScriptSDKInit(SUIAppController* self, const char*& text1, const char*& text2,
                                   const char*& text3, const char*& text4, const char*& text5);
void SUIAppControllerScriptSDKLogin(SUIAppController* self, const char*& text);
void SUIAppControllerScriptSDKUserCenter(SUIAppController* self, const char*& text);
void SUIAppControllerScriptSDKEnterBBS(SUIAppController* self, const char*& text);
void SUIAppControllerScriptSDKUserFeedback(SUIAppController* self, const char*& text);
/// Five to eleven texts (the first `count` of `texts`); the controller always receives eleven,
/// the ones not given empty.
void SUIAppControllerScriptPayment(SUIAppController* self, const char** const texts[],
                                   size_t count);
template <class... Texts>
void SUIAppControllerScriptSDKPayment(SUIAppController* self, Texts&... texts)
{
    static_assert(sizeof...(Texts) >= 5 && sizeof...(Texts) <= 11, "five to eleven texts");
    const char** const given[] = {&texts...};
    SUIAppControllerScriptPayment(self, given, sizeof...(Texts));
}
void SUIAppControllerScriptSDKLogout(SUIAppController* self, const char*& text);
void SUIAppControllerScriptAppStoreSDKInit(SUIAppController* self, const char*& text);
void SUIAppControllerScriptAppStoreSDKUserInit(SUIAppController* self, const char*& text1,
                                               const char*& text2, const char*& text3,
                                               const char*& text4);
void SUIAppControllerScriptAppStoreSDKAlertInfo(SUIAppController* self, const char*& text1,
                                                const char*& text2);
void SUIAppControllerScriptAppStoreSDKPayment(SUIAppController* self, const char*& text1,
                                              const char*& text2, const char*& text3,
                                              const char*& text4, const char*& text5);
void SUIAppControllerScriptSysTriggerURL(SUIAppController* self, const char*& url);
void SUIAppControllerScriptSDKReAuth(SUIAppController* self, const char*& text1,
                                     const char*& text2);
