/*
 * Runs the launcher screen: it creates the launcher, polls its message ring from a timer and turns
 * each message into a change of the view or a call to the host. viewDidLoad comes first, since it
 * makes the launcher and stores the loaded bounds that viewDidAppear scales from. From then on
 * routine pumps the ring, and the pump hands each message to HandleMsg, which picks the handler. A
 * message with a reply has a thread waiting for it, so its handler stores 1 on every path.
 * Handlers that hide the launcher destroy this object and may use only locals afterwards.
 */
#include "client/gameios/launcher/SLauncherViewController.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/launcher/SLauncherTinyGameHandler.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SConvert.h"
#include "engine/base/system/STime.h"
#include "platform/console/SConsole.h"
#include "platform/driver/SPlatformUrlOpener.h"
#include "platform/launcher/IPlatformLauncherView.h"

namespace
{
// A step backwards of the bar smaller than this (and above the noise) is ignored.
constexpr float BACKWARD_NOISE = 0.001f;
constexpr float BACKWARD_IGNORED_BELOW = 0.2f;
// The thumb's centre sits this share of its width beyond the filled end.
constexpr float THUMB_OFFSET = 0.25f;
// The thumb's two frames take this long per pass.
constexpr float THUMB_ANIMATION_SECONDS = 0.3f;
// Output room of the tip's conversion per input byte.
constexpr uint32_t TIP_UTF8_BYTES_PER_BYTE = 16;
// Bytes of the resource language's name with its terminator.
constexpr int32_t RES_LANG_SIZE = 256;
} // namespace

void SLauncherSetProgress(IPlatformLauncherView* view, int32_t bar, int32_t thumb, float value)
{
    if (view == nullptr)
        return;
    const float backwards = view->GetProgress() - value;
    // With the bar at 0.50, a value of 0.45 is dropped and the thumb stays too, while 0.25 is 0.25
    // backwards and goes through. A reset from 1.0 to 0 therefore still works.
    if (backwards > BACKWARD_NOISE && backwards < BACKWARD_IGNORED_BELOW)
        return;
    view->SetProgress(value);
    const SPlatformRect barFrame = view->GetFrame(bar);
    SPlatformRect thumbFrame = view->GetFrame(thumb);
    // For a bar at X 20 that is 200 wide and a thumb 16 wide, the value 0.5 puts the centre at 20
    // + 100 + 4 = 124 and the thumb's left edge at 116. The thumb's height and vertical position
    // are kept.
    const float centreX = barFrame.X + value * barFrame.Width + THUMB_OFFSET * thumbFrame.Width;
    thumbFrame.X = centreX - thumbFrame.Width / 2.0f;
    view->SetFrame(thumb, thumbFrame);
}

SLauncherViewController::SLauncherViewController(IPlatformLauncherView* view, ILauncherHost* parent)
    : m_parent(parent), m_view(view)
{
}

// The view and the parent are both called here, so they must outlive the screen.
SLauncherViewController::~SLauncherViewController()
{
    SLauncherTinyGameHandler::shareInstance()->Shutdown();
    // The timer and the honey's tap would otherwise call a screen that is gone.
    stop();
    if (m_view != nullptr)
        m_view->SetTapHandler(IPlatformLauncherView::VIEW_HONEY, nullptr);
    // Destroyed only after the timer is cancelled, because the timer's action reads this pointer.
    m_launcher.reset();
}

