/*
 * Turns a failed parse into a usage error with the parser's reason, so a caller gets either a
 * range or an exception.
 */
#include "RangeArgument.h"

#include "ToolError.h"

TAddressRange RangeArgument(const std::string& strText, TGrpAddrForm form)
{
    std::string strWhy;
    const std::optional<TAddressRange> range = TAddressRange::Parse(strText, form == TGrpAddrForm::TwoLevel, strWhy);
    if (!range)
        throw TToolError("bad group address '" + strText + "': " + strWhy, TToolError::iUsageError);
    return *range;
}
