// The fields of a change set's rows as (name, value) texts, in their
// declared order, for messages and for a reader of a change set: names and
// texts in single quotes, a value type as "9.001" ("none" without one).
#ifndef VARNOKEXT_PROJECT_CHANGESETFIELDS_H
#define VARNOKEXT_PROJECT_CHANGESETFIELDS_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProjectModel.h"

using TFieldTexts = std::vector<std::pair<std::string, std::string>>;

// "none" stands without quotes, so it cannot be mistaken for a text field that holds that word.
inline std::string OptionalText(const std::optional<TValueType>& type)
{
    return type ? type->ToString() : "none";
}

// Each overload lists a fixed number of fields in a fixed order, whatever their values, because
// Differences compares two rows position by position. The quotes make an empty text visible as ''.
inline TFieldTexts RowFields(const TMainGroupRow& row)
{
    return {{"number", std::to_string(row.lNumber)},
            {"name", "'" + row.strName + "'"},
            {"description", "'" + row.strDescription + "'"}};
}

// The parent appears as its id, not as its number in the address, so a move shows up as a change
// of "main group".
inline TFieldTexts RowFields(const TMiddleGroupRow& row)
{
    return {{"main group", std::to_string(row.lMainGroupId)},
            {"number", std::to_string(row.lNumber)},
            {"name", "'" + row.strName + "'"},
            {"description", "'" + row.strDescription + "'"}};
}

// The fields of Details are listed flat beside the row's own, so a message can name "central" or
// "value type" directly.
inline TFieldTexts RowFields(const TSubGroupRow& row)
{
    return {{"middle group", std::to_string(row.lMiddleGroupId)},
            {"number", std::to_string(row.lNumber)},
            {"name", "'" + row.strName + "'"},
            {"description", "'" + row.Details.strDescription + "'"},
            {"central", row.Details.bCentral ? "yes" : "no"},
            {"unfiltered", row.Details.bUnfiltered ? "yes" : "no"},
            {"security", "'" + row.Details.strSecurity + "'"},
            {"value type", OptionalText(row.Details.ValueType)}};
}

inline TFieldTexts RowFields(const TParameterRow& row)
{
    return {{"number", std::to_string(row.lNumber)},
            {"name", "'" + row.strName + "'"},
            {"commObjectKey", std::to_string(row.lCommObjectKey)}};
}

// A size is given with its unit, such as "16 bits", and a missing one as "none".
inline TFieldTexts RowFields(const TCommObjectRow& row)
{
    return {{"key", std::to_string(row.lKey)},
            {"parameterValue", std::to_string(row.lParameterValue)},
            {"number", std::to_string(row.lNumber)},
            {"name", "'" + row.strName + "'"},
            {"value type", OptionalText(row.ValueType)},
            {"size", row.SizeBits ? std::to_string(*row.SizeBits) + " bits" : "none"}};
}

inline TFieldTexts RowFields(const TDeviceRow& row)
{
    return {{"name", "'" + row.strName + "'"}};
}

// Number and text are both listed, since the row carries both.
inline TFieldTexts RowFields(const TDeviceParameterRow& row)
{
    return {{"device", std::to_string(row.lDeviceId)},
            {"parameter", std::to_string(row.lParameterId)},
            {"value", std::to_string(row.lValue)},
            {"text", "'" + row.strText + "'"}};
}

inline TFieldTexts RowFields(const TDeviceObjectRow& row)
{
    return {{"device", std::to_string(row.lDeviceId)},
            {"commObject", std::to_string(row.lCommObjectId)},
            {"number", std::to_string(row.lNumber)},
            {"flag", std::to_string(row.lFlag)}};
}

// Only the flag is listed; the row id of a link (lId) does not appear in messages.
inline TFieldTexts RowFields(const TLinkRow& row)
{
    return {{"flag", std::to_string(row.lFlag)}};
}

#endif
