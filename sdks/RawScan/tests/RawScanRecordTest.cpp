/*
 * A record is followed through its life: its block lists are built, searched, cleared, copied,
 * moved to another record, validated, described and freed. Most checks rest on one layout: entry 0
 * of a node is its data header, then each B-scan has a header and a body entry for each slot and
 * one trailer entry, while gate data has a body and a trailer for each B-scan. Lists take their
 * blocks from pools held per card, so pools must exist before a list is built. Tests that need
 * special pools, or none, use other card numbers than the common test record. Where two records
 * come to point at the same nodes, just one of them may free them.
 */
#include "RawScanExtract.h"
#include "RawScanTestRecord.h"
#include "ZENTError.h"
#include "ZENTMemoryFactory.h"
#include "ZENTSDKUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(RawScanRecordLists, RecordOfFourSlotsAndTwoBScans)
{
    RawScanTestRecord test;
    ASSERT_TRUE(test.built());
    RawScanInternal& internal = test.internal();
    ASSERT_NE(nullptr, internal.aScanData);
    // With N = 4 slots and M = 2 B-scans this is (2 x 4 + 1) x 2 + 1 = 19: 9 entries for each
    // B-scan and the data header in front.
    EXPECT_EQ(19u, internal.aScanData->entryCount); // (2N + 1) x M + 1
    EXPECT_EQ(5u, internal.gateData->entryCount); // 2B + 1
    EXPECT_EQ(9u, RawScan_ReturnRawScanBScanMemoryBlockListSize(4));
    EXPECT_EQ(2u, RawScan_ReturnRawScanAScanMemoryBlockListSize());
    EXPECT_EQ(2u, RawScan_ReturnRawScanGateValuesMemoryBlockListSize());

    MemoryBlock* entries = nullptr;
    ASSERT_EQ(1, RawScan_GetMemoryBlockList(internal.aScanData, &entries));
    EXPECT_EQ(1, entries[0].owned);
    EXPECT_EQ(RawScan_ReturnRawScanDataAHeaderMemoryPool(), MemoryFactory_FindPool(entries[0].pointer));
    // Headers share one array of M x N words; only the very first entry owns it.
    for (uint32_t b = 0; b < 2; ++b) {
        for (uint32_t j = 0; j < 4; ++j) {
            // For B-scan 1 and slot 2 the header is entry 1 + 9 + 4 = 14, and its body follows as
            // entry 15.
            const MemoryBlock& header = entries[1 + 9 * b + 2 * j];
            EXPECT_EQ(static_cast<uint32_t*>(entries[1].pointer) + 4 * b + j, header.pointer);
            EXPECT_EQ(b == 0 && j == 0 ? 1 : 0, header.owned);
            EXPECT_EQ(RawScan_ReturnRawScanAScanBodyMemoryPool(0, 0),
                MemoryFactory_FindPool(entries[2 + 9 * b + 2 * j].pointer));
        }
        // The trailer closes the B-scan after its four pairs, at entry 9 for B-scan 0 and 18 for
        // B-scan 1.
        EXPECT_EQ(RawScan_ReturnRawScanBScanTrailerMemoryPool(0), MemoryFactory_FindPool(entries[9 + 9 * b].pointer));
    }
    MemoryBlock* header = nullptr;
    // The slot comes before the B-scan in this call, the other way round from the extraction
    // functions.
    ASSERT_EQ(1, RawScan_GetRawScanAScanHeader(&test.record(), 2, 1, &header));
    EXPECT_EQ(&entries[1 + 9 + 4], header);
    MemoryBlock* gate = nullptr;
    ASSERT_EQ(1, RawScan_GetRawScanGateValuesBody(&test.record(), 1, &gate));
    // The gate body of B-scan 1 is entry 1 + 2 x 1 = 3, and its trailer is the entry right after
    // it.
    EXPECT_EQ(&internal.gateData->entries[3], gate);
    EXPECT_EQ(RawScan_ReturnRawScanGateValuesTrailerMemoryPool(0), MemoryFactory_FindPool(gate[1].pointer));
    EXPECT_EQ(1, RawScan_ValidateRawScan(&test.record()));
}

