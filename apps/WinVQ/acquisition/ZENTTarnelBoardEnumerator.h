#pragma once

// The board enumerator of this system: counts the cards through the board
// driver and makes one board per card on first request, through the class
// factory (which chooses the concrete board), giving it its card index and
// the self-check callback and running its set-up. It owns the boards and
// deletes them when released, when the cards are counted again and when it
// goes. User-interface thread.

#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTObject.h"
#include "ZENTPtrSequence.h"

#include <cstdint>

class ZENTTarnelBoardEnumerator : public ZENTObject, public ZENTGenericAcquisitionBoardEnumerator {
public:
    ZENTTarnelBoardEnumerator() = default;
    ~ZENTTarnelBoardEnumerator() override;

    ZENTTarnelBoardEnumerator(const ZENTTarnelBoardEnumerator&) = delete;
    ZENTTarnelBoardEnumerator& operator=(const ZENTTarnelBoardEnumerator&) = delete;

    // A driver that cannot count the cards reports none.
    void enumerate() override;
    void releaseBoards() override;
    std::uint32_t getNumberOfBoards() override { return m_numberOfBoards; }
    // Throws ZENTExceptionTarnelBoardEnumeratorInvalidIndex for an index at
    // or beyond the count. Exceptions of the class factory and of the set-up
    // pass on; a board whose set-up threw is deleted and the next request
    // tries again.
    ZENTGenericAcquisitionBoard* getBoard(std::uint32_t index) override;
    void setSelfCheckCallback(ZENTGenericAcquisitionBoard::SelfCheckCallback callback) override
    {
        m_selfCheckCallback = callback;
    }

private:
    std::uint32_t m_numberOfBoards = 0;
    ZENTPtrSequence<ZENTGenericAcquisitionBoard> m_boards; // boards owned
    ZENTGenericAcquisitionBoard::SelfCheckCallback m_selfCheckCallback = nullptr;
};
