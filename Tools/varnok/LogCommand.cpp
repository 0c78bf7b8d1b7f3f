/*
 * Joins the words of the command line into one line, lets TEtsLogFile write it for the session's
 * host and prints the path used.
 */
#include "LogCommand.h"

#include <iostream>

#include "EtsLogFile.h"
#include "ProjectSession.h"
#include "ToolError.h"

TLogCommand::TLogCommand(CLI::App& parent, std::string& strDbPath)
    : TCommand(parent, "log", "Write a time-stamped line into the project's log file", strDbPath,
               {TCommandNeeds::TDatabase::Read, TCommandNeeds::TProject::Chosen})
{
    App().add_option("TEXT", Words, "the text (several words are joined by blanks)")->required();
    App().add_flag("--new", bNew, "start the log file afresh before writing");
    App().add_flag("--no-time", bNoTime, "write the text without a time stamp");
}

int TLogCommand::Run()
{
    std::string strText;
    // The blank goes in front of a word once there is text: "pump", "on" gives "pump on", and
    // leading empty words add nothing.
    for (const std::string& strWord : Words)
        strText += (strText.empty() ? "" : " ") + strWord;

    TEtsLogFile log(&Session().Host());
    // Must come before Log, or the new line would be lost with the old ones; a failed start ends
    // the command before writing.
    if (bNew && !log.New())
        throw TToolError("the log file '" + log.strLogPath + "' could not be started");
    if (!log.Log(strText, !bNoTime))
        throw TToolError("the log file '" + log.strLogPath + "' could not be written");
    std::cout << log.strLogPath << "\n";
    return 0;
}