TEST(RawScanRecordLists, IndicesOutsideTheListAreRefused)
{
    RawScanTestRecord test;
    MemoryBlock* entry = nullptr;
    // Slot 4 and, below, B-scan 2 are the first indices past a record of 4 slots and 2 B-scans.
    EXPECT_EQ(0, RawScan_GetRawScanAScanHeader(&test.record(), 4, 0, &entry));
    EXPECT_EQ(RawScan_IndexOutsideRecord, ZENT_GetLastError());
    EXPECT_EQ(0, RawScan_GetRawScanAScanHeader(&test.record(), 0, 2, &entry));
    EXPECT_EQ(0, RawScan_GetRawScanGateValuesBody(&test.record(), 2, &entry));
    EXPECT_EQ(RawScan_IndexOutsideRecord, ZENT_GetLastError());
    EXPECT_EQ(0, RawScan_GetMemoryBlockList(nullptr, &entry));
}

TEST(RawScanRecordLists, AListIsNotBuiltTwice)
{
    RawScanTestRecord test;
    MemoryBlockNode* before = test.internal().aScanData;
    // A second build must be refused before it touches the record; putting a new list in place of
    // the old one would lose the blocks the old one holds.
    EXPECT_EQ(0, RawScan_AllocRawScanDataAMemoryBlockNode(&test.record()));
    EXPECT_EQ(RawScan_ListExists, ZENT_GetLastError());
    EXPECT_EQ(before, test.internal().aScanData);
}

