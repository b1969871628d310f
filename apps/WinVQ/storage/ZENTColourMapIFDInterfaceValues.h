#pragma once

// Small pieces the colour-map directories' accessors share: values handed
// over in memory order, and the stream a read is running on.

#include <cstring>

class ZENTTiffTagStream;

namespace ZENTColourMapIFDInterfaceValues {

template <typename V> void put(void* value, V v)
{
    std::memcpy(value, &v, sizeof v);
}

template <typename V> V take(const void* value)
{
    V v {};
    std::memcpy(&v, value, sizeof v);
    return v;
}

// Points slot at the stream for the life of the scope, and back at nothing
// however the read ends.
class ReadingScope {
public:
    ReadingScope(ZENTTiffTagStream*& slot, ZENTTiffTagStream& stream)
        : m_slot(slot)
    {
        m_slot = &stream;
    }
    ~ReadingScope() { m_slot = nullptr; }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    ZENTTiffTagStream*& m_slot;
};

} // namespace ZENTColourMapIFDInterfaceValues
