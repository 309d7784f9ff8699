/*
 * Handles the server's answers during login and on the role screen. OnMsg drops kinds that the
 * current state does not await, turns truncated answers into result code 4, and passes the rest to
 * the handler for m_state. The handlers with a Result or Msg name read the bytes, and the Code
 * methods they call act on the number alone, so a truncated answer takes the same path as a
 * refused one. Those steps move m_state, raise script events and, for codes that end the session,
 * disconnect.
 */
#include "client/logic/login/SClientLoginMgr.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgrShared.h"
#include "client/logic/login/SLoginEvent.h"

namespace
{
// The login result codes that refuse a request but keep the connection and the screen.
bool IsRefusal(int32_t code)
{
    // Codes outside this list, other than 1 and at login 18, count as failures that end the
    // connection on the login and role screens.
    switch (code)
    {
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 17:
    case 19:
        return true;
    default:
        return false;
    }
}

// The kind is byte 1 of a message.
constexpr int32_t KIND_ROLE_LIST = 0;
constexpr int32_t KIND_RESULT = 1;
constexpr int32_t KIND_ACCOUNT = 3;
// A result carries its extra text from this byte on.
constexpr uint32_t RESULT_TEXT = 7;

// A generated account: the account text in bytes 2-34, the password text from byte 35.
constexpr uint32_t ACCOUNT_TEXT = 2;

constexpr uint32_t LOGIN_ACCOUNT_FIELD = 33;
constexpr uint32_t PASSWORD_TEXT = 35;
// A result's code is byte 2.
constexpr uint32_t RESULT_LENGTH = 3;

// The role list's count of records.
constexpr uint32_t ROLE_COUNT_BYTE = 5;

// What an answer too short for its kind stands for: login_op_res_invalid_protocol.
constexpr int32_t RESULT_INVALID_PROTOCOL = 4;

constexpr int32_t LOADING_EFFECT_END = 385;
} // namespace

// ---- Message 3 ----

void SClientLoginMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    // The order of the checks matters: the handlers index the message without looking at its
    // length, relying on AwaitsKind for the kind and on IsShortAnswer for the size.
    if (message == nullptr)
        return;
    // A message without a kind byte gets -1, which AwaitsKind accepts in each waiting state. It is
    // then reported as a short answer instead of being dropped, so the request does not wait on.
    const int32_t kind = length >= 2 ? message[1] : -1;
    if (!AwaitsKind(kind))
        return;
    if (IsShortAnswer(message, length))
    {
        OnShortAnswer(message, length);
        return;
    }
    switch (m_state)
    {
    case STATE_WAIT_ACCOUNT:
        OnPreLoginResult(message, length);
        break;
    case STATE_WAIT_AUTH:
        OnAuthResult(message, length);
        break;
    case STATE_WAIT_LOGIN:
        OnLoginAccountResult(message, length);
        break;
    case STATE_ROLE_LIST:
    case STATE_ENTERING:
        OnRoleListMsg(message, length);
        break;
    case STATE_WAIT_CREATE:
    case STATE_WAIT_DELETE:
        OnRoleOpResult(message, length);
        break;
    case STATE_WAIT_ROLE_LIST:
        OnRoleList(message, length);
        break;
    default:
        break;
    }
}

// Each state listed here needs a case in OnMsg and in OnShortAnswer as well. In the remaining
// states every message is ignored.
bool SClientLoginMgr::AwaitsKind(int32_t kind) const
{
    switch (m_state)
    {
    case STATE_WAIT_ACCOUNT:
        return kind == -1 || kind == KIND_RESULT || kind == KIND_ACCOUNT;
    case STATE_WAIT_AUTH:
    case STATE_WAIT_CREATE:
    case STATE_WAIT_DELETE:
        return kind == -1 || kind == KIND_RESULT;
    case STATE_WAIT_LOGIN:
    case STATE_ROLE_LIST:
    case STATE_ENTERING:
        return kind == -1 || kind == KIND_RESULT || kind == KIND_ROLE_LIST;
    case STATE_WAIT_ROLE_LIST:
        return kind == -1 || kind == KIND_ROLE_LIST;
    default:
        return false;
    }
}

