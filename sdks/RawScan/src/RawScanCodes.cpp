/*
 * Turns the library's numeric result codes into fixed English text. A constant table pairs each
 * code with its message, and a single lookup function walks it from the top. The load-time hook in
 * RawScanMemoryPools.cpp registers that function with the error service, and since the table is
 * constexpr it needs no run-time initialisation before then.
 */
#include "RawScanCodes.h"

namespace {

// One row of the message table. Rows are grouped by the call that fails, not sorted by number
// (0x95E07 comes before 0x95E04), so a binary search would miss entries.
struct CodeText {
    int32_t code;
    // Points at a string literal, which lives as long as the library is loaded, so it can be
    // handed out without a copy.
    const char* text;
};

// Searched in order; the last row answers every other code.
constexpr CodeText codeTexts[] = {
    { 0x90000, "OK" },
    { 0x95E00,
        "RawScan_ExtractAScan fail: invalid B-scan index (use RawScan_GetNumberOfBScansPerBank to query maximum)" },
    { 0x95E01,
        "RawScan_ExtractAScan fail: invalid A-scan index (use RawScan_GetNumberOfAScansPerBScan to query maximum)" },
    { 0x95E02, "RawScan_ExtractAScan fail: internal data format error" },
    { 0x95E03, "RawScan_ExtractAScan fail: A-scan desynchronisation" },
    { 0x95E07, "RawScan_ExtractAScan fail: pRawScan does not contain A-scan data" },
    { 0x95E04,
        "RawScan_ExtractBScan fail: invalid B-scan index (use RawScan_GetNumberOfBScansPerBank to query maximum)" },
    { 0x95E05, "RawScan_ExtractBScan fail: internal data format error" },
    { 0x95E06, "RawScan_ExtractBScan fail: A-scan desynchronisation" },
    { 0x95E08, "RawScan_ExtractBScan fail: pRawScan does not contain B-scan data" },
    { 0x95F00,
        "RawScan_ExtractCScan fail: invalid B-scan bounds (bScanIndex + numberOfBScans must be less than or equal to "
        "number of B-scans in pRawScan)" },
    { 0x95F01, "RawScan_ExtractCScan fail: raw scan does not contain C-scan data (use RawScan_SetScanStorageOptions)" },
    { 0x95F04, "RawScan_ExtractCScan fail: system is low on memory" },
    { 0x95F02, "RawScan_ExtractCScan fail: gate in RPN sequence does not exist" },
    { 0x95F03, "RawScan_ExtractCScan fail: invalid RPN sequence (see documentation for details)" },
    { 0x95F05, "RawScan_ExtractCScan fail: pRawScan does not contain gate data" },
    { 0x95F06, "RawScan_ExtractCScan fail: C-scan desynchronisation" },
    { 0x95F07, "RawScan_ExtractCScan fail: Raw data header corrupt" },
    { 0x95F08, "RawScan_ExtractCScan fail: Not Compatible With Sequenced FPGA" },
    { 0x96100, "RawScan_ExtractGateValues fail: invalid B-scan index (insufficient B-scans in memory)" },
    { 0x96101, "RawScan_ExtractGateValues fail: invalid A-scan index (insufficient A-scans per B-scan" },
    { 0x96102, "RawScan_ExtractGateValues fail: pRawScan does not contain gate data" },
    { 0x96200,
        "RawScan_ExtractEncoderValue fail: missing encoder values (trigger must be set to RawScan_TEncoder and "
        "appropriate hardware connected)" },
    { 0x96201, "RawScan_ExtractEncoderValue fail: invalid B-scan index (insufficient B-scans in memory)" },
    { 0x96202, "RawScan_ExtractEncoderValue fail: invalid encoder index (must be 0 to NUMBER_OF_ENCODERS - 1)" },
    { 0x96203, "RawScan_ExtractEncoderValue fail: pRawScan does not contain encoder data" },
    { 0x96204, "RawScan - OutOfMemory" },
    { 0x96205,
        "RawScan_MoveData_TooManyBScans - an attempt was made to create a raw scan over 10,000 blocks - app likely to "
        "not be keeping up with data collection" },
    { 0x96207, "RawScan fail: card or slot outside the memory pool table (cards 0 to 7, slots 0 to 127)" },
    { 0x96208, "RawScan fail: the record describes data outside its memory blocks" },
    { 0x96209, "RawScan fail: null record, record without internal block, or null buffer" },
    { 0x9620A, "RawScan fail: slot, gate or B-scan index outside the record" },
    { 0x9620B, "RawScan fail: the record already holds that list" },
    { 0x96206, "Unknown" },
};

} // namespace

// Never returns null, whatever the code. The caller gets a pointer to constant text and must
// neither free nor modify it.
extern "C" const char* RawScan_GetCodeString(int32_t code)
{
    // The first match wins, so a second row with the same code would never be seen. For 0x95E07
    // the walk passes five rows and returns the text of the sixth.
    for (const CodeText& row : codeTexts) {
        // The second test ignores the requested code and stops at the RawScan_Unknown row. That
        // row must therefore stay last, as anything added below it could not be found.
        if (row.code == code || row.code == RawScan_Unknown)
            return row.text;
    }
    // Reached only if no row carries RawScan_Unknown; it keeps a valid string coming back even
    // then.
    return "Unknown";
}
