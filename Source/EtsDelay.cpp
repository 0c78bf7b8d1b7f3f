/*
 * Polls until the time is up; the callback negates the abort flag because true means continue.
 */
#include "EtsDelay.h"

#include "EtsElapsedPoll.h"

TEtsDelay::TEtsDelay(TEtsProgressDialog* pProgressDialog) : pProgressDialog(pProgressDialog)
{
}

TEtsDelay::~TEtsDelay() = default;

bool TEtsDelay::Wait(uint32_t dwSeconds)
{
    return EtsPollUntilElapsed(dwSeconds, [this](uint16_t) { return !pProgressDialog->EtsGetAbortFlag(); });
}
