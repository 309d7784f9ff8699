#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/login/SClientRoleInfo.h"
#include "client/logic/login/SClientSvrInfo.h"
#include "engine/base/core/SThreadHelper.h"

class IConnection;
class IDownload;

/// The login module (Lua global `LoginMgr`, message 3): connects to the game
/// server the scripts chose from the server list, sends the login-phase
/// requests, takes in the role list, drives role selection, creation,
/// deletion and renaming, enters the game, and handles reconnects, server
/// switches, kicks and logout. It also refreshes and reads the server list.
/// Every reaction reaches the scripts through the Lua table `OnLoginEvent`.
///
/// Threads: everything runs on the logic thread except ConnectThreadProc,
/// which runs on the connect thread of one request. That thread reads only a
/// copy of the request made before it starts, and hands its result back
/// through atomics: the connection it produced, and the time-out flag. The
/// logic thread stops it through the stop request and the budget.
class SClientLoginMgr : public IClientLogicModule
{
public:
    /// Login states.
    enum : int32_t
    {
        STATE_IDLE = 0,
        STATE_CONNECTING = 1,
        STATE_WAIT_ACCOUNT = 2,
        STATE_WAIT_AUTH = 3,
        STATE_WAIT_LOGIN = 4,
        STATE_ROLE_LIST = 5,
        STATE_WAIT_CREATE = 6,
        STATE_WAIT_DELETE = 7,
        STATE_ENTERING = 8,
        STATE_WAIT_ROLE_LIST = 9,
        STATE_IN_GAME = 10,
    };
    /// Requests the connect thread sends.
    enum : int32_t
    {
        REQUEST_NONE = 0,
        REQUEST_LOGIN = 1,
        REQUEST_ACCOUNT = 2,
        REQUEST_REGISTER = 3,
        REQUEST_AUTH = 4,
    };
    /// Milliseconds a connect attempt waits for its connection.
    static constexpr uint32_t CONNECT_WAIT_MS = 8000;
    /// An attempt follows the previous one (or the thread's start) after more than this.
    static constexpr uint32_t RETRY_GAP_MS = 1000;
    /// Roles per server page of the role list.
    static constexpr int32_t ROLES_PER_PAGE = 6;
    /// Length of the role list's head and of one role record.
    static constexpr uint32_t ROLE_LIST_HEAD = 14;
    static constexpr uint32_t ROLE_RECORD = 79;

    SClientLoginMgr();
    /// Stops the connect thread and releases the server-list downloader.
    ~SClientLoginMgr() override;
    SClientLoginMgr(const SClientLoginMgr&) = delete;
    SClientLoginMgr& operator=(const SClientLoginMgr&) = delete;

    /// Resets every field, publishes the module as `LoginMgr` (type "SClientLoginMgr"), resets
    /// the scene and registers the routine (10 per second, pause class 1); 0 when publishing or
    /// the registration fails.
    int32_t Init() override;
    /// Stops connecting and returns to state 0.
    void UnInit() override;
    /// Writes "SClientLoginMgr:" and the module's size as a line; returns the size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Message 3, handled by the current state; other ids and short messages are ignored.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Leaves the game world: stops connecting, state 0, then acts on the logout choice.
    void OnExit() override;

    // Starting requests. Each runs on a reused connection when one fits, else on a new connect
    // thread.

