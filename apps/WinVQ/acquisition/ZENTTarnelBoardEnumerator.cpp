/*
 * Counts the cards into a table of empty slots and fills a slot with a set-up board the first time
 * getBoard asks for it; later requests return the same pointer, which the table still owns.
 * enumerate must run first, since an index is refused while the count is 0. releaseBoards empties
 * the slots but keeps the count, so a later request makes the board anew.
 */
#include "ZENTTarnelBoardEnumerator.h"

#include "ZENTClassFactory.h"
#include "ZENTTarnelBoardExceptions.h"

#include "ZENTTN.h"

#include <memory>

ZENTTarnelBoardEnumerator::~ZENTTarnelBoardEnumerator()
{
    releaseBoards();
}

void ZENTTarnelBoardEnumerator::enumerate()
{
    // Boards of an earlier count would be lost with the old table.
    releaseBoards();
    std::uint32_t count = 0;
    if (TN_PCIEnumerate(&count) == 0) {
        count = 0;
    }
    m_numberOfBoards = count;
    m_boards.setSize(count);
    m_boards.setAllNull();
}

void ZENTTarnelBoardEnumerator::releaseBoards()
{
    for (std::uint32_t i = 0; i < m_boards.getSize(); ++i) {
        delete m_boards[i];
        m_boards[i] = nullptr;
    }
}

ZENTGenericAcquisitionBoard* ZENTTarnelBoardEnumerator::getBoard(std::uint32_t index)
{
    if (index >= m_numberOfBoards) {
        throw new ZENTExceptionTarnelBoardEnumeratorInvalidIndex;
    }
    if (m_boards[index] == nullptr) {
        std::unique_ptr<ZENTGenericAcquisitionBoard> board(
            createFromClassFactory<ZENTGenericAcquisitionBoard>(globalClassFactory));
        // Index and callback go in before setUp; the slot is filled only after it, so a throw
        // leaves the slot null.
        board->setCardIndex(index);
        if (m_selfCheckCallback != nullptr) {
            board->setSelfCheckCallback(m_selfCheckCallback);
        }
        board->setUp();
        m_boards[index] = board.release();
    }
    return m_boards[index];
}
