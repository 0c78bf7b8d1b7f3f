// TJsonElement: one element of a parsed JSON document together with its path
// ("devices[2].objects[0]"), for reading an import file with errors that
// name the element.
//
// Holds a reference into the caller's document, which must outlive it. Every
// check that fails raises THostError "<path>: <what is wrong>".
#ifndef VARNOKEXT_HOST_JSONELEMENT_H
#define VARNOKEXT_HOST_JSONELEMENT_H

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class TJsonElement {
public:
    TJsonElement(const nlohmann::json& value, std::string strPath);

    // Parses a whole document; THostError "malformed JSON: ..." for a syntax
    // error or a member name given twice in one object.
    static nlohmann::json Parse(const std::string& strText);

    const std::string& Path() const { return strPath; }
    [[noreturn]] void Fail(const std::string& strWhat) const;

    // An object whose members are all among the names given.
    void ExpectObject(std::initializer_list<const char*> members) const;
    bool Has(const char* szMember) const;
    // A member that must be there.
    TJsonElement Member(const char* szMember) const;
    // The items of an array member; none when the member is missing.
    std::vector<TJsonElement> Items(const char* szMember) const;

    // This element as an integer lMin..lMax, or as a text for the database
    // (UTF-8 without NUL, TUtf8Text).
    int64_t Integer(int64_t lMin, int64_t lMax) const;
    std::string Text() const;

    // Members read directly: required, or with a default when missing.
    int64_t Integer(const char* szMember, int64_t lMin, int64_t lMax) const;
    int64_t Integer(const char* szMember, int64_t lMin, int64_t lMax, int64_t lDefault) const;
    std::optional<int32_t> OptionalId(const char* szMember) const;
    int32_t Id(const char* szMember) const;
    std::string Text(const char* szMember) const;
    std::string Text(const char* szMember, const std::string& strDefault) const;
    bool Boolean(const char* szMember, bool bDefault) const;

private:
    std::string MemberPath(const char* szMember) const;

    const nlohmann::json* pValue;
    std::string strPath;
};

#endif