    /// Starts a login; nothing without host, account or password text. Arguments 7 to 11 are
    /// accepted for the scripts and not used.
    void StartLogin(const char* host, int32_t port, const char* account, const char* password,
                    int32_t budget = -1, int32_t loginType = 0, const char* unused1 = "",
                    const char* unused2 = "", int32_t unused3 = 0, const char* unused4 = "",
                    int32_t unused5 = 0, int32_t loginTag = -1, int32_t loginMode = 0,
                    const char* extraText = "", int32_t lowerCase = 1);
    /// Starts an authentication (as StartLogin; the login type stays).
    void StartAuth(const char* host, int32_t port, const char* account, const char* password,
                   int32_t budget = -1, int32_t loginType = 0, const char* unused1 = "",
                   const char* unused2 = "", int32_t unused3 = 0, const char* unused4 = "",
                   int32_t unused5 = 0, int32_t loginTag = -1, int32_t loginMode = 0,
                   const char* extraText = "", int32_t lowerCase = 1);
    /// Asks the server for a generated account.
    void ReqAccount(const char* host, int32_t port, int32_t loginTag = -1);
    /// Registers an account (always lower-cased).
    void ReqRegister(const char* account, const char* password, const char* host, int32_t port,
                     int32_t loginTag = -1);
    /// Logs in to another server with a switch token; a nonzero keep raises LoginAccountRet on
    /// success and shows the start scene.
    void ExchgLogin(const char* host, int32_t port, int32_t unused, const char* token,
                    int32_t keep);
    /// Budget 0, ClearConnections, state 0.
    void CancelLogin();
    /// Stops and joins the connect thread, shuts down a connection not yet handed over and forgets
    /// the pending request.
    void ClearConnections();
    /// The core's exit of kind 1, drops the connection, logout choice 0.
    void ForceLogout();
    /// A lost connection that the login may repair: state 0 (game reconnecting set in state 10),
    /// OnLoginEvent.ReqReconnect, and a new login unless the script took it over. Nothing in the
    /// web application type.
    void OrderReconnect();
    /// Logout choice 1 (back to the role list).
    void OrderLogoutRoleLs() { m_logoutChoice = 1; }
    /// Logout choice 2 (server switch).
    void OrderExchgeSvr() { m_logoutChoice = 2; }
    /// The server's kick: logs, drops the connection, OnExit, OnCoreEvent.Disconnect(code).
    void OnSvrWannaKick(int32_t code);

    // Role operations (requests 0x01-0x05); each returns the send's result.

    /// Selects the role; a successful send moves to state 8.
    int32_t SelectRole(const char* name, int32_t unused = 0);
    /// Creates a role in state 5 after the local checks (CreateRoleRet 9 or 8 on refusal).
    int32_t CreateRole(const char* name);
    /// Deletes a role of the list in state 5 after the local checks (DelRoleRet 6 or 9).
    int32_t DelRole(const char* name, const char* password);
    /// Renames role `index` (0 to total roles - 1).
    int32_t Rename(int32_t index, const char* newName);
    /// Asks for server page `page` of the role list (0 to total / 6, not the page held).
    int32_t SwitchRoleList(int32_t page);
    /// The named request "FetchRolels", unqueued.
    int32_t ReqRolelist();
    /// Remembers the role to select after a reconnect.
    void FixSeledRole(const char* name) { m_selectedRole = name != nullptr ? name : ""; }

    /// The password digest: MD5 of the lower-cased account, a blank and the password, as 32
    /// lower-case hex digits (kept until the next call).
    const char* TransPwd(const char* account, const char* password);
    /// Forgets the last digest of TransPwd (its buffer zeroed).
    void ClearDigest();
    /// A new time-based GUID as 32 upper-case hex digits (kept until the next call).
    const char* GenKey();

    const char* GetAccount() const { return m_account.c_str(); }
    void ResetAccount(const char* account) { m_account = account != nullptr ? account : ""; }
    int32_t GetSvrId() const { return m_svrIndex; }
    void SetSvrId(int32_t index) { m_svrIndex = index; }
    /// The number of servers of the list.
    int32_t GetSvrCnt() const { return static_cast<int32_t>(m_servers.size()); }
    /// The current server's name; "" when the current index is outside the list.
    const char* GetSvrName() const;
    /// Server `index` of the list, or null outside it.
    SClientSvrInfo* GetSvrInfo(int32_t index);

    /// Refreshes "./serverlist.cfg" from the addresses of "./launcher.cfg" unless a refresh runs.
    void ReqDownloadSvrList();
    /// Parses the server list, then shows the login scene's start movie and clears its roles.
    void ShowStartBackScence();

