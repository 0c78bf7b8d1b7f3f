/*
 * Serialises a document in one dump, its members in insertion order.
 */
#include "JsonText.h"

std::string JsonText(const nlohmann::ordered_json& document)
{
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
