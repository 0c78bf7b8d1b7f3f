// TLogCommand: "varnok log TEXT..." writes a line into the project's log.
//
// The log file is the one TEtsLogFile names from the host's information:
// the database's folder and the project's name, with ".log". The words are
// joined by blanks and written with a time stamp (--no-time: without);
// --new starts the file afresh. Prints the log's path. A failed write has
// shown its message and ends with exit code 1.

#include <filesystem>
#include <iostream>
#include <memory>

#include "Command.h"
#include "EtsLogFile.h"
#include "ProjectSession.h"
#include "Subcommand.h"
#include "ToolError.h"

namespace {

class TLogCommand : public TCommand {
public:
    void Declare(TSubcommand& sub) override;
    int Run(TSubcommand& sub) override;

private:
    std::vector<std::string> Words;
    bool bNew = false;
    bool bNoTime = false;
};

} // namespace

void TLogCommand::Declare(TSubcommand& sub)
{
    CLI::App& app = sub.App();
    app.add_option("TEXT", Words, "the text (several words are joined by blanks)")->required();
    app.add_flag("--new", bNew, "start the log file afresh before writing");
    app.add_flag("--no-time", bNoTime, "write the text without a time stamp");
}

int TLogCommand::Run(TSubcommand& sub)
{
    std::string strText;
    for (const std::string& strWord : Words)
        strText += (strText.empty() ? "" : " ") + strWord;

    TEtsLogFile log(&sub.Session().Host());
    std::error_code error;
    const bool bExisted = std::filesystem::exists(log.strLogPath, error) || error;
    // A file this command made and could not write (a full disk) goes again.
    const auto failed = [&](const char* szWhat) {
        std::error_code ignored;
        if (!bExisted && std::filesystem::is_regular_file(log.strLogPath, ignored) &&
            std::filesystem::file_size(log.strLogPath, ignored) == 0)
            std::filesystem::remove(log.strLogPath, ignored);
        return TToolError("the log file '" + log.strLogPath + "' could not be " + szWhat);
    };
    if (bNew && !log.New())
        throw failed("started");
    if (!log.Log(strText, !bNoTime))
        throw failed("written");
    std::cout << log.strLogPath << "\n";
    return 0;
}

std::unique_ptr<TCommand> MakeLogCommand()
{
    return std::make_unique<TLogCommand>();
}
