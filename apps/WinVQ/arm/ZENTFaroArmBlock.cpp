#include "ZENTFaroArmBlock.h"

#include <cstring>

void ZENTFaroArmBlock::clear()
{
    model = ZENTFaroArmAdvantage;
    entryPoint = nullptr;
    library.reset();
    std::memset(&record, 0, sizeof record);
    armConfigurationFilePath.clear();
    armIdentifier.clear();
    psiDelta = 0.0;
}

ZENTFaroArmBlock& getFaroArmBlock()
{
    // Made on first use and never destroyed, so no reading of the arm's
    // thread can meet a destroyed block while the program ends.
    static ZENTFaroArmBlock* const block = new ZENTFaroArmBlock;
    return *block;
}

ZENTFaroArmPacketPipe& getFaroArmPacketPipe()
{
    static ZENTFaroArmPacketPipe* const pipe = new ZENTFaroArmPacketPipe;
    return *pipe;
}