TEST(RawScanRecordLists, BadDescriptionsAreRefused)
{
    RawScan record {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    // Pools exist for cards 0 to 7 only, so card 8 is refused with the code of the pool tables by
    // both builders.
    record.cardIndex = 8;
    EXPECT_EQ(0, RawScan_AllocRawScanDataAMemoryBlockNode(&record));
    EXPECT_EQ(RawScan_PoolTableIndex, ZENT_GetLastError());
    EXPECT_EQ(0, RawScan_AllocRawScanDataBMemoryBlockNode(&record));
    record.cardIndex = 0;
    // A B-scan has at most 128 slots, so 129 is the first count refused.
    record.aScansPerBScan = 129;
    EXPECT_EQ(0, RawScan_AllocRawScanDataAMemoryBlockNode(&record));
    EXPECT_EQ(RawScan_IndexOutsideRecord, ZENT_GetLastError());
    // Both refusals come before a node is attached, so nothing is left to free but the internal
    // block.
    EXPECT_EQ(nullptr, record.internal->aScanData);
    RawScan_UninitialiseRawScan(&record);
}

// A card without pools gives no blocks: the list stays as far as it got and
// frees cleanly.
TEST(RawScanRecordLists, ListWithoutPoolsFailsAndFrees)
{
    RawScan record {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    record.cardIndex = 7;
    record.aScansPerBScan = 3;
    record.aScanBScanCount = 2;
    record.bScanCount = 2;
    EXPECT_EQ(0, RawScan_AllocRawScanDataAMemoryBlockNode(&record));
    EXPECT_EQ(RawScan_OutOfMemory, ZENT_GetLastError());
    // The failed build leaves its node on the record, so the caller still has to free the list
    // after a failure.
    ASSERT_NE(nullptr, record.internal->aScanData);
    EXPECT_EQ(0, RawScan_AllocRawScanDataBMemoryBlockNode(&record));
    // A list that was not completed does not pass for a valid record.
    EXPECT_EQ(0, RawScan_ValidateRawScan(&record));
    EXPECT_EQ(1, RawScan_FreeRawScanDataAMemoryBlockNode(&record));
    EXPECT_EQ(1, RawScan_FreeRawScanDataBMemoryBlockNode(&record));
    EXPECT_EQ(nullptr, record.internal->aScanData);
    EXPECT_EQ(nullptr, record.internal->gateData);
    RawScan_UninitialiseRawScan(&record);
}

TEST(RawScanRecordClear, KeepsTheAScanBScanCountAndTheInternalBlock)
{
    RawScan record {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    RawScanInternal* internal = record.internal;
    record.aScanBScanCount = 5;
    record.bScanCount = 9;
    record.samplesPerSlot[3] = 8;
    record.gates[2][1].enabled = 1;
    internal->trailerWords = 2;
    internal->setsPerSlot[4] = 3;
    // Clearing restores defaults and does not simply zero the record: reservedWord becomes 1,
    // storageMode 2, trailerWords 7, and encoderWrap and the sets of each slot 1. The test first
    // sets several fields to other values so that the reset shows.
    ASSERT_EQ(1, RawScan_ClearRawScan(&record));
    EXPECT_EQ(internal, record.internal);
    // Of the two B-scan counts only this one survives the clear; bScanCount goes back to 0.
    EXPECT_EQ(5u, record.aScanBScanCount);
    EXPECT_EQ(0u, record.bScanCount);
    EXPECT_EQ(0u, record.samplesPerSlot[3]);
    EXPECT_EQ(1u, record.reservedWord);
    EXPECT_EQ(2u, record.storageMode);
    EXPECT_EQ(0, record.gates[2][1].enabled);
    EXPECT_EQ(7u, internal->trailerWords);
    EXPECT_EQ(1u, internal->encoderWrap);
    EXPECT_EQ(1u, internal->setsPerSlot[4]);
    EXPECT_EQ(nullptr, internal->aScanData);
    EXPECT_EQ(1, RawScan_UninitialiseRawScan(&record));
    EXPECT_EQ(nullptr, record.internal);
    // The first call has set the internal pointer to null, and a second call on such a record
    // still reports success.
    EXPECT_EQ(1, RawScan_UninitialiseRawScan(&record));
}

TEST(RawScanRecordCopy, DestinationKeepsItsOwnTrailerSettings)
{
    RawScanTestRecord source;
    source.internal().trailerWords = 3;
    source.internal().encoderWrap = 0;
    source.internal().skipSnapshotOutput = 1;
    source.internal().gateBlockSize = 1234;
    RawScan destination {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&destination));
    RawScanInternal* internal = destination.internal;
    // The copy takes over the description, the gate block size and the list pointers, but the
    // destination keeps its own internal block with its trailerWords, encoderWrap and
    // skipSnapshotOutput. The source was given other values for these three so that a plain copy
    // of the block would be noticed.
    ASSERT_EQ(1, RawScan_CopyRawScan(&destination, &source.record()));
    EXPECT_EQ(internal, destination.internal);
    EXPECT_EQ(4u, destination.aScansPerBScan);
    EXPECT_EQ(1234u, internal->gateBlockSize);
    EXPECT_EQ(source.internal().aScanData, internal->aScanData); // the lists are shared
    EXPECT_EQ(7u, internal->trailerWords);
    EXPECT_EQ(1u, internal->encoderWrap);
    EXPECT_EQ(0u, internal->skipSnapshotOutput);
    // The destination now owns the data: forget it in the source.
    RawScan_ClearRawScan(&source.record());
    // Both lists are freed through the destination alone; freeing them through the source as well
    // would release the same nodes twice.
    RawScan_FreeRawScanDataAMemoryBlockNode(&destination);
    RawScan_FreeRawScanDataBMemoryBlockNode(&destination);
    RawScan_UninitialiseRawScan(&destination);
}

TEST(RawScanRecordMove, SecondBankIsFoundInTheSecondNode)
{
    RawScanTestRecord first;
    RawScanTestRecord second;
    first.fillAScans();
    second.fillAScans();
    // The node is noted before the move, because the move sets the second record's list pointers
    // to null.
    MemoryBlockNode* secondNode = second.internal().gateData;
    ASSERT_EQ(1, RawScan_MoveRawScanDataToRawScan(&first.record(), &second.record()));
    EXPECT_EQ(4u, first.record().bScanCount);
    EXPECT_EQ(4u, first.record().aScanBScanCount);
    EXPECT_EQ(0u, second.record().bScanCount);
    // The emptied record keeps its aScanBScanCount of 2, although its bScanCount is 0 and its
    // lists are gone.
    EXPECT_EQ(2u, second.record().aScanBScanCount);
    EXPECT_EQ(nullptr, second.internal().aScanData);
    EXPECT_EQ(nullptr, second.internal().gateData);
    // Nothing is copied: the second node is chained behind the first, and lookups walk on to it.
    EXPECT_EQ(secondNode, first.internal().gateData->next);

    MemoryBlock* gate = nullptr;
    ASSERT_EQ(1, RawScan_GetRawScanGateValuesBody(&first.record(), 3, &gate));
    // B-scan 3 of the joined record less the 2 of the first node is B-scan 1 there, so its body is
    // entry 1 + 2 x 1 = 3.
    EXPECT_EQ(&secondNode->entries[3], gate); // B-scan 1 of the second bank
    int16_t samples[16] = {};
    ASSERT_EQ(1, RawScan_ExtractAScan(3, 2, &first.record(), samples, 16));
    // The second bank was filled under its own numbering, so B-scan 3 holds the samples made for
    // B-scan 1.
    EXPECT_EQ(RawScanTestRecord::sample(1, 2, 5), samples[5]);
    EXPECT_EQ(1, RawScan_ValidateRawScan(&first.record()));
}

// Every B-scan of a chain of two banks of different lengths is found in its
// own node at its own place, on both sides of the border between the nodes,
// and the one past the last is not found.
TEST(RawScanRecordMove, EveryBScanOfTwoUnequalBanksIsFoundInItsNode)
{
    // The nodes hold 3 and 2 B-scans, so a lookup that took all nodes to be of equal length would
    // go wrong.
    RawScanTestLayout longer;
    longer.aScanBScans = 3;
    longer.bScans = 3;
    RawScanTestRecord first(longer);
    RawScanTestRecord second; // 2 B-scans
    ASSERT_TRUE(first.built());
    ASSERT_TRUE(second.built());
    MemoryBlockNode* aScanNodes[] = { first.internal().aScanData, second.internal().aScanData };
    MemoryBlockNode* gateNodes[] = { first.internal().gateData, second.internal().gateData };
    ASSERT_EQ(1, RawScan_MoveRawScanDataToRawScan(&first.record(), &second.record()));

    struct Place {
        uint32_t bScan;
        int node;
        uint32_t inNode;
    };
    // Each line gives the B-scan of the joined record, its node and its place in that node.
    // B-scans 2 and 3 lie on either side of the border: 3 less the 3 of the first node is place 0
    // of the second.
    const Place places[] = { { 0, 0, 0 }, { 1, 0, 1 }, { 2, 0, 2 }, { 3, 1, 0 }, { 4, 1, 1 } };
    const uint32_t perBScan = RawScan_ReturnRawScanBScanMemoryBlockListSize(4);
    for (const Place& place : places) {
        SCOPED_TRACE(place.bScan);
        for (uint32_t slot = 0; slot < 4; ++slot) {
            MemoryBlock* header = nullptr;
            ASSERT_EQ(1, RawScan_GetRawScanAScanHeader(&first.record(), slot, place.bScan, &header));
            // For B-scan 4 and slot 2 this is entry 1 + 9 x 1 + 2 x 2 = 14 of the second node.
            EXPECT_EQ(&aScanNodes[place.node]->entries[1 + perBScan * place.inNode + 2 * slot], header);
        }
        MemoryBlock* gate = nullptr;
        ASSERT_EQ(1, RawScan_GetRawScanGateValuesBody(&first.record(), place.bScan, &gate));
        EXPECT_EQ(&gateNodes[place.node]->entries[1 + 2 * place.inNode], gate);
    }
    MemoryBlock* none = nullptr;
    // The two nodes hold 3 + 2 = 5 B-scans, so index 5 is the first one past the end.
    EXPECT_EQ(0, RawScan_GetRawScanAScanHeader(&first.record(), 0, 5, &none));
    EXPECT_EQ(0, RawScan_GetRawScanGateValuesBody(&first.record(), 5, &none));
    // A failed lookup leaves the caller's pointer as it was, here null.
    EXPECT_EQ(nullptr, none);
}

TEST(RawScanRecordMove, RefusedAboveOneHundredThousandBScans)
{
    RawScanTestRecord destination;
    RawScanTestRecord source;
    MemoryBlockNode* sourceList = source.internal().gateData;
    MemoryBlockNode* destinationNext = destination.internal().gateData->next;
    // Only the count is raised; the list still holds 2 B-scans, which is enough to reach the
    // limit.
    destination.record().bScanCount = 100001;
    EXPECT_EQ(0, RawScan_MoveRawScanDataToRawScan(&destination.record(), &source.record()));
    EXPECT_EQ(0x96205, ZENT_GetLastError());
    // A refused move changes neither record: the counts, the source's list and the destination's
    // chain are all as before.
    EXPECT_EQ(100001u, destination.record().bScanCount);
    EXPECT_EQ(2u, source.record().bScanCount);
    EXPECT_EQ(sourceList, source.internal().gateData);
    EXPECT_EQ(destinationNext, destination.internal().gateData->next);

    // The limit applies to the destination's count before the move, so exactly 100000 is accepted
    // even though the sum is 100002.
    destination.record().bScanCount = 100000;
    EXPECT_EQ(1, RawScan_MoveRawScanDataToRawScan(&destination.record(), &source.record()));
    EXPECT_EQ(100002u, destination.record().bScanCount);
    // The count is set to what the chain really holds after the move, 2 + 2 B-scans.
    destination.record().bScanCount = 4;
}

TEST(RawScanRecordMove, IntoARecordWithoutLists)
{
    RawScan destination {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&destination));
    RawScanTestRecord source;
    MemoryBlockNode* chain = source.internal().aScanData;
    ASSERT_EQ(1, RawScan_MoveRawScanDataToRawScan(&destination, &source.record()));
    // With no list in the destination the source's chain becomes its list as it stands, with the
    // same node at the head.
    EXPECT_EQ(chain, destination.internal->aScanData);
    EXPECT_EQ(2u, destination.bScanCount);
    // The destination is a plain record, so the test has to free the lists and then the internal
    // block itself.
    RawScan_FreeRawScanDataAMemoryBlockNode(&destination);
    RawScan_FreeRawScanDataBMemoryBlockNode(&destination);
    RawScan_UninitialiseRawScan(&destination);
}

TEST(RawScanRecordValidate, MissingPiecesMakeTheRecordInvalid)
{
    RawScanTestRecord test;
    test.fillAScans();
    int16_t* body = nullptr;
    int32_t count = 0;
    // Taking one body out empties its entry, and that single gap is enough to make the whole
    // record invalid.
    ASSERT_EQ(1, RawScan_ExtractAScanPtr(1, 3, &test.record(), &body, &count));
    EXPECT_EQ(0, RawScan_ValidateRawScan(&test.record()));
    MemoryFactory_Free(body);
    RawScan_FreeRawScanDataBMemoryBlockNode(&test.record());
    EXPECT_EQ(0, RawScan_ValidateRawScan(&test.record()));
    EXPECT_EQ(0, RawScan_ValidateRawScan(nullptr));
}

// Every B-scan of a bank is described as the first one, the last included.
TEST(RawScanRecordDescriptions, EveryBScanIsDescribedAlike)
{
    RawScanTestLayout layout;
    layout.aScans = 3;
    layout.aScanBScans = 3;
    layout.bScans = 3;
    RawScanTestRecord test(layout);
    ASSERT_TRUE(test.built());
    // One slot is made shorter than the others, so that a description built for the wrong slot
    // shows up by its size.
    test.record().samplesPerSlot[2] = 9;
    BlockDescription* descriptions = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(1, RawScan_CreateRawScanBScanDescriptions(&test.record(), &descriptions, &count));
    // Each of the 3 B-scans has 3 headers, 3 bodies and a trailer, which makes 3 x 7 = 21
    // descriptions.
    ASSERT_EQ(21u, count);
    // Sizes are in bytes: a header word is 4, a body of 16 samples of 2 bytes is 32, the body of
    // slot 2 with its 9 samples is 18, and 7 trailer words are 28.
    const uint32_t sizes[7] = { 4, 32, 4, 32, 4, 18, 28 };
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(sizes[i % 7], descriptions[i].size) << "description " << i;
        EXPECT_EQ(0u, descriptions[i].flags) << "description " << i;
        EXPECT_EQ(0u, descriptions[i].offset) << "description " << i;
    }
    RawScan_FreeRawDescriptions(descriptions);
}

