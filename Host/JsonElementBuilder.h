// TJsonElementBuilder: the SAX handler that builds a JSON document for
// TJsonElement::Parse and refuses a member name given twice in one object.
//
// Every member is inserted once, and each open object keeps the names it has
// seen, so building stays linear in the size of the text (nlohmann's parse
// callback rescans the parent at every closing brace). Syntax errors and
// repeated names raise THostError "malformed JSON: ...".
#ifndef VARNOKEXT_HOST_JSONELEMENTBUILDER_H
#define VARNOKEXT_HOST_JSONELEMENTBUILDER_H

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

class TJsonElementBuilder {
public:
    using TJson = nlohmann::json;

    // The document built from the whole text.
    static TJson Build(const std::string& strText);

    // ---- nlohmann's SAX events ---------------------------------------------
    bool null();
    bool boolean(bool bValue);
    bool number_integer(TJson::number_integer_t value);
    bool number_unsigned(TJson::number_unsigned_t value);
    bool number_float(TJson::number_float_t value, const TJson::string_t&);
    bool string(TJson::string_t& strValue);
    bool binary(TJson::binary_t& value);
    bool start_object(std::size_t);
    bool key(TJson::string_t& strKey);
    bool end_object();
    bool start_array(std::size_t);
    bool end_array();
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error);

private:
    // One open object or array: where it lives, and for an object the member
    // names seen so far and the name of the value that comes next.
    struct TOpen {
        TJson* pValue;
        std::unordered_set<std::string> Names;
        std::string strKey;
    };

    // Puts a finished or just opened value into its parent; returns where it
    // now lives.
    TJson* Place(TJson&& value);

    TJson Root;
    std::vector<TOpen> Open;
};

#endif
