#include "client/gameios/voice/PlayerManager.h"

#include "client/gameios/voice/Decapsulator.h"
#include "client/gameios/voice/PlayingDelegate.h"
#include "client/gameios/voice/SVoiceLog.h"
#include "platform/voice/SPlatformAudioSessionRecorder.h"
#include "platform/voice/SPlatformProximitySensor.h"

PlayerManager* PlayerManager::sharedManager()
{
    // Made once, under the lock of a function-local static; never destroyed, as the proximity
    // sensor keeps calling it.
    static PlayerManager* manager = new PlayerManager();
    return manager;
}

PlayerManager::PlayerManager()
{
    SPlatformAudioSessionRecorder& session = SPlatformAudioSessionRecorder::Shared();
    session.SetCategory(SPlatformAudioSessionRecorder::CATEGORY_PLAYBACK);
    session.OverrideOutputToSpeaker(true);
    session.SetCategory(SPlatformAudioSessionRecorder::CATEGORY_PLAYBACK);
    session.SetActive(true);
    SPlatformProximitySensor::Shared().AddObserver(&PlayerManager::proximityObserver, this);
}

PlayerManager::~PlayerManager() = default;

void PlayerManager::playAudioWithFileName(const std::string& path, PlayingDelegate* delegate)
{
    if (path.empty())
        return;
    SPlatformAudioSessionRecorder& session = SPlatformAudioSessionRecorder::Shared();
    session.SetActive(true);
    stopPlaying();
    setDelegate(delegate);
    m_decapsulator = std::make_unique<Decapsulator>(path, this);
    session.SetCategory(SPlatformAudioSessionRecorder::CATEGORY_PLAYBACK);
    // Monitoring starts before the reader does: a file that ends at once (missing, empty) turns
    // it off again from the reader's thread, and must find it on.
    startProximityMonitering();
    m_decapsulator->play();
}

void PlayerManager::stopPlaying()
{
    stopProximityMonitering();
    if (m_decapsulator)
    {
        m_decapsulator->stopPlaying();
        // Joins the reader's task and the queue's thread: no report of this playback follows.
        m_decapsulator.reset();
    }
    reportPlayingStoped();
}

void PlayerManager::setDelegate(PlayingDelegate* delegate)
{
    std::lock_guard<std::recursive_mutex> guard(m_delegateLock);
    m_delegate = delegate;
}

void PlayerManager::decapsulatingAndPlayingOver()
{
    reportPlayingStoped();
    stopProximityMonitering();
}

void PlayerManager::reportPlayingStoped()
{
    // Called under the lock, so that a delegate cleared on the main thread gets no report
    // afterwards.
    std::lock_guard<std::recursive_mutex> guard(m_delegateLock);
    if (m_delegate != nullptr)
        m_delegate->playingStoped();
}

void PlayerManager::proximityObserver(void* userData)
{
    static_cast<PlayerManager*>(userData)->sensorStateChange();
}

void PlayerManager::startProximityMonitering()
{
    SPlatformProximitySensor::Shared().SetMonitoringEnabled(true);
    SVoiceLog("开启距离监听");
}

void PlayerManager::sensorStateChange()
{
    SPlatformAudioSessionRecorder& session = SPlatformAudioSessionRecorder::Shared();
    if (SPlatformProximitySensor::Shared().GetProximityState())
    {
        session.SetCategory(SPlatformAudioSessionRecorder::CATEGORY_PLAY_AND_RECORD);
        SVoiceLog("Device is close to user");
    }
    else
    {
        session.SetCategory(SPlatformAudioSessionRecorder::CATEGORY_PLAYBACK);
        SVoiceLog("Device is not close to user");
    }
}

void PlayerManager::stopProximityMonitering()
{
    SPlatformAudioSessionRecorder::Shared().SetCategory(
        SPlatformAudioSessionRecorder::CATEGORY_PLAY_AND_RECORD);
    SPlatformProximitySensor::Shared().SetMonitoringEnabled(false);
    SVoiceLog("关闭距离监听");
    restoreCategory();
}

void PlayerManager::restoreCategory()
{
    SPlatformAudioSessionRecorder& session = SPlatformAudioSessionRecorder::Shared();
    session.SetCategory(SPlatformAudioSessionRecorder::CATEGORY_PLAYBACK);
    session.SetActive(true);
    session.SetCategory(SPlatformAudioSessionRecorder::CATEGORY_AMBIENT);
}