void SLauncherViewController::viewDidLoad()
{
    if (m_view != nullptr)
    {
        m_view->SetHidden(IPlatformLauncherView::VIEW_PROGRESS, 1);
        m_view->SetHidden(IPlatformLauncherView::VIEW_PROGRESS_TUMB, 1);
        m_view->SetHidden(IPlatformLauncherView::VIEW_TIPTXT, 1);
    }
    // The body and the push set-up have to be in place before Init, which starts the launcher's
    // thread.
    m_launcher.reset(new SIOSLauncher());
    m_launcher->SetBody(m_launcherBody);
    m_launcher->SetPushSetup(m_pushSetup);
    m_launcher->Init(m_parent); // the screen goes on without its thread
    // The timer's action captures this object, so the timer must be cancelled before the object
    // goes; stop does that from the destructor.
    if (m_parent != nullptr)
        m_timer = m_parent->addTimer(PUMP_PERIOD_MS, PUMP_PERIOD_MS, [this] { routine(); });
    if (m_view != nullptr)
    {
        // Taken before viewDidAppear resizes the root view. Fitting from these loaded bounds each
        // time keeps repeated appearances from scaling an already scaled frame.
        const SPlatformRect bounds = m_view->GetBounds(IPlatformLauncherView::VIEW_ROOT);
        m_rcOriginal[0] = bounds.X;
        m_rcOriginal[1] = bounds.Y;
        m_rcOriginal[2] = bounds.Width;
        m_rcOriginal[3] = bounds.Height;
        m_view->SetUserInteraction(IPlatformLauncherView::VIEW_HONEY, 1);
        m_view->SetTapHandler(IPlatformLauncherView::VIEW_HONEY, [this] { onClick(); });
    }
}

uint32_t SLauncherViewController::FitFrame(double loadedWidth, double loadedHeight,
                                           double superWidth, double superHeight,
                                           SPlatformRect* frame, float* scale)
{
    // The negated comparisons also turn away NaN, which a plain test for zero or less would let
    // through.
    if (!(loadedWidth > 0.0) || !(loadedHeight > 0.0) || !(superWidth > 0.0) ||
        !(superHeight > 0.0))
        return 0;
    const float aspect = static_cast<float>(loadedWidth / loadedHeight);
    const float ratio = static_cast<float>(superWidth / superHeight);
    const bool landscape = ratio >= 1.0f;
    // The superview's aspect is taken as long side over short side in both orientations, so it
    // compares directly with that of a view loaded in landscape.
    const float superAspect = landscape ? ratio : 1.0f / ratio;
    float s = 0.0f;
    // The tighter side sets the scale, so the whole view stays visible. A 480 x 320 view (1.5) in
    // 1024 x 768 (1.33) is limited by its width: the scale is 1024 / 480 = 2.13. In 568 x 320
    // (1.775) the height limits it and the scale is 1.
    if (superAspect > aspect)
        s = static_cast<float>(landscape ? superHeight / loadedHeight : superWidth / loadedHeight);
    else
        s = static_cast<float>(landscape ? superWidth / loadedWidth : superHeight / loadedWidth);
    const double w = static_cast<double>(s) * loadedWidth;
    const double h = static_cast<double>(s) * loadedHeight;
    SPlatformRect fitted;
    // The space left over is split evenly. The 1024 x 768 case gives a frame 682.7 high at Y 42.7;
    // in a 768 x 1024 superview the sides are swapped, giving X 42.7, width 682.7 and height 1024.
    if (landscape)
        fitted = SPlatformRect{static_cast<float>((superWidth - w) / 2.0),
                               static_cast<float>((superHeight - h) / 2.0), static_cast<float>(w),
                               static_cast<float>(h)};
    else
        fitted = SPlatformRect{static_cast<float>((superWidth - h) / 2.0),
                               static_cast<float>((superHeight - w) / 2.0), static_cast<float>(h),
                               static_cast<float>(w)};
    if (frame != nullptr)
        *frame = fitted;
    if (scale != nullptr)
        *scale = s;
    return 1;
}

void SLauncherViewController::viewDidAppear()
{
    if (m_view == nullptr)
        return;
    const SPlatformRect superBounds = m_view->GetSuperviewBounds();
    SPlatformRect frame;
    float scale = 1.0f;
    // When a size is not positive the root view keeps its frame, and the scale of 1 set above
    // leaves the bar unstretched.
    if (FitFrame(m_rcOriginal[2], m_rcOriginal[3], superBounds.Width, superBounds.Height, &frame,
                 &scale) != 0)
        m_view->SetFrame(IPlatformLauncherView::VIEW_ROOT, frame);
    m_view->SetProgressImages(m_view->LoadImageNamed("scrollbarfront.png"),
                              m_view->LoadImageNamed("scrollbarback.png"));
    std::vector<int32_t> frames;
    for (const char* name : {"thumb_1.png", "thumb_2.png"})
    {
        const int32_t image = m_view->LoadImageNamed(name);
        // An image handle of 0 is left out, so the animation runs with the frames that did load.
        if (image != 0)
            frames.push_back(image);
    }
    m_view->SetAnimationImages(IPlatformLauncherView::VIEW_PROGRESS_TUMB, frames,
                               THUMB_ANIMATION_SECONDS, 0);
    m_view->StartAnimating(IPlatformLauncherView::VIEW_PROGRESS_TUMB);
    // Only the vertical factor carries the fit's scale; the horizontal one stays 1.
    m_view->SetTransform(IPlatformLauncherView::VIEW_PROGRESS,
                         SPlatformTransformScale(SPlatformTransform(), 1.0f, scale));
}

