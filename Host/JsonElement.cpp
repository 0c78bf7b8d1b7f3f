#include "JsonElement.h"

#include <cmath>
#include <limits>

#include "HostError.h"
#include "JsonElementBuilder.h"
#include "Utf8Text.h"

namespace {

constexpr int64_t lMaxId = std::numeric_limits<int32_t>::max();

const char* TypeName(const nlohmann::json& value)
{
    return value.type_name();
}

bool IsWholeBeyond64Bits(double dValue)
{
    return std::isfinite(dValue) && std::floor(dValue) == dValue && std::fabs(dValue) >= 0x1p63;
}

} // namespace

TJsonElement::TJsonElement(const nlohmann::json& value, std::string strPathArg)
    : pValue(&value), strPath(std::move(strPathArg))
{
}

nlohmann::json TJsonElement::Parse(const std::string& strText)
{
    return TJsonElementBuilder::Build(strText);
}

void TJsonElement::Fail(const std::string& strWhat) const
{
    throw THostError((strPath.empty() ? std::string("document") : strPath) + ": " + strWhat);
}

void TJsonElement::ExpectObject(std::initializer_list<const char*> members) const
{
    if (!pValue->is_object())
        Fail(std::string("expected an object, found ") + TypeName(*pValue));
    for (const auto& member : pValue->items()) {
        bool bKnown = false;
        for (const char* szMember : members)
            bKnown = bKnown || member.key() == szMember;
        if (!bKnown)
            Fail("unknown member \"" + member.key() + "\"");
    }
}

bool TJsonElement::Has(const char* szMember) const
{
    return pValue->is_object() && pValue->contains(szMember);
}

std::string TJsonElement::MemberPath(const char* szMember) const
{
    return strPath.empty() ? std::string(szMember) : strPath + "." + szMember;
}

TJsonElement TJsonElement::Member(const char* szMember) const
{
    if (!Has(szMember))
        Fail(std::string("missing member \"") + szMember + "\"");
    return TJsonElement(pValue->at(szMember), MemberPath(szMember));
}

std::vector<TJsonElement> TJsonElement::Items(const char* szMember) const
{
    std::vector<TJsonElement> items;
    if (!Has(szMember))
        return items;
    const TJsonElement array = Member(szMember);
    if (!array.pValue->is_array())
        array.Fail(std::string("expected an array, found ") + TypeName(*array.pValue));
    for (size_t i = 0; i < array.pValue->size(); ++i)
        items.emplace_back((*array.pValue)[i], array.strPath + "[" + std::to_string(i) + "]");
    return items;
}

int64_t TJsonElement::Integer(int64_t lMin, int64_t lMax) const
{
    // A whole number beyond 64 bits reaches us as a floating-point one.
    if (pValue->is_number_float() && IsWholeBeyond64Bits(pValue->get<double>()))
        Fail(pValue->dump() + " is out of range " + std::to_string(lMin) + ".." + std::to_string(lMax));
    if (!pValue->is_number_integer())
        Fail(std::string("expected an integer, found ") + TypeName(*pValue));
    const bool bHuge = pValue->is_number_unsigned() &&
                       pValue->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const int64_t lValue = bHuge ? std::numeric_limits<int64_t>::max() : pValue->get<int64_t>();
    if (bHuge || lValue < lMin || lValue > lMax)
        Fail(pValue->dump() + " is out of range " + std::to_string(lMin) + ".." + std::to_string(lMax));
    return lValue;
}

std::string TJsonElement::Text() const
{
    if (!pValue->is_string())
        Fail(std::string("expected a text, found ") + TypeName(*pValue));
    const std::string& strText = pValue->get_ref<const std::string&>();
    const std::string strRefusal = TUtf8Text::Refusal(strText);
    if (!strRefusal.empty())
        Fail("the text " + strRefusal);
    return strText;
}

int64_t TJsonElement::Integer(const char* szMember, int64_t lMin, int64_t lMax) const
{
    return Member(szMember).Integer(lMin, lMax);
}

int64_t TJsonElement::Integer(const char* szMember, int64_t lMin, int64_t lMax, int64_t lDefault) const
{
    return Has(szMember) ? Integer(szMember, lMin, lMax) : lDefault;
}

std::optional<int32_t> TJsonElement::OptionalId(const char* szMember) const
{
    if (!Has(szMember))
        return std::nullopt;
    return Id(szMember);
}

int32_t TJsonElement::Id(const char* szMember) const
{
    return static_cast<int32_t>(Integer(szMember, 1, lMaxId));
}

std::string TJsonElement::Text(const char* szMember) const
{
    return Member(szMember).Text();
}

std::string TJsonElement::Text(const char* szMember, const std::string& strDefault) const
{
    return Has(szMember) ? Text(szMember) : strDefault;
}

bool TJsonElement::Boolean(const char* szMember, bool bDefault) const
{
    if (!Has(szMember))
        return bDefault;
    const TJsonElement member = Member(szMember);
    if (!member.pValue->is_boolean())
        member.Fail(std::string("expected true or false, found ") + TypeName(*member.pValue));
    return member.pValue->get<bool>();
}