TEST(RawScanRecordDescriptions, BoardLayoutOfABank)
{
    RawScanTestLayout layout;
    layout.crcFlag = 1;
    RawScanTestRecord test(layout);
    test.record().samplesPerSlot[1] = 10;
    BlockDescription* descriptions = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(1, RawScan_CreateRawScanBScanDescriptions(&test.record(), &descriptions, &count));
    // Two B-scans of 2 x 4 + 1 blocks give 18.
    ASSERT_EQ(18u, count);
    EXPECT_EQ(4u, descriptions[0].size);
    EXPECT_EQ(0u, descriptions[0].flags);
    EXPECT_EQ(32u, descriptions[1].size);
    // The CRC flag is set on bodies only; the header before it and the trailer at index 8 stay
    // without it.
    EXPECT_EQ(RAWSCAN_BLOCK_HAS_CRC, descriptions[1].flags);
    // Index 3 is the body of slot 1, whose 10 samples take 20 bytes.
    EXPECT_EQ(20u, descriptions[3].size);
    EXPECT_EQ(4u + 28u, descriptions[8].size); // CRC word and 7 encoder words
    EXPECT_EQ(0u, descriptions[8].flags);
    RawScan_FreeRawDescriptions(descriptions);

    ASSERT_EQ(1, RawScan_CreateRawGateValueDescriptions(&test.record(), &descriptions, &count));
    // Gate data has a body and a trailer for each of the 2 B-scans, and here the 28 bytes of the
    // trailer do not include a CRC word.
    ASSERT_EQ(4u, count);
    EXPECT_EQ(test.gateBodyBytes(), descriptions[0].size);
    EXPECT_EQ(RAWSCAN_BLOCK_HAS_CRC, descriptions[0].flags);
    EXPECT_EQ(28u, descriptions[1].size);
    RawScan_FreeRawDescriptions(descriptions);

    // Without encoder words there is no trailer to describe, so the trailer is left out and not
    // described with size 0.
    test.internal().trailerWords = 0;
    ASSERT_EQ(1, RawScan_CreateRawGateValueDescriptions(&test.record(), &descriptions, &count));
    EXPECT_EQ(2u, count); // only bodies
    RawScan_FreeRawDescriptions(descriptions);

    test.internal().trailerWords = 7;
    test.internal().gateBlockSize = 10; // smaller than its own trailer
    // A gate block of 10 bytes cannot contain its 28 byte trailer, so the call must refuse instead
    // of working out a body size from it.
    EXPECT_EQ(0, RawScan_CreateRawGateValueDescriptions(&test.record(), &descriptions, &count));
    EXPECT_EQ(RawScan_BlockOverrun, ZENT_GetLastError());
}