    int32_t GetTotalRoleCnt() const { return m_totalRoles; }
    uint32_t GetRoleListSize() const { return static_cast<uint32_t>(m_roles.size()); }
    /// Role record `index`, or null outside the role array.
    SClientRoleInfo* GetRoleListById(int32_t index);
    /// 1 when role `index` is above level 29, else 0 (also outside the array).
    int32_t IsShowDelInfo(int32_t index) const;

    /// Milliseconds since the game was entered, 0 before.
    uint32_t GetOnlineTime() const;
    /// 1 in game more than 5000 ms after entering it.
    int32_t IsActProcessing() const;
    /// 1 above state 4.
    int32_t IsPlaying() const { return m_state > STATE_WAIT_LOGIN ? 1 : 0; }
    /// 1 in states 9 and 10.
    int32_t ConnectedToSvr() const;
    /// 1 in states 0 and 2.
    int32_t IsNoOping() const;
    /// 1 when a lost connection should be repaired by reconnecting: states 3, 4, 9, 10, and 1
    /// without an exchange token.
    int32_t ContiConnecting() const;
    /// 1 in state 1 with an exchange token.
    int32_t IsExchgingConnecting() const;
    int32_t GetCurState() const { return m_state; }
    void SetLoginState(int32_t state) { m_state = state; }
    int32_t IsGameReconnecting() const { return m_gameReconnecting; }
    void SetGameReconnecting(int32_t value) { m_gameReconnecting = value; }
    int32_t GetCuLogoutChoice() const { return m_logoutChoice; }
    void SetCurLogoutChoice(int32_t value) { m_logoutChoice = value; }
    int32_t GetCurOption() const { return m_curOption; }
    void SetCurOption(int32_t value) { m_curOption = value; }
    /// OnLoginEvent.OnShowAccount unless the logout choice is 1.
    void ShowLoginAccount();

    /// Word `n` (from 1) of name generator `table` (1-32); "" when absent.
    const char* GetNewroleName(int32_t table, int32_t n);
    /// The number of words of name generator `table`, 0 when absent.
    int32_t GetNewroleTbWordCnt(int32_t table);
    /// Stores in the global `name` a new table of every second word of generator `table`
    /// (t[i + 1] = word i for i = 0, 2, 4, ...); 1, or 0 without a script environment or name.
    int32_t GainAllNewroleWord(int32_t table, const char* name);

    // The login scene's screens: each a call of the installed screens (ILoginScreens), which
    // hold the scene's role models; without them nothing happens (a query answers 0, a touch
    // -1).

    /// Builds the model of role `roleIdx` in `slot` at role position `posIndex` (0-2); nothing
    /// without roles, for another position, with fewer than three positions or for a role
    /// outside the array. A role of another server page is asked for (state 9) and shown with
    /// the default template meanwhile.
    void CreateRoleNode(int32_t roleIdx, int32_t slot, int32_t posIndex);
    /// Builds the selection screen: the role positions from the movie, the first page's models
    /// and the first role selected.
    void PrepareSelRole();
    /// The selection screen after the role list arrived: one page shown at once, else
    /// PrepareSelRole.
    void OnPrepareSelRole();
    /// Fades the role models out.
    void FadeOutSelRole();
    /// Plays the story movie.
    void PreCreateRole();
    /// Option 2, OnPreCreateRoleShow, the new-role movie.
    void PrepareCreateRole();
    /// The creation screen, OnCreateRoleShow.
    void CreateRoleShow();
    /// Back from a profession to the creation screen's overview frame.
    void ReturnNewRole();
    void ShowRole(int32_t slot, int32_t flag);
    void ShowNewRole(int32_t prof, int32_t unused = 0);
    /// Selects what the touch at (x, y) hits: the current role (selection) or profession
    /// (creation), -1 when nothing was hit.
    int32_t TouchClick(int32_t x, int32_t y);
    void TouchMove(int32_t move, int32_t unused = 0);
    /// Turns the role page: 1 next, 2 previous, others nothing.
    void ChangeRoleList(int32_t direction);
    /// 0 without roles, else the page shown counted from 1.
    int32_t GetCurPage() const;
    int32_t IsFirstSelNewRole() const;
    void SetFirstSelNewRole(int32_t first);