// Tells whether a handler would read past the end. A result of 2 bytes is short, as its code is
// byte 2 and needs a length of 3; an account answer needs at least 36 bytes.
bool SClientLoginMgr::IsShortAnswer(const uint8_t* message, uint32_t length)
{
    if (length < 2)
        return true;
    switch (message[1])
    {
    case KIND_RESULT:
        return length < RESULT_LENGTH;
    case KIND_ACCOUNT:
        // The password text needs its first byte.
        return length < PASSWORD_TEXT + 1;
    case KIND_ROLE_LIST:
        // The head is tested first, so the count byte is not read from a message shorter than the
        // head. A count of 2 then asks for the head plus two full records.
        return length < ROLE_LIST_HEAD ||
               length < ROLE_LIST_HEAD + ROLE_RECORD * uint32_t(message[ROLE_COUNT_BYTE]);
    default:
        return false;
    }
}

// Gives the waiting request an ending by acting as if the server had sent code 4. As 4 is not a
// refusal, a login is disconnected and the role screen is left through OnSvrWannaKick.
void SClientLoginMgr::OnShortAnswer(const uint8_t* message, uint32_t length)
{
    std::string line = "Login answer too short: " + std::to_string(length) + " bytes";
    if (length >= 2)
        line += ", kind " + std::to_string(message[1]);
    SClientLogLine(line);
    switch (m_state)
    {
    case STATE_WAIT_ACCOUNT:
        OnPreLoginCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_AUTH:
        OnAuthCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_LOGIN:
        OnLoginAccountCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_ROLE_LIST:
    case STATE_ENTERING:
        OnRoleScreenCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_CREATE:
    case STATE_WAIT_DELETE:
        RaiseRoleOpResult(m_state == STATE_WAIT_CREATE ? 1 : 0, RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_ROLE_LIST:
        // Nothing but a role list is awaited: the session cannot go on.
        OnSvrWannaKick(RESULT_INVALID_PROTOCOL);
        break;
    default:
        break;
    }
}

// Callers run this before they act on the code, so scripts get the text ahead of the result event.
// An empty text raises nothing.
void SClientLoginMgr::RaiseExtraLoginInfo(const uint8_t* message, uint32_t length)
{
    const std::string text = SClientLoginMgrShared::TextAt(message, length, RESULT_TEXT, length);
    if (!text.empty())
        RaiseLoginEvent("ExtraLoginInfo", text.c_str());
}

void SClientLoginMgr::OnPreLoginResult(const uint8_t* message, uint32_t length)
{
    // A generated account leaves the connection and STATE_WAIT_ACCOUNT as they are, so a
    // ReqRegister to the same server can go out over this connection.
    if (message[1] == KIND_ACCOUNT)
    {
        const std::string account =
            SClientLoginMgrShared::TextAt(message, length, ACCOUNT_TEXT, LOGIN_ACCOUNT_FIELD);
        const std::string password =
            SClientLoginMgrShared::TextAt(message, length, PASSWORD_TEXT, length);
        RaiseLoginEvent("GenAccSuc", account.c_str(), password.c_str());
        return;
    }
    RaiseExtraLoginInfo(message, length);
    OnPreLoginCode(message[2]);
}

// Only success disconnects. After any other code the connection stays up and the state still
// awaits an answer, which allows another attempt.
void SClientLoginMgr::OnPreLoginCode(int32_t code)
{
    if (code == 1)
    {
        SClientLogLine("WaitPreLogin sucess disconnect");
        SDisconnected();
        m_state = STATE_IDLE;
    }
    RaiseLoginEvent("RegisterResult", code);
}

void SClientLoginMgr::OnAuthResult(const uint8_t* message, uint32_t length)
{
    RaiseExtraLoginInfo(message, length);
    OnAuthCode(message[2]);
}

// Authentication is a single exchange: the connection is closed on success and failure alike, and
// the state is already idle when the event is raised.
void SClientLoginMgr::OnAuthCode(int32_t code)
{
    SClientLogLine("WaitLoginAuthResult disconnect");
    SDisconnected();
    m_state = STATE_IDLE;
    RaiseLoginEvent("AuthResult", code);
}

void SClientLoginMgr::OnLoginAccountResult(const uint8_t* message, uint32_t length)
{
    if (message[1] == KIND_ROLE_LIST)
    {
        OnRoleList(message, length);
        return;
    }
    RaiseExtraLoginInfo(message, length);
    OnLoginAccountCode(message[2]);
}

// Three outcomes: a refusal such as 7 keeps the connection and STATE_WAIT_LOGIN; 1 and 18 go on to
// wait for the role list; anything else, such as 4, disconnects and resets the login data.
void SClientLoginMgr::OnLoginAccountCode(int32_t code)
{
    if (IsRefusal(code))
    {
        RaiseLoginAccountRet(code);
    }
    else if (code == 1 || code == 18)
    {
        m_state = STATE_WAIT_ROLE_LIST;
        // A server switch that keeps nothing on screen enters quietly.
        if (!(m_exchangeLogin && m_exchangeKeep == 0))
            RaiseLoginAccountRet(code);
    }
    else
    {
        SClientLogLine("WaitLoginAcountResultProcessMsg failed disconnect");
        SDisconnected();
        ResetLoginData();
        m_state = STATE_IDLE;
        RaiseLoginAccountRet(code);
    }
}

void SClientLoginMgr::OnRoleListMsg(const uint8_t* message, uint32_t length)
{
    if (message[1] == KIND_ROLE_LIST)
    {
        OnRoleList(message, length);
        return;
    }
    RaiseExtraLoginInfo(message, length);
    OnRoleScreenCode(message[2]);
}

// Code 1 changes nothing here. A refusal while entering returns to the role list. Code 18, which
// OnLoginAccountCode takes as success, ends the session here.
void SClientLoginMgr::OnRoleScreenCode(int32_t code)
{
    if (IsRefusal(code))
    {
        m_state = STATE_ROLE_LIST;
        ShowLoginError(code);
    }
    else if (code != 1)
    {
        OnSvrWannaKick(code);
    }
}

void SClientLoginMgr::OnRoleOpResult(const uint8_t* message, uint32_t length)
{
    RaiseExtraLoginInfo(message, length);
    // The state is the only record of which operation was asked for, so it is read before
    // RaiseRoleOpResult changes it.
    RaiseRoleOpResult(m_state == STATE_WAIT_CREATE ? 1 : 0, message[2]);
}

// The loading effect is ended for every code but 1, and so for 18 too, although the login goes on.
void SClientLoginMgr::RaiseLoginAccountRet(int32_t code)
{
    if (code != 1)
    {
        if (ILoginServices* services = SGetLoginServices())
            services->PlayerEndEF(LOADING_EFFECT_END);
    }
    RaiseLoginEvent("LoginAccountRet", code);
}

void SClientLoginMgr::RaiseRoleOpResult(int32_t creation, int32_t code)
{
    RaiseLoginEvent(creation ? "CreateRoleRet" : "DelRoleRet", code);
    if (IsRefusal(code))
    {
        m_state = STATE_ROLE_LIST;
    }
    else if (code == 1)
    {
        // Success does not edit the list locally: the next state accepts only a new role list from
        // the server. After a deletion the old entries are emptied meanwhile.
        m_state = STATE_WAIT_ROLE_LIST;
        if (!creation)
        {
            if (ILoginServices* services = SGetLoginServices())
                services->SceneEnterSelectMode();
            for (SClientRoleInfo& role : m_roles)
                role = SClientRoleInfo{};
        }
    }
    else
    {
        OnSvrWannaKick(code);
    }
}

void SClientLoginMgr::ShowLoginError(int32_t code)
{
    // Code 19 is a refusal like the others, but no message is shown for it.
    if (code == 19)
        return;
    SClientLoginMgrShared::CallMethod("G_ChatMgr", "ShowErrorMsg",
                                      SClientLoginMgrShared::LoginCodeText(code));
}

// Ends the session: the connection is closed and OnExit has run before scripts receive the
// Disconnect event with the code.
void SClientLoginMgr::OnSvrWannaKick(int32_t code)
{
    SClientLogLine("OnSvrWannaKick err:" + std::to_string(code));
    SDisconnected();
    OnExit();
    SClientCallScriptUntimed("OnCoreEvent", "Disconnect", 0, code);
}