TEST(RawScanRecordConvert, SignAndMagnitudeBodiesBecomeTwosComplement)
{
    RawScanTestRecord test;
    MemoryBlock* entry = nullptr;
    RawScan_GetRawScanAScanHeader(&test.record(), 1, 1, &entry);
    // The lookup gives the header's entry; the body is the next entry of the list.
    auto* body = static_cast<uint16_t*>(entry[1].pointer);
    // The top bit is the sign and the rest the magnitude, so 0x8005 means -5 and is rewritten as
    // 0xFFFB, while 0x0007 has no sign bit and stays 7.
    body[0] = 0x8005;
    body[15] = 0x0007;
    ASSERT_EQ(1, RawScan_ConvertRawScanFromSignMagToTwosComp(&test.record()));
    EXPECT_EQ(-5, static_cast<int16_t>(body[0]));
    EXPECT_EQ(7, static_cast<int16_t>(body[15]));
    // The bodies have room for 16 samples, so a count of 17 must be refused.
    test.record().samplesPerSlot[2] = 17; // more than the body holds
    EXPECT_EQ(0, RawScan_ConvertRawScanFromSignMagToTwosComp(&test.record()));
    EXPECT_EQ(RawScan_BlockOverrun, ZENT_GetLastError());
}

TEST(RawScanRecordTestData, FillsHeadersSamplesGateWordsAndTrailers)
{
    RawScanTestRecord test;
    // The first two map entries are swapped so that the slot and the A-scan number differ; the
    // header words must still follow the slot, or another extraction would reject them.
    test.internal().slotOfAScan[0] = 1;
    test.internal().slotOfAScan[1] = 0;
    ASSERT_EQ(1, RawScan_FillRawScanWithTestAScanData(&test.record()));
    EXPECT_EQ(RAWSCAN_ASCAN_HEADER + 1, *test.aScanHeader(1, 1));
    EXPECT_EQ(RAWSCAN_ASCAN_HEADER + 0, *test.aScanHeader(1, 0));
    int16_t samples[16];
    ASSERT_EQ(1, RawScan_ExtractAScan(0, 3, &test.record(), samples, 16));
    for (uint32_t k = 0; k < 16; ++k) {
        // Each sample is a ramp of 5 per step, starting again after 50 samples, plus something
        // from 0 to 199. Sample 15 therefore lies from 75 to 274.
        EXPECT_GE(samples[k], static_cast<int32_t>(k % 50) * 5);
        EXPECT_LT(samples[k], static_cast<int32_t>(k % 50) * 5 + 200);
    }
    ASSERT_EQ(1, RawScan_FillRawScanWithTestCScanData(&test.record()));
    uint32_t words[2];
    ASSERT_EQ(1, RawScan_ExtractGateValues(1, 2, &test.record(), words, 2));
    for (uint32_t word : words) {
        // The mask splits the word: the upper 17 bits must be the fixed pattern 0x30000000, and
        // the lower 15 bits hold the value, from 1200 to 1499.
        EXPECT_EQ(0x30000000u, word & 0xFFFF8000u);
        EXPECT_GE(word & 0x7FFFu, 1200u);
        EXPECT_LT(word & 0x7FFFu, 1500u);
    }
    int32_t trailer[7];
    ASSERT_EQ(1, RawScan_ExtractEncoderValues(0, &test.record(), trailer, 7));
    int32_t next[7];
    ASSERT_EQ(1, RawScan_ExtractEncoderValues(1, &test.record(), next, 7));
    // The start value is not fixed, so only the steps are checked: each word is one more than the
    // word before, and 4999 is followed by 0.
    for (int k = 1; k < 7; ++k)
        EXPECT_EQ((trailer[k - 1] + 1) % 5000, trailer[k]);
    // The counting runs on across B-scans, from the last trailer word of B-scan 0 to the first of
    // B-scan 1.
    EXPECT_EQ((trailer[6] + 1) % 5000, next[0]);
}

