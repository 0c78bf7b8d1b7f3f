#include "JsonText.h"

std::string JsonText(const nlohmann::ordered_json& document)
{
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void WriteJsonText(std::ostream& out, const nlohmann::ordered_json& value, int iDepth)
{
    WriteIndentedJson(out, JsonText(value), iDepth);
}
