// TJsonElementBuilder: the SAX handler that builds a TJsonDocument (see
// there for what it leaves out) and refuses a member name given twice in one
// object.
//
// Each open object keeps which known names it has seen (bits) and up to
// nMaxUnknownNames other names, so building stays linear in the size of the
// text and its memory bounded (past that many unknown names in one object a
// repeated one is no longer noticed; such an object is refused for its
// unknown members anyway). Syntax errors and repeated names raise THostError
// "malformed JSON: ...".
#ifndef VARNOKEXT_HOST_JSONELEMENTBUILDER_H
#define VARNOKEXT_HOST_JSONELEMENTBUILDER_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "JsonDocument.h"

class TJsonElementBuilder {
public:
    using TJson = nlohmann::json;
    static constexpr size_t nMaxUnknownNames = 4096;

    explicit TJsonElementBuilder(const std::vector<TJsonMember>& members);
    TJsonDocument Build(const std::string& strText);
    TJsonDocument Build(std::istream& text);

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
    static constexpr uint32_t cNotKept = UINT32_MAX;

    template <class TInput>
    TJsonDocument BuildFrom(TInput& input);

    static constexpr int iNoMember = -1;

    // One open object or array.
    struct TOpen {
        uint32_t dwNode;     // cNotKept: its content is left out
        bool bArray;
        bool bItemsOfObjects; // an array of objects whose items are checked
        bool bDropItems;      // such an array after an item that is refused
        int iItemsMember;     // the array's member (its needs), or iNoMember
        int iAsMember;        // the member this container is the value of, or iNoMember
        // objects
        uint64_t qwKnownSeen;
        std::unordered_set<std::string> UnknownSeen;
        std::string strFirstUnknown;
        bool bUnknown;
        int iNextMember; // the member whose value comes next, iNoMember for an unknown name
    };

    // Where the next value goes: whether it is kept, under which member, and
    // what the table expects there.
    struct TPlace {
        bool bKept;
        int iMember;
        bool bItem; // an item of a checked array of objects
    };
    TPlace NextPlace() const;
    // Keeps a scalar value where it belongs (or leaves it out).
    void Scalar(TJsonDocument::TType type, uint32_t dwPayload);
    void WideScalar(TJsonDocument::TType type, uint64_t qwBits);
    // A scalar item of a checked array is refused, and so ends the items kept.
    void AfterScalar(const TPlace& place);
    void Open(bool bArray);
    void Close();

    const std::vector<TJsonMember>& Members;
    std::vector<size_t> NameLengths; // of Members' names, compared first
    TJsonDocument Document;
    std::vector<TOpen> Stack;
};

#endif