TEST(RawScanRecordHeaders, CheckWordsAgainstSlotAndKind)
{
    int32_t looksLike = -1;
    EXPECT_EQ(1, RawScan_CheckAScanHeader(0x41534E05, 5, &looksLike));
    EXPECT_EQ(1, looksLike);
    // The low byte is the slot and the rest tells the kind. Here the kind is right and the slot
    // wrong, so the check fails but looksLike is 1; this lets a caller tell a misplaced header
    // from a word that is no such header.
    EXPECT_EQ(0, RawScan_CheckAScanHeader(0x41534E06, 5, &looksLike));
    EXPECT_EQ(1, looksLike);
    // The slot matches, but this is the C-scan kind, so looksLike drops to 0.
    EXPECT_EQ(0, RawScan_CheckAScanHeader(0x43534E05, 5, &looksLike));
    EXPECT_EQ(0, looksLike);
    // 0x7F is slot 127, the highest there is, and the third argument may be null when a caller
    // wants only the result.
    EXPECT_EQ(1, RawScan_CheckCScanHeader(0x43534E7F, 127, nullptr));
    EXPECT_EQ(0, RawScan_CheckCScanHeader(0x12345678, 0, &looksLike));
    EXPECT_EQ(0, looksLike);
    EXPECT_EQ(1u, RawScan_ReturnBytesPerSample(3));
    EXPECT_EQ(2u, RawScan_ReturnBytesPerSample(0));
}