void SLauncherViewController::routine()
{
    if (m_parent != nullptr && m_launcher)
        m_launcher->PumpMessages(this); // may destroy this screen
}

void SLauncherViewController::updateProgress(int32_t percent, int32_t milliseconds)
{
    // This only queues the message. The bar changes later, when routine pumps the ring and
    // OnProgress handles it, so the caller does not touch the view.
    if (m_launcher)
        m_launcher->PostMsg(LMSG_PROGRESS, percent, milliseconds, nullptr);
}

void SLauncherViewController::stop()
{
    if (m_timer != 0 && m_parent != nullptr)
        m_parent->cancelTimer(m_timer);
    // Zeroing the handle makes a second call harmless, which matters because the destructor calls
    // stop again.
    m_timer = 0;
}

void SLauncherViewController::done()
{
    if (m_parent != nullptr)
        m_parent->switchGame();
}

void SLauncherViewController::onClick()
{
    SLauncherTinyGameHandler::shareInstance()->PlayPlayer(SLauncherTinyGameHandler::PLAYER_VOICE);
}

std::string SLauncherViewController::Localized(const char* text)
{
    // Without a parent the key itself is shown as the text.
    return m_parent != nullptr ? m_parent->localizedString(text) : std::string(text);
}

void SLauncherViewController::ShowTip(const char* key)
{
    if (m_view != nullptr)
        m_view->SetText(IPlatformLauncherView::VIEW_TIPTXT, Localized(key).c_str());
}

float SLauncherViewController::GetBarValue()
{
    return m_view != nullptr ? m_view->GetProgress() : 0.0f;
}

void SLauncherViewController::SetBarValue(float value)
{
    SLauncherSetProgress(m_view, IPlatformLauncherView::VIEW_PROGRESS,
                         IPlatformLauncherView::VIEW_PROGRESS_TUMB, value);
}

void SLauncherViewController::HandleMsg(const SLauncherMsg& msg)
{
    if (m_parent == nullptr || m_view == nullptr || !m_launcher)
    {
        // Without a screen to show it on, a waiting launcher thread still gets its answer.
        if (msg.reply != nullptr)
            msg.reply->store(1, std::memory_order_release);
        return;
    }
    switch (msg.type)
    {
    case LMSG_START_GAME:
        OnStartGame();
        break;
    case LMSG_PROGRESS:
        OnProgress(msg.param1, msg.param2);
        break;
    case LMSG_DETAIL_TEXT:
    case LMSG_DETAIL_TEXT2:
        // Both kinds write to the same label, so the later message replaces the earlier one. The
        // text passes through the localizer, unlike the version text below, which is shown as it
        // arrives.
        m_view->SetText(IPlatformLauncherView::VIEW_DETAILTXT, Localized(msg.text).c_str());
        break;
    case LMSG_VERSION_TEXT:
        m_view->SetText(IPlatformLauncherView::VIEW_VISIONTXT, msg.text);
        break;
    case LMSG_SMALL_TEXT:
        m_view->SetText(IPlatformLauncherView::VIEW_SMALLPROGRESSTXT, Localized(msg.text).c_str());
        break;
    case LMSG_WAIT_NETWORK:
        OnWaitNetwork(msg.reply);
        break;
    case LMSG_TIPS:
        OnTips(msg.param1);
        break;
    case LMSG_NEW_VERSION:
        OnNewVersion();
        break;
    case LMSG_APP_UPDATE:
        OnAppUpdate(msg.text);
        break;
    case LMSG_DOWNLOAD_NOTICE:
        OnDownloadNotice(msg.text, msg.reply);
        break;
    case LMSG_TIP_TEXT:
        OnTipText(msg.text);
        break;
    case LMSG_PREPARE_GAME:
        OnPrepareGame();
        break;
    case LMSG_HIDE_LAUNCHER:
        OnHideLauncher();
        break;
    // The text goes to the host call that matches the failure in param1; any other value there is
    // ignored.
    case LMSG_FAILED:
        // A failed install leaves nothing the program could go on with; other failed runs
        // (an update that did not go through) keep the screen and its text.
        if (msg.param1 == LMSG_FAILED_INSTALL)
            m_parent->installFailed(msg.text);
        else if (msg.param1 == LMSG_FAILED_START)
            m_parent->startFailed(msg.text);
        else if (msg.param1 == LMSG_FAILED_UPDATE)
            m_parent->updateFailed(msg.text);
        break;
    default:
        break; // unknown kinds change nothing
    }
}

