#include "WaitCommand.h"

#include <iostream>

#include "CountedText.h"
#include "EtsProgressDialog.h"
#include "EtsWait.h"
#include "ProjectSession.h"
#include "TerminalMeter.h"
#include "ToolError.h"

namespace {

std::string Seconds(uint32_t dwSeconds)
{
    return CountedText(dwSeconds, "second");
}

} // namespace

TWaitCommand::TWaitCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "wait", "Wait a number of seconds with a progress meter (Ctrl-C aborts)", strDbPath,
               {TCommandNeeds::TDatabase::Read})
{
    App().add_option("SECONDS", dwSeconds, "how long to wait, 0 to " + std::to_string(dwMaxSeconds))
        ->required()
        ->check(CLI::Range(0u, dwMaxSeconds));
    App().add_option("--text", strText, "the meter's first line (default: \"Waiting N seconds\")");
    App().add_option("--text1", strText1, "the meter's second line");
    App().add_option("--text2", strText2, "the meter's third line");
}

int TWaitCommand::Run()
{
    TProjectSession& session = Session();
    if (strText.empty())
        strText = "Waiting " + Seconds(dwSeconds);

    TTerminalMeter meter(stdout);
    session.Host().MeterSink = [&meter](int iLine, const std::string& strLine) { meter.SetText(iLine, strLine); };
    bool bRanOut = false;
    {
        TEtsProgressDialog dialog(&session.Host(), meter.Window());
        // TEtsWait takes its texts last line first.
        TEtsWait wait(&session.Host(), &dialog, strText2, strText1, strText);
        bRanOut = wait.Wait(dwSeconds);
        if (bRanOut)
            dialog.EtsMeterSetPosition(100); // the last poll comes just before the end
        dialog.EtsShowMeter(false);
    }
    session.Host().MeterSink = nullptr;
    meter.Finish();
    if (!bRanOut)
        throw TToolError("the wait was aborted");
    std::cout << "Waited " << Seconds(dwSeconds) << ".\n";
    return 0;
}
