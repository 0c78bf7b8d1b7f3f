/*
 * Gives Declare an empty body, so a derived command must define only Run.
 */
#include "Command.h"

void TCommand::Declare(TSubcommand&)
{
}
