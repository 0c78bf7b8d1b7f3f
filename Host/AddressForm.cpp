/*
 * Maps the address forms to their names and back through one table, and tells the form of a text
 * from its count of slashes. An unknown form or name falls back to three-level instead of failing.
 */
#include "AddressForm.h"

#include <algorithm>
#include <utility>

namespace {

// The order matters: Names returns it, and Name falls back to the first entry, which must stay
// three-level to agree with Of.
const std::pair<TGrpAddrForm, const char*> Forms[] = {
    {TGrpAddrForm::ThreeLevel, "three-level"},
    {TGrpAddrForm::TwoLevel, "two-level"},
    {TGrpAddrForm::Free, "free"},
};

} // namespace

const char* TAddressForm::Name(TGrpAddrForm form)
{
    for (const auto& [known, szName] : Forms)
        if (known == form)
            return szName;
    return Forms[0].second;
}

TGrpAddrForm TAddressForm::Of(const std::string& strName)
{
    for (const auto& [form, szName] : Forms)
        if (strName == szName)
            return form;
    return TGrpAddrForm::ThreeLevel;
}

std::vector<std::string> TAddressForm::Names()
{
    std::vector<std::string> names;
    for (const auto& entry : Forms)
        names.push_back(entry.second);
    return names;
}

TGrpAddrForm TAddressForm::OfText(const std::string& strText)
{
    switch (std::count(strText.begin(), strText.end(), '/')) {
    case 0:
        return TGrpAddrForm::Free;
    case 1:
        return TGrpAddrForm::TwoLevel;
    // Three or more slashes land here too.
    default:
        return TGrpAddrForm::ThreeLevel;
    }
}
