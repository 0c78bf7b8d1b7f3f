// Chain, index and enumeration helpers shared by the three levels of the
// group address tree. Internal: included only by the tree's .cpp files, not
// part of the library's interface.
//
// A chain is a singly linked list through the nodes' pNext, owned by its
// head's owner, in load order. An index is an array of non-owning slots over
// one chain, sorted by group number; its count is the chain length after a
// rebuild. A fixed index (16 main or 8 middle groups) whose chain outgrew it
// keeps the count but no slots: it hands out nothing until the next
// successful rebuild, so it never reads past its slots nor names a node that
// has left the tree.
#ifndef VARNOKEXT_SOURCE_ETSGROUPCHAIN_H
#define VARNOKEXT_SOURCE_ETSGROUPCHAIN_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "DalProtocol.h"

// Appends pNode at the end of the chain starting at pHead; an empty chain
// gets pNode as its head.
template <class TNode>
void EtsChainAppend(TNode*& pHead, TNode* pNode)
{
    TNode** ppLink = &pHead;
    while (*ppLink)
        ppLink = &(*ppLink)->pNext;
    *ppLink = pNode;
}

// The last node of the chain starting at pHead; null for an empty chain.
template <class TNode>
TNode* EtsChainLast(TNode* pHead)
{
    while (pHead && pHead->pNext)
        pHead = pHead->pNext;
    return pHead;
}

// Appends pNode after pLast, the last node of the chain starting at pHead
// (null: the chain is empty and pNode becomes its head), and returns pNode,
// the new last node. A load keeps pLast in a local, so that appending does
// not walk the chain for every record.
template <class TNode>
TNode* EtsChainAppendAfter(TNode*& pHead, TNode* pLast, TNode* pNode)
{
    (pLast ? pLast->pNext : pHead) = pNode;
    return pNode;
}

// dwStart plus the number of nodes from pHead to the end of its chain.
template <class TNode>
uint32_t EtsChainCount(const TNode* pHead, uint32_t dwStart)
{
    for (; pHead; pHead = pHead->pNext)
        ++dwStart;
    return dwStart;
}

// Destroys a chain front to back and leaves pHead null. Each node is cut off
// from its successor before it is deleted, so no destructor recurses down
// the chain however long it is.
template <class TNode>
void EtsChainDestroy(TNode*& pHead)
{
    while (pHead) {
        TNode* pNode = pHead;
        pHead = pNode->pNext;
        pNode->pNext = nullptr;
        delete pNode;
    }
}

// The first node of the chain (in load order) for which matches() is true;
// null if none.
template <class TNode, class TPredicate>
TNode* EtsChainFind(TNode* pHead, TPredicate matches)
{
    for (; pHead; pHead = pHead->pNext)
        if (matches(*pHead))
            return pHead;
    return nullptr;
}

// The first node of the chain whose group number key(node) equals lNumber
// (a 16-bit number sign-extended by the caller's conversion); null if none.
template <class TNode, class TKey>
TNode* EtsChainFindNumber(TNode* pHead, int32_t lNumber, TKey key)
{
    return EtsChainFind(pHead, [lNumber, &key](const TNode& node) { return key(node) == lNumber; });
}

// The first group address value other than 0xFFFF that a node of the chain
// gives for lSubGroupId (node.GetGrpAddr(id)), in chain order; 0xFFFF if none.
template <class TNode>
uint16_t EtsChainGrpAddr(const TNode* pHead, int32_t lSubGroupId)
{
    for (; pHead; pHead = pHead->pNext) {
        const uint16_t wGrpAddr = pHead->GetGrpAddr(lSubGroupId);
        if (wGrpAddr != ETS_GRPADDR_NONE)
            return wGrpAddr;
    }
    return ETS_GRPADDR_NONE;
}

// Writes the chain's nodes in chain order into the first slots of pTab,
// which must have room for the whole chain.
template <class TNode>
void EtsFillIndex(TNode** pTab, TNode* pHead)
{
    for (size_t i = 0; pHead; pHead = pHead->pNext)
        pTab[i++] = pHead;
}

// Rebuilds a fixed index over a chain: the count becomes the chain length,
// every slot is cleared, and the slots are refilled in chain order when the
// chain fits. Returns false (index empty, count kept) when it does not.
// Sorting is left to the caller.
template <class TNode, size_t N>
bool EtsRebuildFixedIndex(TNode* (&pTab)[N], uint32_t& dwAnzahl, TNode* pHead)
{
    dwAnzahl = EtsChainCount(pHead, 0);
    std::fill(pTab, pTab + N, nullptr);
    if (dwAnzahl > N)
        return false;
    EtsFillIndex(pTab, pHead);
    return true;
}

// Sorts the first dwAnzahl slots by key(node), a 32-bit signed group
// number; nodes with equal numbers keep their order.
template <class TNode, class TKey>
void EtsSortIndex(TNode** pTab, uint32_t dwAnzahl, TKey key)
{
    const auto less = [&key](const TNode* pLeft, const TNode* pRight) { return key(*pLeft) < key(*pRight); };
    // Hosts mostly serve a level in number order: nothing to move then.
    if (!std::is_sorted(pTab, pTab + dwAnzahl, less))
        std::stable_sort(pTab, pTab + dwAnzahl, less);
}

// Whether an index with this count has usable slots (dwLimit: its size).
inline bool EtsIndexUsable(uint32_t dwAnzahl, uint32_t dwLimit)
{
    return dwAnzahl != 0 && dwAnzahl <= dwLimit;
}

// Iteration start: slot 0 with the cursor at 0; null (cursor unchanged) for
// an empty or overgrown index.
template <class TNode>
TNode* EtsIndexFirst(TNode* const* pTab, uint32_t dwAnzahl, uint32_t dwLimit, int32_t& lIndex)
{
    if (!EtsIndexUsable(dwAnzahl, dwLimit))
        return nullptr;
    lIndex = 0;
    return pTab[0];
}

// Iteration step: advances the cursor (never clamped; it wraps rather than
// overflow) and returns its slot while it is below the count, else null.
template <class TNode>
TNode* EtsIndexNext(TNode* const* pTab, uint32_t dwAnzahl, uint32_t dwLimit, int32_t& lIndex)
{
    lIndex = static_cast<int32_t>(static_cast<uint32_t>(lIndex) + 1u);
    if (!EtsIndexUsable(dwAnzahl, dwLimit) || static_cast<uint32_t>(lIndex) >= dwAnzahl)
        return nullptr;
    return pTab[lIndex];
}

#endif
