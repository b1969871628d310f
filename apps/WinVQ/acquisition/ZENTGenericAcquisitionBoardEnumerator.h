#pragma once

// Finds the acquisition cards and hands out one board per card, made and set
// up on first request and kept until released. Made through the class
// factory ("ZENTGenericAcquisitionBoardEnumerator") by the application
// sphere, which owns it. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTGenericAcquisitionBoard.h"

#include <cstdint>

class ZENTGenericAcquisitionBoardEnumerator {
public:
    virtual ~ZENTGenericAcquisitionBoardEnumerator() = default;

    // Counts the cards; boards made earlier are released first.
    virtual void enumerate() = 0;
    // Deletes every board made so far; the count stays.
    virtual void releaseBoards() = 0;
    virtual std::uint32_t getNumberOfBoards() = 0;
    // The board of card index, made and set up on first request; owned by
    // the enumerator.
    virtual ZENTGenericAcquisitionBoard* getBoard(std::uint32_t index) = 0;
    // Given to every board made from now on.
    virtual void setSelfCheckCallback(ZENTGenericAcquisitionBoard::SelfCheckCallback callback) = 0;
};
ZENT_CLASS_KEY(ZENTGenericAcquisitionBoardEnumerator)