TEST(RawScanCodes, TextsAndRegistrationWithTheErrorService)
{
    EXPECT_STREQ("OK", RawScan_GetCodeString(0x90000));
    EXPECT_STREQ("RawScan - OutOfMemory", RawScan_GetCodeString(0x96204));
    EXPECT_STREQ("RawScan_ExtractCScan fail: Raw data header corrupt", RawScan_GetCodeString(0x95F07));
    // 0x96206 and 0x95E09 lie just past codes in use, so a gap between the ranges must give the
    // fallback text and not a neighbour's.
    EXPECT_STREQ("Unknown", RawScan_GetCodeString(0x96206));
    EXPECT_STREQ("Unknown", RawScan_GetCodeString(0x95E09));
    EXPECT_STREQ("Unknown", RawScan_GetCodeString(0));

    // The library registered its texts when it was loaded.
    ZENT_SetLogLevel(0, 4, 0);
    ZENT_ClearErrorLog();
    ZENT_HandleError(0x96205);
    char line[300];
    ASSERT_EQ(1, ZENT_GetErrorLogLine(0, line, sizeof line));
    // The error service can print this text only if it was given the library's texts, so the
    // comparison proves the registration.
    EXPECT_EQ(std::string("4 Error 0x00096205: ") + RawScan_GetCodeString(0x96205), line);
}

