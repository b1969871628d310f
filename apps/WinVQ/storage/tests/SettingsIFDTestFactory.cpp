/*
 * Builds settings interfaces for a save or a load from the pointers and flags the factory holds.
 * The make methods leave init to their caller, while the two factory methods run it and then
 * release the directory to the serialiser's caller. A save yields one directory per iteration; a
 * load yields one for each wanted settings directory in the stream.
 */
#include "SettingsIFDTestFactory.h"

SettingsIFDTestFactory::SettingsIFDTestFactory(ZENTVQStoreManager& manager, std::uint32_t contentFlags)
    : m_manager(manager)
    , m_contentFlags(contentFlags)
{
}

std::unique_ptr<ZENTVQSettingsIFDInterface> SettingsIFDTestFactory::makeForWriting()
{
    auto directory = std::make_unique<ZENTVQSettingsIFDInterface>();
    directory->setNegotiatorSequence(m_negotiators);
    directory->setContentFlags(m_contentFlags);
    directory->setStoreManager(&m_manager);
    directory->check();
    return directory;
}

std::unique_ptr<ZENTVQSettingsIFDInterface> SettingsIFDTestFactory::makeForReading()
{
    auto directory = std::make_unique<ZENTVQSettingsIFDInterface>();
    directory->setContentFlags(m_contentFlags);
    directory->setStoreManager(&m_manager);
    directory->setColourMapStore(m_colourMapStore);
    directory->setLoadedSettingsFlags(m_flags);
    directory->check();
    // The negotiators arrive after check here, but before it in makeForWriting.
    directory->setNegotiatorSequence(m_negotiators);
    directory->setTagOption(true);
    return directory;
}

bool SettingsIFDTestFactory::createForReading(
    ZENTTiffTagStream& stream, ZENTIFDSerialiser*& out, std::uint32_t kindMask)
{
    bool isLast = false;
    const Kind kind = probeDirectory(stream, isLast);
    out = nullptr;
    // Skipping leaves out null and the read count unchanged, yet still reports whether this
    // directory was the last.
    if (kind != kindSettings || !isKindWanted(kind, kindMask)) {
        skipDirectory(stream);
        return isLast;
    }
    std::unique_ptr<ZENTVQSettingsIFDInterface> directory = makeForReading();
    directory->init();
    out = directory.release();
    ++m_readCount;
    return isLast;
}

bool SettingsIFDTestFactory::nextForWriting(ZENTIFDSerialiser*& out)
{
    out = nullptr;
    // The first call already returns true along with its directory; another call gives null until
    // resetIteration clears the flag.
    if (m_written) {
        return true;
    }
    std::unique_ptr<ZENTVQSettingsIFDInterface> directory = makeForWriting();
    directory->init();
    out = directory.release();
    m_written = true;
    return true;
}
