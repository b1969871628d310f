#pragma once

// A serialiser factory for tests, standing in for the product's: it hands
// out the directories a test gives it for writing, in order, and for
// reading probes each directory, makes a TestIFDInterface of the kind's
// layout when the kind mask asks for it (tag option set, init run) and
// skips the others, keeping a journal of both.

#include "TestIFDInterface.h"
#include "ZENTIFDSerialiserFactory.h"

#include <functional>
#include <memory>
#include <vector>

class TestIFDSerialiserFactory : public ZENTIFDSerialiserFactory {
public:
    using ReaderMaker = std::function<std::unique_ptr<TestIFDInterface>(Kind)>;

    struct ReadDirectory {
        Kind kind;
        bool isLast;
        std::shared_ptr<TestIFDInterface::Calls> calls;
    };

    TestIFDSerialiserFactory();

    // Directories to write, handed out in this order (the factory keeps
    // them until then; init is run when they are handed out).
    void addForWriting(std::unique_ptr<TestIFDInterface> directory);
    // How a reading interface is made for a kind; by default the grey-image
    // layout, image read whole.
    void setReaderMaker(ReaderMaker maker) { m_readerMaker = std::move(maker); }
    void setRecording(bool recording) { m_recording = recording; }

    const std::vector<ReadDirectory>& getRead() const { return m_read; }
    const std::vector<Kind>& getSkipped() const { return m_skipped; }
    int getResetCount() const { return m_resetCount; }

    void checkReady() override { }
    bool createForReading(ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask) override;
    bool nextForWriting(ZENTIFDSerialiser*& out) override;
    void resetIteration() override;

private:
    std::vector<std::unique_ptr<TestIFDInterface>> m_toWrite;
    std::size_t m_nextToWrite = 0;
    ReaderMaker m_readerMaker;
    bool m_recording = true;
    std::vector<ReadDirectory> m_read;
    std::vector<Kind> m_skipped;
    int m_resetCount = 0;
};