// A record of sequenced data whose slots take bodies from pools of their
// own sizes: each body entry notes its own pool's block size.
TEST(RawScanRecordLists, SequencedSlotsTakeBodiesOfTheirOwnPools)
{
    constexpr uint32_t card = 6;
    ASSERT_EQ(1, RawScan_AllocRawScanAllAScanBodyMemoryPool(card, 32));
    // The order matters: the request for all slots replaces every pool of another size, so made
    // second it would take the 64 byte pool away from slot 2.
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(card, 2, 64));
    ASSERT_EQ(1, RawScan_AllocRawScanBScanTrailerMemoryPool(card, 28));
    RawScan record {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    record.cardIndex = card;
    record.sequencedData = 1;
    record.aScansPerBScan = 5;
    record.aScanBScanCount = 3;
    record.bScanCount = 3;
    ASSERT_EQ(1, RawScan_AllocRawScanDataAMemoryBlockNode(&record));
    const MemoryBlockNode* node = record.internal->aScanData;
    ASSERT_NE(nullptr, node);
    // Three B-scans of 2 x 5 + 1 = 11 entries and the data header make 34.
    ASSERT_EQ(34u, node->entryCount);
    const uint32_t sizes[5] = { 32, 32, 64, 32, 32 };
    std::vector<void*> bodies;
    for (uint32_t b = 0; b < 3; ++b) {
        const MemoryBlock* bScan = node->entries + 1 + 11 * b;
        for (uint32_t j = 0; j < 5; ++j) {
            SCOPED_TRACE(testing::Message() << "B-scan " << b << " slot " << j);
            EXPECT_EQ(static_cast<uint32_t*>(node->entries[1].pointer) + 5 * b + j, bScan[2 * j].pointer);
            // The header words are one array for the whole list, so only the entry that points at
            // its start may own it; otherwise the array would be freed more than once.
            EXPECT_EQ(b == 0 && j == 0 ? 1 : 0, bScan[2 * j].owned);
            EXPECT_EQ(4u, bScan[2 * j].size);
            const MemoryBlock& body = bScan[2 * j + 1];
            ASSERT_NE(nullptr, body.pointer);
            EXPECT_EQ(1, body.owned);
            EXPECT_EQ(sizes[j], body.size);
            EXPECT_EQ(RawScan_ReturnRawScanAScanBodyMemoryPool(card, j), MemoryFactory_FindPool(body.pointer));
            // Each body is filled over its full noted size with its own number, from 0 to 14.
            // Should two bodies overlap, the later fill would spoil the earlier one, which the
            // loop after this one detects.
            std::memset(body.pointer, static_cast<int>(bodies.size()), body.size);
            bodies.push_back(body.pointer);
        }
        ASSERT_NE(nullptr, bScan[10].pointer);
        EXPECT_EQ(28u, bScan[10].size);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(i, *static_cast<unsigned char*>(bodies[i])) << "body " << i << " shares memory with another";
    EXPECT_EQ(1, RawScan_FreeRawScanDataAMemoryBlockNode(&record));
    RawScan_UninitialiseRawScan(&record);
}

// A slot without a pool in the middle of a B-scan: the bodies before it are
// in the list, every entry from its body on is empty, and the list frees.
TEST(RawScanRecordLists, ListThatRunsOutInsideABScanKeepsWhatItTook)
{
    constexpr uint32_t card = 5;
    // Slots 0 and 1 have pools and slot 2 has none, so building fails at the third body of the
    // first B-scan.
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(card, 0, 16));
    ASSERT_EQ(1, RawScan_AllocRawScanAScanBodyMemoryPool(card, 1, 16));
    ASSERT_EQ(1, RawScan_AllocRawScanBScanTrailerMemoryPool(card, 28));
    RawScan record {};
    ASSERT_EQ(1, RawScan_InitialiseRawScan(&record));
    record.cardIndex = card;
    record.sequencedData = 1;
    record.aScansPerBScan = 4;
    record.aScanBScanCount = 2;
    record.bScanCount = 2;
    EXPECT_EQ(0, RawScan_AllocRawScanDataAMemoryBlockNode(&record));
    EXPECT_EQ(RawScan_OutOfMemory, ZENT_GetLastError());
    const MemoryBlockNode* node = record.internal->aScanData;
    ASSERT_NE(nullptr, node);
    // The count is that of the full list, (2 x 4 + 1) x 2 + 1, although the filling stopped early.
    ASSERT_EQ(19u, node->entryCount);
    const MemoryBlock* entries = node->entries;
    EXPECT_NE(nullptr, entries[0].pointer);
    for (uint32_t i = 1; i <= 5; ++i)
        EXPECT_NE(nullptr, entries[i].pointer) << "entry " << i; // headers 0 to 2, bodies 0 and 1
    // Entry 6 is the body of slot 2, where the pool was missing. The entries from there on must be
    // null, not owned and of size 0, so that freeing the list by its full count finds nothing to
    // release in them.
    for (uint32_t i = 6; i < 19; ++i) {
        EXPECT_EQ(nullptr, entries[i].pointer) << "entry " << i;
        EXPECT_EQ(0, entries[i].owned) << "entry " << i;
        EXPECT_EQ(0u, entries[i].size) << "entry " << i;
    }
    EXPECT_EQ(0, RawScan_ValidateRawScan(&record));
    EXPECT_EQ(1, RawScan_FreeRawScanDataAMemoryBlockNode(&record));
    EXPECT_EQ(nullptr, record.internal->aScanData);
    RawScan_UninitialiseRawScan(&record);
}

} // namespace