void SLauncherViewController::OnStartGame()
{
    SetBarValue(1.0f);
    // The parent is copied to a local because it is still needed after hideLauncher has destroyed
    // this object.
    ILauncherHost* parent = m_parent;
    if (parent->hasHostApp() != 0 && parent->hostMultiCore() == 0)
        parent->hostInit(); // a single-core device initialises the game here
    SLauncherTinyGameHandler::shareInstance()->SetGameActive(0);
    // Has to be fetched before hideLauncher, since the launcher that holds it is destroyed there.
    ILauncherHost* appDelegate = m_launcher->GetAppDelegate();
    parent->hideLogo();
    // Hiding the launcher destroys this screen and the launcher: only locals from here on.
    parent->hideLauncher();
    if (appDelegate != nullptr)
        appDelegate->switchToGame();
    parent->startGame();
}

void SLauncherViewController::OnProgress(int32_t percent, int32_t milliseconds)
{
    // viewDidLoad hid the bar and the thumb; the first progress message brings them back.
    if (m_view->IsHidden(IPlatformLauncherView::VIEW_PROGRESS) != 0)
        m_view->SetHidden(IPlatformLauncherView::VIEW_PROGRESS, 0);
    if (m_view->IsHidden(IPlatformLauncherView::VIEW_PROGRESS_TUMB) != 0)
        m_view->SetHidden(IPlatformLauncherView::VIEW_PROGRESS_TUMB, 0);
    const float target = static_cast<float>(percent) / 100.0f;
    if (percent == 0 || percent == 100)
    {
        // A jump stays on screen for a moment before anything else is shown.
        SetBarValue(target);
        // Target and bar are set to the same value, so no gradual movement is left over from an
        // earlier message.
        m_launcher->SetProgressTarget(target);
        m_launcher->SetProgressStep(1.0f);
        m_launcher->SetHoldUntil(SGetMilliSecondes() + SIOSLauncher::JUMP_HOLD_MS);
        return;
    }
    // The floor of one step avoids a division by zero for a duration of 0 and keeps a duration
    // shorter than a step from overshooting the target.
    const double steps = std::max(1.0, static_cast<double>(milliseconds) /
                                           static_cast<double>(SIOSLauncher::STEP_MS));
    m_launcher->SetProgressTarget(target);
    // The distance left is divided evenly over the steps. From 0.20 to 50 percent in a time of ten
    // steps, each step moves the bar by (0.50 - 0.20) / 10 = 0.03. The result is negative when the
    // target lies below the bar.
    m_launcher->SetProgressStep(static_cast<float>((target - GetBarValue()) / steps));
}

void SLauncherViewController::OnWaitNetwork(SLauncherReply* reply)
{
    ILauncherHost* appDelegate = m_launcher->GetAppDelegate();
    // The question is repeated until the host reports a network state other than 0, so tapping
    // "Try" while still offline brings the alert back. Without an application delegate nothing is
    // asked.
    while (appDelegate != nullptr && appDelegate->netState() == 0)
    {
        // A main loop that ends while the alert is up leaves nobody to ask.
        if (m_parent->queryWith(Localized("NetworkNeed").c_str(), Localized("Try").c_str(),
                                nullptr) < 0)
            break;
    }
    // Stored after a broken-off loop too, or the launcher thread would go on waiting. The release
    // order lets a thread that reads the reply with acquire see everything written before it.
    if (reply != nullptr)
        reply->store(1, std::memory_order_release);
}