    // The selection screen's texts and pages, from the login scene table and the role list.

    /// Roles of one page of the selection screen.
    static constexpr int32_t ROLES_PER_SCREEN = 3;
    /// 0 without roles, else the number of pages of three.
    int32_t GetTotalPage() const;
    /// The profession chosen on the creation screen, -1 for none.
    int32_t GetCurSelIdx() const;
    /// Texts of profession `prof` (0-2; "" for another).
    const char* GetProfGameTrick(int32_t prof) const;
    const char* GetProfHistroy(int32_t prof) const;
    const char* GetProfNickName(int32_t prof) const;
    const char* GetProfIntro(int32_t prof) const;
    const char* GetProfSkillDesc(int32_t prof) const;
    const char* GetProfDef(int32_t prof) const;
    /// The difficulty of profession `prof`, -1 for another.
    int32_t GetProfDiff(int32_t prof) const;

    // The selection screen's fields: the role positions read from the start movie, the page
    // request (the screens set them).

    /// 1 while a role page of another server page is being fetched.
    int32_t IsRolePageRequested() const { return m_pageRequestPending; }
    void SetRolePageRequested(int32_t pending) { m_pageRequestPending = pending; }
    /// 1 when the three role positions have been read from the movie.
    int32_t IsRolePosLoaded() const { return m_rolePosLoaded; }
    void SetRolePosLoaded(int32_t loaded) { m_rolePosLoaded = loaded; }
    /// The role positions read, in the order read.
    const std::vector<SLogicVector>& GetRolePositions() const { return m_rolePos; }
    /// The direction of role position `index` (0-2); 0 for another index.
    int32_t GetRoleDir(int32_t index) const;
    /// Forgets the role positions read (their directions stay).
    void ClearRolePositions() { m_rolePos.clear(); }
    /// Appends a role position read for position `index` (0-2; another index is ignored), with
    /// its direction.
    void AddRolePosition(int32_t index, int32_t direction, const SLogicVector& pos);

    // Operations the scripts may call that have no effect.
    void HideRole() {}
    void RoltateRole() {}
    void ReqCreatePwd() {}
    void ReplyCreatePwd() {}
    void CreateNewRole() {}

    // Operations of other modules.

    /// The game has started: logout choice 0, game reconnecting 0.
    void ClearLogoutState();
    /// Enters the game: state 10, game-enter time now, the scene left, MainUI shown (unless a
    /// movie is loaded), the own player shown, the view distance reset.
    void EnterMainUI();
    /// Forgets host, port, account, password and extra texts and the login mode; role creation
    /// allowed, no rename pending, option 0, role positions not loaded.
    void ResetLoginData();

    /// The routine, 10 times a second: keeps the role screens from the silence time-out, reports
    /// a connect time-out, polls the server-list refresh and installs a handed-over connection.
    void Routine();
    /// The scheduler's entry of Routine.
    static void RoutineInvoker(void* object);
    /// The connect thread's body: tries to connect and send the pending request within the budget.
    void ConnectThreadProc();
    /// Sends the pending request (of the connect thread's copy) on `connection`; 1 when sent.
    int32_t SendPendingRequest(IConnection* connection);
    /// Sends the login (authentication when `auth` is set) packet of the current data on
    /// `connection`; after a success the exchange token, host and port are forgotten. 1 when sent,
    /// 0 when the texts fit no packet or the send fails.
    int32_t SendLogin(IConnection* connection, int32_t auth);
    /// Sends the register packet of the current data on `connection`; 1 when sent.
    int32_t SendRegister(IConnection* connection);
    /// Takes in a role list (message 3, kind 0); a message shorter than its records is not read
    /// (OnMsg refuses it first).
    void OnRoleList(const uint8_t* message, uint32_t length);

