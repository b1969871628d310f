#pragma once

// Small pieces the accessors of the colour-map directories (and of the
// settings directory, for its model text) share: values handed over in
// memory order, the model text of tag 272, and the stream a read is
// running on.

#include <cstdint>
#include <cstring>
#include <string>

class ZENTTiffTagStream;
class ZENTVQStoreManager;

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

// The model text a directory writes: the UTF-8 bytes of the store
// manager's version text (none without a manager) with the second
// character replaced by letter, which tells the directory kinds apart.
std::string modelTextOf(const ZENTVQStoreManager* manager, char letter);

// Character index of an ASCII tag written as text and its terminating zero.
inline void putCharacter(void* value, const std::string& text, std::uint32_t index)
{
    *static_cast<char*>(value) = index < text.size() ? text[index] : '\0';
}

// Reading tag 272: character 0 clears the manager's loaded version text,
// and every character is appended to it (a zero appends nothing). Nothing
// without a manager.
void takeModelCharacter(ZENTVQStoreManager* manager, std::uint32_t index, const void* value);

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
