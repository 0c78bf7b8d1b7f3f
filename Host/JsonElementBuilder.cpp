#include "JsonElementBuilder.h"

#include "HostError.h"

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string WithoutExceptionTag(const std::string& strMessage)
{
    const size_t dwEnd = strMessage.find("] ");
    return strMessage.rfind("[json.exception.", 0) == 0 && dwEnd != std::string::npos ? strMessage.substr(dwEnd + 2)
                                                                                        : strMessage;
}

} // namespace

TJsonElementBuilder::TJson TJsonElementBuilder::Build(const std::string& strText)
{
    TJsonElementBuilder builder;
    try {
        TJson::sax_parse(strText, &builder);
    } catch (const nlohmann::json::exception& error) {
        throw THostError("malformed JSON: " + WithoutExceptionTag(error.what()));
    }
    return std::move(builder.Root);
}

TJsonElementBuilder::TJson* TJsonElementBuilder::Place(TJson&& value)
{
    if (Open.empty()) {
        Root = std::move(value);
        return &Root;
    }
    TOpen& parent = Open.back();
    if (parent.pValue->is_array()) {
        parent.pValue->push_back(std::move(value));
        return &parent.pValue->back();
    }
    TJson& member = (*parent.pValue)[parent.strKey];
    member = std::move(value);
    return &member;
}

bool TJsonElementBuilder::null()
{
    Place(TJson());
    return true;
}

bool TJsonElementBuilder::boolean(bool bValue)
{
    Place(TJson(bValue));
    return true;
}

bool TJsonElementBuilder::number_integer(TJson::number_integer_t value)
{
    Place(TJson(value));
    return true;
}

bool TJsonElementBuilder::number_unsigned(TJson::number_unsigned_t value)
{
    Place(TJson(value));
    return true;
}

bool TJsonElementBuilder::number_float(TJson::number_float_t value, const TJson::string_t&)
{
    Place(TJson(value));
    return true;
}

bool TJsonElementBuilder::string(TJson::string_t& strValue)
{
    Place(TJson(std::move(strValue)));
    return true;
}

bool TJsonElementBuilder::binary(TJson::binary_t& value)
{
    Place(TJson(std::move(value)));
    return true;
}

bool TJsonElementBuilder::start_object(std::size_t)
{
    TJson* pObject = Place(TJson::object());
    Open.push_back({pObject, {}, {}});
    return true;
}

bool TJsonElementBuilder::key(TJson::string_t& strKey)
{
    TOpen& object = Open.back();
    if (!object.Names.insert(strKey).second)
        throw THostError("malformed JSON: member \"" + strKey + "\" given twice in one object");
    object.strKey = std::move(strKey);
    return true;
}

bool TJsonElementBuilder::end_object()
{
    Open.pop_back();
    return true;
}

bool TJsonElementBuilder::start_array(std::size_t)
{
    TJson* pArray = Place(TJson::array());
    Open.push_back({pArray, {}, {}});
    return true;
}

bool TJsonElementBuilder::end_array()
{
    Open.pop_back();
    return true;
}

bool TJsonElementBuilder::parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
{
    throw THostError("malformed JSON: " + WithoutExceptionTag(error.what()));
}