    /// Feeds the server-list downloader's finished and failed events to UpdateSvrListFile.
    void PollSvrListDownload();
    /// Advances the server-list refresh by one step after a transfer ended.
    void UpdateSvrListFile(int32_t success);
    /// Parses "./serverlist.cfg" into the server list and raises SvrListRefresh; leaves the list
    /// empty without the callback when the file does not load.
    void LoadSvrList();
    /// The refresh step: 0 idle, 1 fetching the checksum, 2 fetching the list.
    int32_t GetDownloadStep() const { return m_downloadStep; }

    /// Test seam: 1 while a connect thread object exists.
    int32_t HasConnectThread() const { return m_connectThread != nullptr ? 1 : 0; }
    /// Test seam: the number of 1 ms pauses the connect threads took so far; a test that sees it
    /// grow knows the thread has read the clocks since.
    uint32_t GetConnectPollCount() const { return m_connectPolls.load(std::memory_order_acquire); }

private:
    /// The data a connect thread works on, copied before it starts.
    struct SConnectRequest
    {
        int32_t Pending = REQUEST_NONE;
        std::string Host;
        int32_t Port = 0;
        std::string Account;
        std::string Password;
        std::string ExtraText;
        std::string Token;
        std::string ExchangeHost;
        int32_t ExchangePort = 0;
        int32_t LoginTag = -1;
        int32_t LoginType = 0;
        int32_t LoginMode = 0;
        uint32_t ClientValues[8] = {};
        int32_t Version[4] = {};
        std::string DeviceId;
        int32_t Jailbroken = 0;
        std::string SvrAd;
    };

    /// Which request an operation starts, and how it differs.
    enum class SStart
    {
        Login,
        Auth,
        Account,
        Register,
        Exchange,
    };

    /// Resets every field to its Init value.
    void ResetFields();
    /// The shared tail of the request starts: reuse test, stop of a login under way, new thread.
    void BeginRequest(SStart kind, int32_t budget);
    /// Stores the data of StartLogin and StartAuth.
    void StoreLoginData(const char* host, int32_t port, const char* account, const char* password,
                        int32_t loginTag, int32_t loginMode, const char* extraText,
                        int32_t lowerCase);
    /// 1 when the communication holds a connected connection to exactly this host and port.
    int32_t IsConnectedTo(const std::string& host, int32_t port) const;
    /// The current data as a connect thread's copy.
    SConnectRequest MakeRequest(int32_t pending) const;
    /// Sends the login packet of `request` on `connection`; 1 when sent.
    static int32_t SendLoginOf(const SConnectRequest& request, IConnection* connection,
                               int32_t isLogin);
    /// Forgets the exchange token, host and port.
    void ClearExchange();

    /// The handlers of message 3 by state.
    void OnPreLoginResult(const uint8_t* message, uint32_t length);
    void OnAuthResult(const uint8_t* message, uint32_t length);
    void OnLoginAccountResult(const uint8_t* message, uint32_t length);
    void OnRoleListMsg(const uint8_t* message, uint32_t length);
    void OnRoleOpResult(const uint8_t* message, uint32_t length);
    /// The result code of an answer, by state, once its extra text is raised.
    void OnPreLoginCode(int32_t code);
    void OnAuthCode(int32_t code);
    void OnLoginAccountCode(int32_t code);
    void OnRoleScreenCode(int32_t code);
    /// Whether the current state waits for answers of `kind` (-1: a message without a kind).
    bool AwaitsKind(int32_t kind) const;
    /// Whether an answer of the kind in byte 1 is too short for its kind's fields.
    static bool IsShortAnswer(const uint8_t* message, uint32_t length);
    /// Logs that the answer was short, then takes it as the result "invalid protocol" in the
    /// state that waited for it.
    void OnShortAnswer(const uint8_t* message, uint32_t length);
    /// Raises ExtraLoginInfo with the text from byte 7 of a result when it is not empty.
    void RaiseExtraLoginInfo(const uint8_t* message, uint32_t length);
    /// Ends the loading effect unless the code is 1, then raises LoginAccountRet.
    void RaiseLoginAccountRet(int32_t code);
    /// Raises CreateRoleRet or DelRoleRet and moves on by the code.
    void RaiseRoleOpResult(int32_t creation, int32_t code);
    /// G_ChatMgr:ShowErrorMsg with the code's text; nothing for code 19.
    void ShowLoginError(int32_t code);
    /// Fills `role` from a 79-byte record.
    void ReadRoleRecord(const uint8_t* record, int32_t position, int32_t slot,
                        SClientRoleInfo& role) const;
    /// The deletion countdown text of `seconds` into the 64-byte field.
    void FormatDestroyTime(uint32_t seconds, char* text) const;
    /// The index of `name` in the role array, or -1.
    int32_t FindRole(const char* name) const;
    /// Enters the game's main screen (state, time, scene, MainUI).
    void ShowMainUI();

