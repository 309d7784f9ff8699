/*
 * Stores the chosen button before raising the flag that ends the wait.
 */
#include "client/gameios/view/SModalAlertDelegate.h"

void SModalAlertDelegate::alertViewClickedButtonAtIndex(int32_t index)
{
    m_index = index;
    m_answered.store(1);
}
