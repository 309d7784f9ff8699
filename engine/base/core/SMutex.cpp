/*
 * Wraps a recursive pthread mutex with a flag that makes Lock and Unlock return 0 before Init or
 * after Destroy.
 */
#include "engine/base/core/SMutex.h"

SMutex::~SMutex()
{
    Destroy();
}

int32_t SMutex::Init()
{
    if (m_valid)
        return 1;
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return 0;
    int ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
             pthread_mutex_init(&m_mutex, &attr) == 0;
    // The attributes matter only while the mutex is created, so they are released whether or not
    // that worked.
    pthread_mutexattr_destroy(&attr);
    m_valid = ok != 0;
    return m_valid ? 1 : 0;
}

void SMutex::Destroy()
{
    if (!m_valid)
        return;
    pthread_mutex_destroy(&m_mutex);
    m_valid = false;
}

int32_t SMutex::Lock()
{
    return m_valid && pthread_mutex_lock(&m_mutex) == 0 ? 1 : 0;
}

int32_t SMutex::Unlock()
{
    return m_valid && pthread_mutex_unlock(&m_mutex) == 0 ? 1 : 0;
}