void SLauncherViewController::OnTips(int32_t on)
{
    // Turning the tips on shows their label, which nothing else would show again.
    m_view->SetHidden(IPlatformLauncherView::VIEW_TIPTXT, on == 0 ? 1 : 0);
    m_launcher->SetTipsOn(static_cast<uint32_t>(on));
}

void SLauncherViewController::OnNewVersion()
{
    m_parent->queryWith(Localized("NewVersion").c_str(), Localized("Acpt").c_str(), nullptr);
    ILauncherHost* appDelegate = m_launcher->GetAppDelegate();
    // Only a device reported as jailbroken leaves the program after the alert; otherwise the
    // launcher screen stays.
    if (appDelegate != nullptr && appDelegate->isJb() != 0)
        m_parent->exitApplication(0);
}

void SLauncherViewController::OnAppUpdate(const char* address)
{
    // An empty address ends here, before any alert is shown.
    if (address[0] == '\0')
        return;
    m_parent->queryWith(Localized("NewAppVersion").c_str(), Localized("Acpt").c_str(), nullptr);
    // Only a web address is handed to the browser: the text comes from the update server.
    if (SPlatformUrlOpener::IsWebAddress(address) == 0)
    {
        SConsolePrintf("Application address refused: %s\n", address);
        return;
    }
    m_parent->openURL(address);
}

void SLauncherViewController::OnDownloadNotice(const char* notice, SLauncherReply* reply)
{
    ILauncherHost* appDelegate = m_launcher->GetAppDelegate();
    // The notice is skipped only for network state 1. A missing delegate counts as any other
    // state, so the user is asked rather than passed over.
    if (appDelegate == nullptr || appDelegate->netState() != 1)
        m_parent->queryWith(notice, Localized("Acpt").c_str(), nullptr);
    if (reply != nullptr)
        reply->store(1, std::memory_order_release);
}

void SLauncherViewController::OnTipText(const char* text)
{
    char charset[RES_LANG_SIZE] = {};
    SIniFile settings;
    const std::string path = m_parent->appDataPath() + "/gamesettings.ini";
    settings.Load(path.c_str()); // a missing file leaves the default
    // The tip arrives in the character set of the game's resource language; "gbk" applies when the
    // settings file or the key is missing.
    settings.ReadString("Game", "ResLang", "gbk", charset, RES_LANG_SIZE);
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    // Zeroed, so that a conversion that fails keeps what it converted before the failure.
    std::vector<char> converted(static_cast<size_t>(length) * TIP_UTF8_BYTES_PER_BYTE + 1, '\0');
    SConvertToUtf8(text, length, converted.data(), static_cast<uint32_t>(converted.size()),
                   charset);
    m_launcher->SetCustomTip(std::string(converted.data()));
    // The converted tip is also offered to the localizer as a key. The launcher keeps the
    // unlocalized text.
    m_view->SetText(IPlatformLauncherView::VIEW_TIPTXT,
                    Localized(m_launcher->GetCustomTip().c_str()).c_str());
    m_launcher->SetTipsOn(1);
    m_view->SetHidden(IPlatformLauncherView::VIEW_TIPTXT, 0);
}

void SLauncherViewController::OnPrepareGame()
{
    // The mini-game gets the view and the host before the host begins preparing the game;
    // OnStartGame marks it inactive again.
    SLauncherTinyGameHandler::shareInstance()->StartGame(m_view, m_parent);
    m_parent->prepareGame();
}

void SLauncherViewController::OnHideLauncher()
{
    // Differs from OnStartGame in that the bar is not filled, hostInit is not called and the
    // application delegate is not told to switch. The parent is copied first for the same reason
    // as there.
    ILauncherHost* parent = m_parent;
    parent->hideLogo();
    // Hiding the launcher destroys this screen: only locals from here on.
    parent->hideLauncher();
    parent->startGame();
}
