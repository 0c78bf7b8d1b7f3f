/*
 * Counts the report's group addresses across the whole tree, repeated values included.
 */
#include "ReportModel.h"

size_t TReportModel::AddressCount() const
{
    size_t nCount = 0;
    for (const TReportMainGroup& main : MainGroups)
        for (const TReportMiddleGroup& middle : main.MiddleGroups)
            nCount += middle.Addresses.size();
    return nCount;
}
