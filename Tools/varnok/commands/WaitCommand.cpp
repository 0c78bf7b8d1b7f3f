// TWaitCommand: "varnok wait SECONDS" waits through TEtsWait with the tool
// as the host's progress window.
//
// The terminal shows the meter's three text lines and its position bar;
// Ctrl-C is the abort button. Exit code 0 when the time ran out, 1 when the
// wait was aborted. Only reads the database (the meter texts travel through
// the host).

#include <iostream>
#include <memory>

#include "Command.h"
#include "CountedText.h"
#include "EtsProgressDialog.h"
#include "EtsWait.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "TerminalMeter.h"
#include "ToolError.h"

namespace {

class TWaitCommand : public TCommand {
public:
    static constexpr uint32_t dwMaxSeconds = 86400;

    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    uint32_t dwSeconds = 0;
    std::string strText;
    std::string strText1 = "Press Ctrl-C to abort.";
    std::string strText2;
};

std::string Seconds(uint32_t dwSeconds)
{
    return CountedText(dwSeconds, "second");
}

} // namespace

void TWaitCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("SECONDS", dwSeconds, "how long to wait, 0 to " + std::to_string(dwMaxSeconds))
        ->required()
        ->check(CLI::Range(0u, dwMaxSeconds));
    app.add_option("--text", strText, "the meter's first line (default: \"Waiting N seconds\")");
    app.add_option("--text1", strText1, "the meter's second line");
    app.add_option("--text2", strText2, "the meter's third line");
}

int TWaitCommand::Run(TSubcommand& sub)
{
    TProjectSession& session = sub.Session();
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

std::unique_ptr<TCommand> MakeWaitCommand()
{
    return std::make_unique<TWaitCommand>();
}
