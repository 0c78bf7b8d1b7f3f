// TDiffCommand: "varnok diff A B" shows what turns project A into project B.
//
// A and B are each a project database (--project ID chooses the project in
// both, default: each one's only project) or a JSON project description.
// --by id (default: two versions of one project) or --by address (projects
// of different origin) chooses how elements are matched (DiffProjects).
// Text as a reviewer reads it (TChangeSetWriter), or --json. Exit codes as
// diff(1): 0 the projects are equal, 1 they differ, 2 an error (a side that
// is no project, projects of different address forms, a wrong command
// line). Reads only.
#ifndef VARNOK_TOOL_DIFFCOMMAND_H
#define VARNOK_TOOL_DIFFCOMMAND_H

#include "Command.h"

class TDiffCommand : public TCommand {
public:
    TDiffCommand(CLI::App& parent, std::string& strDbPath);

protected:
    int Run() override;

private:
    std::string strPathA, strPathB;
    std::optional<int32_t> lProjectId;
    std::string strMatch = "id";
    bool bJson = false;
};

#endif
