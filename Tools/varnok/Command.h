// TCommand: the work of one varnok subcommand, made by its row of the
// command table (CommandTable.h).
//
// Each subcommand is one file in commands/ holding a class derived from
// TCommand and the factory its table row names. Declare() adds the
// command's own options and arguments to its CLI11 subcommand (sub.App());
// the options every command shares (--db, and --project and --device as its
// row's needs say) are there already. Run() is called for the one
// subcommand given, after the whole command line was parsed, the database
// opened and the project and device chosen as the row's needs say; it
// returns the exit code (0 success) or throws: TToolError for what the user
// can fix, THostError for the database, the library's Exception for a
// failed load, TProjectError for a question the project could not answer.
#ifndef VARNOK_TOOL_COMMAND_H
#define VARNOK_TOOL_COMMAND_H

class TSubcommand;

class TCommand {
public:
    virtual ~TCommand() = default;

    // Nothing for a command without options of its own.
    virtual void Declare(TSubcommand& sub);
    virtual int Run(TSubcommand& sub) = 0;

protected:
    TCommand() = default;
    TCommand(const TCommand&) = delete;
    TCommand& operator=(const TCommand&) = delete;
};

#endif
