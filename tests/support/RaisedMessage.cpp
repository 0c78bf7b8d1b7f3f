/*
 * Turns a raised Exception into its message text for comparison.
 */
#include "RaisedMessage.h"

#include "Vcl.h"

std::string RaisedMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "";
}
