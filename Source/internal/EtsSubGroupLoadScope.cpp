#include "EtsSubGroupLoadScope.h"

namespace {

thread_local TEtsSubGroupSupply* pScopeSupply = nullptr;

} // namespace

TEtsSubGroupLoadScope::TEtsSubGroupLoadScope()
{
    if (pScopeSupply == nullptr)
        pScopeSupply = &Own.emplace();
}

TEtsSubGroupLoadScope::~TEtsSubGroupLoadScope()
{
    // The supply itself ends after this, giving back what it did not use.
    if (Own)
        pScopeSupply = nullptr;
}

TEtsSubGroupSupply* TEtsSubGroupLoadScope::Supply()
{
    return pScopeSupply;
}
