// TEtsWait: waits a number of seconds with the host's progress meter shown,
// its texts set and its position moving, while the user can abort.
//
// Every wait sets the three texts again (a text "0" or "" leaves its line
// alone), shows the meter and sets position 0; then it polls without pause,
// each poll sending the abort query and the position: the share of the wait
// elapsed, in percent. The meter stays visible afterwards; the caller hides
// it. The wait lasts its full length on the tick counter, also across the
// counter's wrap. The caller owns the object, the host interface and the
// progress dialog, which must outlive every wait.
#ifndef VARNOKEXT_SOURCE_ETSWAIT_H
#define VARNOKEXT_SOURCE_ETSWAIT_H

#include <cstdint>
#include <string>

#include "Ets2Cdi.h"
#include "EtsProgressDialog.h"
#include "VarnokExtExport.h"

class VARNOKEXT_API TEtsWait {
public:
    // The strings go in reverse order: strText2 <- first, strText1 <- second,
    // strText <- third; each is copied.
    TEtsWait(TEts2Cdi* pEts2Cdi, TEtsProgressDialog* pProgressDialog, const std::string& strFirst,
             const std::string& strSecond, const std::string& strThird);
    ~TEtsWait();

    // True when dwSeconds have passed (at once for 0, without an abort query,
    // after texts, show and position 0); false as soon as the abort query
    // answers true.
    bool Wait(uint32_t dwSeconds);

    TEts2Cdi* pEts2Cdi;                   // stored only; not owned
    TEtsProgressDialog* pProgressDialog;  // not owned
    std::string strMeterText;             // for EtsMeterSetText
    std::string strMeterText1;            // for EtsMeterSetText1
    std::string strMeterText2;            // for EtsMeterSetText2

private:
    using TMeterText = void (TEtsProgressDialog::*)(const std::string& strText);
    void SetMeterTextIfGiven(TMeterText pSetText, const std::string& strText);
};

#endif
