/*
 * Hands prepared directories to the writer in order and builds recording ones for the reader,
 * noting what was read or skipped. Ownership of each directory passes to the caller, while the
 * factory keeps only its journal.
 */
#include "TestIFDSerialiserFactory.h"

TestIFDSerialiserFactory::TestIFDSerialiserFactory()
    : m_readerMaker([](Kind) { return std::make_unique<TestIFDInterface>(TestIFDInterface::greyImageTags()); })
{
}

void TestIFDSerialiserFactory::addForWriting(std::unique_ptr<TestIFDInterface> directory)
{
    m_toWrite.push_back(std::move(directory));
}

bool TestIFDSerialiserFactory::createForReading(
    ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask)
{
    out = nullptr;
    bool isLast = false;
    const Kind kind = probeDirectory(stream, isLast);
    if (!isKindWanted(kind, kindMask)) {
        m_skipped.push_back(kind);
        // An unwanted directory must still be passed over, and its isLast still returned, so the
        // caller can go on or stop.
        skipDirectory(stream);
        return isLast;
    }
    std::unique_ptr<TestIFDInterface> directory = m_readerMaker(kind);
    directory->setRecording(m_recording);
    directory->setTagOption(true);
    directory->init();
    // Taken before release, since the shared calls must outlive the directory.
    m_read.push_back({ kind, isLast, directory->getCalls() });
    out = directory.release();
    return isLast;
}

bool TestIFDSerialiserFactory::nextForWriting(ZENTIFDSerialiser*& out)
{
    out = nullptr;
    if (m_nextToWrite < m_toWrite.size()) {
        // Each directory is handed out once; a second pass gives nulls.
        if (TestIFDInterface* directory = m_toWrite[m_nextToWrite++].release()) {
            directory->init();
            out = directory;
        }
    }
    // True together with the last directory: for two, the calls return false, then true. An empty
    // factory gives null and true.
    return m_nextToWrite >= m_toWrite.size();
}

void TestIFDSerialiserFactory::resetIteration()
{
    ++m_resetCount;
    m_nextToWrite = 0;
}
