/*
 * Runs a timed wait that the user can abort from the progress meter. Wait prepares the meter, then
 * leaves the timing to EtsPollUntilElapsed, whose callback queries the abort flag and moves the
 * position. The dialog pointer must be valid throughout.
 */
#include "EtsWait.h"

#include "EtsElapsedPoll.h"

TEtsWait::TEtsWait(TEts2Cdi* pEts2Cdi, TEtsProgressDialog* pProgressDialog, const std::string& strFirst,
                   const std::string& strSecond, const std::string& strThird)
    : pEts2Cdi(pEts2Cdi), pProgressDialog(pProgressDialog), strMeterText(strThird), strMeterText1(strSecond),
      strMeterText2(strFirst)
{
}

TEtsWait::~TEtsWait() = default;

void TEtsWait::SetMeterTextIfGiven(TMeterText pSetText, const std::string& strText)
{
    // "0" and "" mean: leave this line as it is.
    if (!strText.empty() && strText != "0")
        (pProgressDialog->*pSetText)(strText);
}

bool TEtsWait::Wait(uint32_t dwSeconds)
{
    SetMeterTextIfGiven(&TEtsProgressDialog::EtsMeterSetText, strMeterText);
    SetMeterTextIfGiven(&TEtsProgressDialog::EtsMeterSetText1, strMeterText1);
    SetMeterTextIfGiven(&TEtsProgressDialog::EtsMeterSetText2, strMeterText2);
    pProgressDialog->EtsShowMeter(true);
    // Clears the position an earlier wait may have left on the meter.
    pProgressDialog->EtsMeterSetPosition(0);
    return EtsPollUntilElapsed(dwSeconds, [this](uint16_t wPercent) {
        // Asked before the position is sent, so an aborted wait leaves the meter where it stood.
        if (pProgressDialog->EtsGetAbortFlag())
            return false;
        // The last position sent is at most 99, because polling stops once the full time has
        // elapsed.
        pProgressDialog->EtsMeterSetPosition(wPercent);
        return true;
    });
}
