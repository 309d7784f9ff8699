/*
 * Drives one place on the board from birth to fade. Born shows the frames and starts a timer; when
 * it fires, UnitBormTimer runs Fade, whose animation ends in the game's OnUnitFaded. A tap goes
 * through onClick to the game's OnUnitTap, and Explode swaps the frames and starts a new timer.
 * InitWithName has to succeed first, since without a picture Born and Explode show nothing and
 * start no timer.
 */
#include "client/gameios/launcher/SLauncherTinyUnit.h"

#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/launcher/SLauncherTinyGameHandler.h"
#include "platform/launcher/IPlatformLauncherView.h"

namespace
{
// Seconds each frame of a birth or an explosion shows.
constexpr float SECONDS_PER_FRAME = 0.1f;
// Seconds of the fade.
constexpr float FADE_SECONDS = 0.4f;
} // namespace

uint32_t SLauncherTinyUnit::InitWithName(IPlatformLauncherView* parent, int32_t tag)
{
    m_parent = parent;
    m_curTimer = 0;
    // A zero m_unitImage marks a unit without a picture; the other methods test it before they
    // touch the view.
    if (parent == nullptr || parent->HasView(tag) == 0)
    {
        m_unitImage = 0;
        return 0;
    }
    m_unitImage = tag;
    // Held weakly, so the view's handler does not keep the unit alive and a tap after its release
    // does nothing.
    std::weak_ptr<SLauncherTinyUnit> self = weak_from_this();
    parent->SetTapHandler(tag,
                          [self]
                          {
                              if (std::shared_ptr<SLauncherTinyUnit> unit = self.lock())
                                  unit->onClick();
                          });
    parent->SetHidden(tag, 1);
    parent->SetUserInteraction(tag, 1);
    return 1;
}

void SLauncherTinyUnit::Detach()
{
    if (m_parent != nullptr && m_unitImage != 0)
        m_parent->SetTapHandler(m_unitImage, nullptr);
}

// Does not check m_parent or m_unitImage itself: Born and Explode do so before calling.
void SLauncherTinyUnit::ShowFrames(const std::vector<int32_t>& frames)
{
    m_parent->StopAnimating(m_unitImage);
    // The last frame stays as the still picture once the frames have played.
    m_parent->SetImage(m_unitImage, frames.empty() ? 0 : frames.back());
    // The duration grows with the list, so each frame keeps its 0.1 s: 5 frames play for 0.5 s.
    m_parent->SetAnimationImages(m_unitImage, frames,
                                 SECONDS_PER_FRAME * static_cast<float>(frames.size()), 1);
    m_parent->StartAnimating(m_unitImage);
}

void SLauncherTinyUnit::ScheduleFade()
{
    ILauncherHost* host = SLauncherTinyGameHandler::shareInstance()->GetHost();
    if (host == nullptr)
        return;
    // An earlier fade timer is left running: a unit born again within its time fades early.
    std::weak_ptr<SLauncherTinyUnit> self = weak_from_this();
    m_curTimer = host->addTimer(LIFE_MS, 0,
                                [self]
                                {
                                    if (std::shared_ptr<SLauncherTinyUnit> unit = self.lock())
                                        unit->UnitBormTimer();
                                });
}

void SLauncherTinyUnit::Born(int32_t type)
{
    // Kept for Explode, which picks its frames by the type of the last birth.
    m_type = type;
    if (m_parent == nullptr || m_unitImage == 0)
        return;
    SLauncherTinyGameHandler* game = SLauncherTinyGameHandler::shareInstance();
    m_parent->SetHidden(m_unitImage, 0);
    // The last fade left the picture at alpha 0, so showing it again needs full alpha too.
    m_parent->SetAlpha(m_unitImage, 1.0f);
    ShowFrames(type == TYPE_BOMB ? game->GetAniBoomNorm() : game->GetAniHeartNorm());
    ScheduleFade();
    m_isAvailable = 1;
}

void SLauncherTinyUnit::Explode()
{
    if (m_parent == nullptr || m_unitImage == 0)
        return;
    SLauncherTinyGameHandler* game = SLauncherTinyGameHandler::shareInstance();
    ShowFrames(m_type == TYPE_BOMB ? game->GetAniBoomExplode() : game->GetAniExplode());
    ScheduleFade();
    // Further taps during the explosion are then dropped by onClick.
    m_isAvailable = 0;
}

void SLauncherTinyUnit::UnitBormTimer()
{
    Fade();
}

void SLauncherTinyUnit::Fade()
{
    // In an inactive game no animation starts, so OnUnitFaded is not called from here.
    if (m_parent != nullptr && m_unitImage != 0 &&
        SLauncherTinyGameHandler::shareInstance()->IsGameActive() != 0)
    {
        SPlatformLauncherAnimation fade;
        fade.Duration = FADE_SECONDS;
        fade.AlphaViews.push_back(m_unitImage);
        fade.Alpha = 0.0f;
        std::weak_ptr<SLauncherTinyUnit> self = weak_from_this();
        m_parent->Animate(fade,
                          [self](uint32_t)
                          {
                              if (std::shared_ptr<SLauncherTinyUnit> unit = self.lock())
                                  SLauncherTinyGameHandler::shareInstance()->OnUnitFaded(unit);
                          });
    }
    // Cleared as the fade starts, not when it ends, so a tap within its 0.4 s does not count.
    m_isAvailable = 0;
}

void SLauncherTinyUnit::onClick()
{
    if (m_isAvailable == 0)
        return;
    SLauncherTinyGameHandler::shareInstance()->OnUnitTap(*this);
}
