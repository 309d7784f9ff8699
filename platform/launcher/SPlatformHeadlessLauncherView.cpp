/*
 * Keeps a launcher screen as plain data: views by id, loaded pictures, and sound players by index,
 * with nothing drawn or played. The constructor fills in a fixed layout, and from then on a setter
 * looks up its record, stores the value and usually prints a console line, so the console reads as
 * a log of what the screen would show. The detail label's text and the progress value are joined
 * into one status string for the status sink. Animations put their end values in place at once and
 * postpone only their completion, through the delay function given at construction. Loading comes
 * before use: pictures are referred to by the id their load returned, and a player without a
 * loaded sound ignores play and seek calls.
 */
#include "platform/launcher/SPlatformHeadlessLauncherView.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/SPlatformImageInfo.h"
#include "platform/console/SConsole.h"
#include "platform/driver/IPlatformDriver.h"

namespace
{
struct Place
{
    int32_t View;
    const char* Name;
    SPlatformRect Frame;
};

// The built-in layout, in the points of the 960 x 640 view.
const Place PLACES[] = {
    {IPlatformLauncherView::VIEW_ROOT, "view", {0.0f, 0.0f, 960.0f, 640.0f}},
    {IPlatformLauncherView::VIEW_MAIN, "main", {0.0f, 0.0f, 960.0f, 640.0f}},
    {IPlatformLauncherView::VIEW_PROGRESS, "progress", {180.0f, 590.0f, 600.0f, 10.0f}},
    {IPlatformLauncherView::VIEW_PROGRESS_TUMB, "progressTumb", {160.0f, 575.0f, 40.0f, 40.0f}},
    {IPlatformLauncherView::VIEW_DETAILTXT, "detailtxt", {180.0f, 550.0f, 500.0f, 30.0f}},
    {IPlatformLauncherView::VIEW_SMALLPROGRESSTXT,
     "smallprogresstxt",
     {690.0f, 550.0f, 90.0f, 30.0f}},
    {IPlatformLauncherView::VIEW_TIPTXT, "tiptxt", {80.0f, 605.0f, 800.0f, 30.0f}},
    {IPlatformLauncherView::VIEW_VISIONTXT, "visiontxt", {800.0f, 10.0f, 150.0f, 20.0f}},
    {IPlatformLauncherView::VIEW_GAMERESTXT, "gamerestxt", {280.0f, 40.0f, 400.0f, 40.0f}},
    {IPlatformLauncherView::VIEW_PAO, "pao", {380.0f, 180.0f, 200.0f, 200.0f}},
    {IPlatformLauncherView::VIEW_PAOTXT, "paotxt", {280.0f, 390.0f, 400.0f, 40.0f}},
    {IPlatformLauncherView::VIEW_HITBG, "hitBg", {780.0f, 100.0f, 160.0f, 100.0f}},
    {IPlatformLauncherView::VIEW_HIT2, "hit2", {800.0f, 120.0f, 40.0f, 60.0f}},
    {IPlatformLauncherView::VIEW_HIT1, "hit1", {840.0f, 120.0f, 40.0f, 60.0f}},
    {IPlatformLauncherView::VIEW_HIT0, "hit0", {880.0f, 120.0f, 40.0f, 60.0f}},
    {IPlatformLauncherView::VIEW_HONEY, "honey", {40.0f, 420.0f, 120.0f, 120.0f}},
    {IPlatformLauncherView::VIEW_BLEE, "blee", {0.0f, 0.0f, 40.0f, 20.0f}},
};

// The unit views: four rows of four places.
constexpr float UNIT_LEFT = 200.0f;
constexpr float UNIT_TOP = 100.0f;
constexpr float UNIT_STEP_X = 150.0f;
constexpr float UNIT_STEP_Y = 100.0f;
constexpr float UNIT_SIZE = 90.0f;

// Converts seconds to whole milliseconds. The negated comparison also catches NaN, which like zero
// and negative values gives 0. The cap of one day keeps the result at 86,400,000 at most, which
// fits a 32-bit value, so even an infinite duration converts.
uint32_t Milliseconds(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    return static_cast<uint32_t>(std::lround(std::min(seconds, 86400.0) * 1000.0));
}

// Compares exactly, without a tolerance: the setters use it to drop writes that change nothing,
// and any real difference, however small, has to be stored.
bool SameRect(const SPlatformRect& a, const SPlatformRect& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

bool SameTransform(const SPlatformTransform& a, const SPlatformTransform& b)
{
    return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D && a.TX == b.TX && a.TY == b.TY;
}
} // namespace

// An empty `delay` is accepted; Animate then schedules nothing. `m_alive` is a token whose only
// owner is this object, and Animate's pending tasks watch it to learn whether the view still
// exists.
SPlatformHeadlessLauncherView::SPlatformHeadlessLauncherView(const std::string& bundleFolder,
                                                             const SPlatformRect& superviewBounds,
                                                             DelayFunc delay)
    : m_bundleFolder(bundleFolder), m_superviewBounds(superviewBounds), m_delay(std::move(delay)),
      m_alive(std::make_shared<uint32_t>(1))
{
    BuildLayout();
}

// Destroying the members releases `m_alive`, which turns completions still waiting in the delay
// function into no-ops.
SPlatformHeadlessLauncherView::~SPlatformHeadlessLauncherView() = default;

// Makes a delay function out of the driver's timers. The driver is captured as a bare pointer, so
// it must outlive every call of the returned function.
SPlatformHeadlessLauncherView::DelayFunc
SPlatformHeadlessLauncherView::DriverDelay(IPlatformDriver* driver)
{
    return [driver](uint32_t delayMs, std::function<void()> task)
    { driver->AddTimer(delayMs, 0, std::move(task)); };
}

// Writes the records directly rather than through the setters, so building the layout prints no
// console lines.
void SPlatformHeadlessLauncherView::BuildLayout()
{
    for (const Place& place : PLACES)
        AddView(place.View, place.Name, place.Frame);
    for (int32_t i = 0; i < UNIT_COUNT; ++i)
    {
        // The column is the remainder and the row the quotient of the index by 4. Index 5 is
        // column 1, row 1, so its frame starts at 200 + 150 = 350, 100 + 100 = 200.
        const SPlatformRect frame{UNIT_LEFT + static_cast<float>(i % 4) * UNIT_STEP_X,
                                  UNIT_TOP + static_cast<float>(i / 4) * UNIT_STEP_Y, UNIT_SIZE,
                                  UNIT_SIZE};
        const int32_t tag = FIRST_UNIT_TAG + i;
        // The name is a temporary that dies at the end of this statement, so AddView has to copy
        // it, not keep the pointer.
        AddView(tag, ("unit " + std::to_string(tag)).c_str(), frame);
    }
}

// Creates the record on first use of the id. Only name and frame are set here; all else keeps the
// defaults of ViewState. Adding an id again would overwrite those two and keep the rest.
void SPlatformHeadlessLauncherView::AddView(int32_t view, const char* name,
                                            const SPlatformRect& frame)
{
    ViewState& state = m_views[view];
    state.Name = name;
    state.Frame = frame;
}

// The lookup behind the per-view methods. An id outside the layout gives null, on which setters do
// nothing and getters return a neutral value, so callers need not check ids first.
SPlatformHeadlessLauncherView::ViewState* SPlatformHeadlessLauncherView::Find(int32_t view)
{
    const auto found = m_views.find(view);
    return found != m_views.end() ? &found->second : nullptr;
}

SPlatformHeadlessLauncherView::SoundState* SPlatformHeadlessLauncherView::FindSound(int32_t player)
{
    return player >= 0 && player < SOUND_PLAYER_COUNT ? &m_sounds[player] : nullptr;
}

// For console lines only. The pointer refers to the stored path, so use it before another picture
// is loaded, as growing `m_images` may move the strings.
const char* SPlatformHeadlessLauncherView::ImageName(int32_t image)
{
    if (image <= 0 || static_cast<size_t>(image) > m_images.size())
        return "none";
    // Ids start at 1, so id 1 is element 0; 0 stays free to mean no picture.
    return m_images[static_cast<size_t>(image) - 1].Path.c_str();
}

uint32_t SPlatformHeadlessLauncherView::HasView(int32_t view)
{
    return Find(view) != nullptr ? 1 : 0;
}

SPlatformRect SPlatformHeadlessLauncherView::GetFrame(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Frame : SPlatformRect();
}

// An unchanged frame returns before the print, so repeated layout passes do not flood the console.
void SPlatformHeadlessLauncherView::SetFrame(int32_t view, const SPlatformRect& frame)
{
    ViewState* state = Find(view);
    if (state == nullptr || SameRect(state->Frame, frame))
        return;
    state->Frame = frame;
    SConsolePrintf("Launcher view: %s frame (%.2f, %.2f, %.2f, %.2f)\n", state->Name.c_str(),
                   frame.X, frame.Y, frame.Width, frame.Height);
}

SPlatformRect SPlatformHeadlessLauncherView::GetBounds(int32_t view)
{
    // The root's bounds are the fixed layout size whatever frame it was given, so positions inside
    // it stay in layout points when SetFrame resizes it.
    if (view == VIEW_ROOT)
        return SPlatformRect{0.0f, 0.0f, LAYOUT_WIDTH, LAYOUT_HEIGHT};
    ViewState* state = Find(view);
    return state != nullptr ? SPlatformRect{0.0f, 0.0f, state->Frame.Width, state->Frame.Height}
                            : SPlatformRect();
}

uint32_t SPlatformHeadlessLauncherView::IsHidden(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Hidden : 0;
}

void SPlatformHeadlessLauncherView::SetHidden(int32_t view, uint32_t hidden)
{
    ViewState* state = Find(view);
    // Reduced to 0 or 1 before comparing; otherwise hiding with 1 and then with 2 would count as a
    // change.
    const uint32_t value = hidden != 0 ? 1 : 0;
    if (state == nullptr || state->Hidden == value)
        return;
    state->Hidden = value;
    SConsolePrintf("Launcher view: %s %s\n", state->Name.c_str(), value != 0 ? "hidden" : "shown");
}

// An unknown view reports 0, fully transparent, rather than the opaque 1.
float SPlatformHeadlessLauncherView::GetAlpha(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Alpha : 0.0f;
}

void SPlatformHeadlessLauncherView::SetAlpha(int32_t view, float alpha)
{
    ViewState* state = Find(view);
    if (state == nullptr || state->Alpha == alpha)
        return;
    state->Alpha = alpha;
    SConsolePrintf("Launcher view: %s alpha %.2f\n", state->Name.c_str(), alpha);
}

SPlatformTransform SPlatformHeadlessLauncherView::GetTransform(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Transform : SPlatformTransform();
}

void SPlatformHeadlessLauncherView::SetTransform(int32_t view, const SPlatformTransform& transform)
{
    ViewState* state = Find(view);
    if (state == nullptr || SameTransform(state->Transform, transform))
        return;
    state->Transform = transform;
    SConsolePrintf("Launcher view: %s transform (%.2f, %.2f, %.2f, %.2f, %.2f, %.2f)\n",
                   state->Name.c_str(), transform.A, transform.B, transform.C, transform.D,
                   transform.TX, transform.TY);
}

// Null text is treated as empty, so it clears the label.
void SPlatformHeadlessLauncherView::SetText(int32_t view, const char* text)
{
    ViewState* state = Find(view);
    const std::string value = text != nullptr ? text : "";
    if (state == nullptr || state->Text == value)
        return;
    state->Text = value;
    SConsolePrintf("Launcher view: %s text \"%s\"\n", state->Name.c_str(), value.c_str());
    // Must follow the store above, because ReportStatus reads the label's text back from the
    // record.
    if (view == VIEW_DETAILTXT)
        ReportStatus();
}

// Called when the detail text or the progress changes, and runs the sink before the setter
// returns. With the text "Loading" and progress 0.256 the sink gets "Loading 26%". Rounding is to
// the nearest percent, so 0.996 already reads 100%. With no detail text the string starts with the
// space.
void SPlatformHeadlessLauncherView::ReportStatus()
{
    if (!m_statusSink)
        return;
    const ViewState* detail = Find(VIEW_DETAILTXT);
    const int32_t percent = static_cast<int32_t>(std::lround(m_progress * 100.0f));
    m_statusSink((detail != nullptr ? detail->Text : std::string()) + " " +
                 std::to_string(percent) + "%");
}

// Changes silently, without a console line. The flag matters to Tap, which refuses views that have
// it at 0.
void SPlatformHeadlessLauncherView::SetUserInteraction(int32_t view, uint32_t enabled)
{
    ViewState* state = Find(view);
    if (state != nullptr)
        state->Interaction = enabled != 0 ? 1 : 0;
}

// Replaces the earlier handler; an empty one makes the view ignore taps.
void SPlatformHeadlessLauncherView::SetTapHandler(int32_t view, TapHandler handler)
{
    ViewState* state = Find(view);
    if (state != nullptr)
        state->Tap = std::move(handler);
}

// Registers the file and returns its new id, or 0 when it cannot be read. Paths are not matched
// against earlier loads, so loading one file twice gives two ids.
int32_t SPlatformHeadlessLauncherView::LoadImageFile(const char* path)
{
    if (path == nullptr || access(path, R_OK) != 0)
    {
        SConsolePrintf("Launcher view: no picture %s\n", path != nullptr ? path : "");
        return 0;
    }
    ImageState image;
    image.Path = path;
    uint32_t width = 0;
    uint32_t height = 0;
    // The sizes start at 0 and the outcome is not checked here: a readable file gets an id even
    // when no size could be found for it.
    SPlatformImageInfo::ReadSize(path, &width, &height);
    image.Width = static_cast<float>(width);
    image.Height = static_cast<float>(height);
    m_images.push_back(image);
    // The count after the push is the new element's index plus one, which is the id the lookups
    // expect.
    return static_cast<int32_t>(m_images.size());
}

int32_t SPlatformHeadlessLauncherView::LoadImageNamed(const char* name)
{
    // A name, not a path: nothing outside the bundle folder.
    if (name == nullptr || name[0] == '\0' || std::string(name).find('/') != std::string::npos)
        return 0;
    // LoadImageFile is virtual, so a subclass that overrides it, as the drawn screen does, also
    // handles pictures loaded by name.
    return LoadImageFile((m_bundleFolder + "/" + name).c_str());
}

// Gives 0 x 0 for id 0 or an unknown id. Either output pointer may be null when the caller wants
// just one side.
void SPlatformHeadlessLauncherView::GetImageSize(int32_t image, float* width, float* height)
{
    float w = 0.0f;
    float h = 0.0f;
    if (image > 0 && static_cast<size_t>(image) <= m_images.size())
    {
        w = m_images[static_cast<size_t>(image) - 1].Width;
        h = m_images[static_cast<size_t>(image) - 1].Height;
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

// The id is stored without a check; one that was never loaded is kept too and printed as "none".
void SPlatformHeadlessLauncherView::SetImage(int32_t view, int32_t image)
{
    ViewState* state = Find(view);
    if (state == nullptr || state->Image == image)
        return;
    state->Image = image;
    SConsolePrintf("Launcher view: %s picture %s\n", state->Name.c_str(), ImageName(image));
}

// Only stores the frames and their timing; StartAnimating is a separate call. There is no test for
// unchanged values, so each call for a known view prints a line.
void SPlatformHeadlessLauncherView::SetAnimationImages(int32_t view,
                                                       const std::vector<int32_t>& images,
                                                       float duration, int32_t repeatCount)
{
    ViewState* state = Find(view);
    if (state == nullptr)
        return;
    state->AnimationImages = images;
    state->AnimationDuration = duration;
    state->AnimationRepeat = repeatCount;
    SConsolePrintf("Launcher view: %s frames %u, %.2f s, repeat %d\n", state->Name.c_str(),
                   static_cast<unsigned>(images.size()), duration, repeatCount);
}

// Prints even when the view already animates, since a second start may mean a restart. No frames
// advance here: the flag stays 1 until StopAnimating, whatever the repeat count.
void SPlatformHeadlessLauncherView::StartAnimating(int32_t view)
{
    ViewState* state = Find(view);
    if (state == nullptr)
        return;
    state->Animating = 1;
    SConsolePrintf("Launcher view: %s animates\n", state->Name.c_str());
}

void SPlatformHeadlessLauncherView::StopAnimating(int32_t view)
{
    ViewState* state = Find(view);
    if (state == nullptr || state->Animating == 0)
        return;
    state->Animating = 0;
    SConsolePrintf("Launcher view: %s stops animating\n", state->Name.c_str());
}

void SPlatformHeadlessLauncherView::SetProgress(float value)
{
    // 1.7 becomes 1 and -0.2 becomes 0. The argument order matters for NaN: std::max returns its
    // first argument when the comparison fails, so NaN becomes 0. Clamping before the comparison
    // also means that 1.2 after 1.7 is no change.
    const float clamped = std::min(1.0f, std::max(0.0f, value));
    if (clamped == m_progress)
        return;
    m_progress = clamped;
    SConsolePrintf("Launcher view: progress %.4f\n", clamped);
    ReportStatus();
}

void SPlatformHeadlessLauncherView::SetProgressImages(int32_t filled, int32_t track)
{
    m_progressFilled = filled;
    m_progressTrack = track;
    SConsolePrintf("Launcher view: progress pictures %s, %s\n", ImageName(filled),
                   ImageName(track));
}

// Applies the end values through the virtual setters, so getters see them before this returns,
// even for an animation that reverses. The completion alone waits for the full running time.
void SPlatformHeadlessLauncherView::Animate(const SPlatformLauncherAnimation& animation,
                                            Completion completion)
{
    m_animations.push_back(animation);
    for (int32_t view : animation.AlphaViews)
        SetAlpha(view, animation.Alpha);
    for (int32_t view : animation.TransformViews)
        SetTransform(view, animation.Transform);
    // A repeat count below 1 still means one pass, and reversing doubles each pass. Delay 0.5 s,
    // duration 0.2 s, 3 repeats and autoreverse give 6 passes, so 0.5 + 1.2 s, or 1700 ms.
    const double passes = std::max(1.0, static_cast<double>(animation.RepeatCount)) *
                          (animation.Autoreverse != 0 ? 2.0 : 1.0);
    const uint32_t totalMs = Milliseconds(static_cast<double>(animation.Delay) +
                                          static_cast<double>(animation.Duration) * passes);
    SConsolePrintf("Launcher view: animation of %u ms\n", totalMs);
    // Without a delay function the completion is dropped, not called at once.
    if (!completion || !m_delay)
        return;
    // Has to be a weak reference: a shared one held by the task would keep the token alive, and
    // the expiry test could never tell that the view is gone.
    std::weak_ptr<uint32_t> alive = m_alive;
    // Also used when the total is 0 ms, so whether a completion can run before Animate returns
    // depends on the delay function.
    m_delay(totalMs,
            [alive, completion = std::move(completion)]
            {
                if (!alive.expired())
                    completion(1);
            });
}

// The player is reset before the path is tested, so a failed load also drops the previous sound
// with its time, play count and playing flag. Success means only that the file is readable; its
// contents are not examined.
uint32_t SPlatformHeadlessLauncherView::LoadSound(int32_t player, const char* path)
{
    SoundState* sound = FindSound(player);
    if (sound == nullptr)
        return 0;
    *sound = SoundState();
    if (path == nullptr || access(path, R_OK) != 0)
    {
        SConsolePrintf("Launcher view: no sound %s\n", path != nullptr ? path : "");
        return 0;
    }
    sound->Path = path;
    return 1;
}

// Reports the flag set by SetSoundPlaying. PlaySound does not raise it, because nothing sounds
// here.
uint32_t SPlatformHeadlessLauncherView::IsSoundPlaying(int32_t player)
{
    SoundState* sound = FindSound(player);
    return sound != nullptr ? sound->Playing : 0;
}

// Counts the plays since the last load, as LoadSound starts the count afresh.
void SPlatformHeadlessLauncherView::PlaySound(int32_t player)
{
    SoundState* sound = FindSound(player);
    if (sound == nullptr || sound->Path.empty())
        return;
    ++sound->PlayCount;
    SConsolePrintf("Launcher view: sound %d plays %s\n", player, sound->Path.c_str());
}

// Stores the position as given, without comparing it to the sound's length; it does not move on
// with time.
void SPlatformHeadlessLauncherView::SetSoundTime(int32_t player, double seconds)
{
    SoundState* sound = FindSound(player);
    if (sound == nullptr || sound->Path.empty())
        return;
    sound->Time = seconds;
    SConsolePrintf("Launcher view: sound %d at %.2f s\n", player, seconds);
}

// Simulates a touch and returns 1 only when a handler ran. Only the view's own hidden and
// interaction flags count: neither its alpha nor a hidden root prevents the tap.
uint32_t SPlatformHeadlessLauncherView::Tap(int32_t view)
{
    ViewState* state = Find(view);
    if (state == nullptr || state->Hidden != 0 || state->Interaction == 0 || !state->Tap)
        return 0;
    TapHandler handler = state->Tap; // the handler may replace itself
    handler();
    return 1;
}

std::string SPlatformHeadlessLauncherView::GetText(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Text : std::string();
}

int32_t SPlatformHeadlessLauncherView::GetImage(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Image : 0;
}

// Gives an empty string for an unknown id, where ImageName gives "none" for the console.
std::string SPlatformHeadlessLauncherView::GetImagePath(int32_t image)
{
    if (image <= 0 || static_cast<size_t>(image) > m_images.size())
        return std::string();
    return m_images[static_cast<size_t>(image) - 1].Path;
}

std::vector<int32_t> SPlatformHeadlessLauncherView::GetAnimationImages(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->AnimationImages : std::vector<int32_t>();
}

float SPlatformHeadlessLauncherView::GetAnimationDuration(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->AnimationDuration : 0.0f;
}

uint32_t SPlatformHeadlessLauncherView::IsAnimating(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Animating : 0;
}

uint32_t SPlatformHeadlessLauncherView::GetUserInteraction(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Interaction : 0;
}

std::string SPlatformHeadlessLauncherView::GetSoundPath(int32_t player)
{
    SoundState* sound = FindSound(player);
    return sound != nullptr ? sound->Path : std::string();
}

double SPlatformHeadlessLauncherView::GetSoundTime(int32_t player)
{
    SoundState* sound = FindSound(player);
    return sound != nullptr ? sound->Time : 0.0;
}

uint32_t SPlatformHeadlessLauncherView::GetSoundPlayCount(int32_t player)
{
    SoundState* sound = FindSound(player);
    return sound != nullptr ? sound->PlayCount : 0;
}

// Ignored while the player has no sound, so load first; a later load clears the flag again.
void SPlatformHeadlessLauncherView::SetSoundPlaying(int32_t player, uint32_t playing)
{
    SoundState* sound = FindSound(player);
    if (sound != nullptr && !sound->Path.empty())
        sound->Playing = playing != 0 ? 1 : 0;
}

std::string SPlatformHeadlessLauncherView::GetViewName(int32_t view)
{
    ViewState* state = Find(view);
    return state != nullptr ? state->Name : std::string();
}
