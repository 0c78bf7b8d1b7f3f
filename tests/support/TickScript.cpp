/*
 * Installs a tick source that captures this, so the object must outlive each tick read until its
 * destructor restores Previous.
 */
#include "TickScript.h"

#include <stdexcept>
#include <utility>

TTickScript::TTickScript(std::vector<uint32_t> ticks) : Ticks(std::move(ticks))
{
    Previous = SetTickSource([this] {
        if (dwReads >= Ticks.size())
            throw std::logic_error("tick script exhausted");
        return Ticks[dwReads++];
    });
}

TTickScript::~TTickScript()
{
    SetTickSource(Previous);
}