    /// Starts a transfer of the server-list refresh; 1 when started.
    int32_t StartSvrListTransfer(const std::string& url, const char* fileName);
    /// The refresh's download of the list, once its transfer started.
    void StartSvrListDownload();
    /// Cancels, releases and forgets the downloader, so that a new refresh starts clean.
    void EndSvrListRefresh();

    int32_t m_state = STATE_IDLE;
    int32_t m_curOption = 0;
    // Read by the connect thread each pass; set to 0 by the logic thread to end it.
    std::atomic<int32_t> m_budget{0};
    // Set by the logic thread to make the connect thread leave its loop.
    std::atomic<int32_t> m_stopRequest{0};
    // Set by the connect thread when it ends without a connection.
    std::atomic<int32_t> m_timeoutFlag{0};
    // Filled once by the connect thread (release), taken by the routine (acquire).
    std::atomic<IConnection*> m_handedOver{nullptr};
    std::unique_ptr<SThreadHelper<SClientLoginMgr>> m_connectThread;
    // The connect thread's copy of its request; written only while no thread runs.
    SConnectRequest m_connectRequest;
    std::atomic<uint32_t> m_connectPolls{0};

    int32_t m_gameReconnecting = 0;
    std::string m_host;
    int32_t m_port = 0;
    std::string m_account;
    int32_t m_loginType = 0;
    int32_t m_svrIndex = 0;
    std::string m_password;
    std::string m_extraText;
    int32_t m_loginMode = 0;
    int32_t m_enterExc = 0;
    int32_t m_rolePosLoaded = 0;
    int32_t m_roleDirs[ROLES_PER_SCREEN] = {};
    std::vector<SLogicVector> m_rolePos;
    int32_t m_roleCreateAllowed = 1;
    std::vector<SClientRoleInfo> m_roles;
    int32_t m_totalRoles = 0;
    int32_t m_renamePending = 0;
    int32_t m_serverPage = 0;
    int32_t m_pageRequestPending = 0;
    int32_t m_logoutChoice = 0;
    uint32_t m_gameEnterTime = 0;
    std::string m_selectedRole;
    int32_t m_pendingRequest = REQUEST_NONE;
    int32_t m_loginTag = -1;
    std::string m_exchangeToken;
    std::string m_exchangeHost;
    int32_t m_exchangePort = 0;
    int32_t m_exchangeKeep = 1;
    int32_t m_exchangeLogin = 0;
    char m_keyText[256] = {};
    char m_digestText[256] = {};

    std::vector<SClientSvrInfo> m_servers;
    std::string m_listUrl;
    std::string m_listCrcUrl;
    uint32_t m_listCrc = 0; // the CRC-32 the fetched list must have; 0: unchecked
    int32_t m_downloadStep = 0;
    IDownload* m_download = nullptr; // owned: released by EndSvrListRefresh
    std::string m_transferPath;      // local path of the running transfer
};

/// The login module of the core's container, or null while no container is set.
SClientLoginMgr* SGetLoginMgr();
