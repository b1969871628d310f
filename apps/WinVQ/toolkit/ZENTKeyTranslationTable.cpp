/*
 * Turns virtual-key codes into the codes that key-down events carry. build inverts the keyboard
 * layout once: it asks for the key behind each character and stores the character under that key,
 * and later calls return at once. translateKeyDown looks in this table first and falls back to a
 * fixed list of keys that type no character. Before build, only that list gives results.
 */
#include "ZENTKeyTranslationTable.h"

#include "ZENTKeyEvent.h"

#include "MfcInput.h"
#include "MfcTypes.h"

void ZENTKeyTranslationTable::build()
{
    if (m_isBuilt) {
        return;
    }
    m_table.setSize(numberOfEntries);
    for (std::uint32_t i = 0; i < numberOfEntries; ++i) {
        m_table[i] = noCharacter;
    }
    // A later character that needs the same key and shift state wins.
    for (std::uint32_t c = 0; c < numberOfEntries; ++c) {
        // The result holds the virtual key in its low byte and the shift state in its high byte,
        // or -1 when no key types the character. On a US layout 'a' gives 0x041 (65) and 'A' 0x141
        // (321). Ctrl or Alt combinations start at 512 and are dropped by the range test.
        const std::int16_t key = outside::mfc::VkKeyScan(static_cast<char16_t>(c));
        if (key >= 0 && static_cast<std::uint32_t>(key) < numberOfEntries) {
            m_table[static_cast<std::uint32_t>(key)] = static_cast<unsigned char>(c & 0xFFu);
        }
    }
    m_isBuilt = true;
}

unsigned char ZENTKeyTranslationTable::getCharacter(std::uint32_t index) const
{
    if (!m_isBuilt || index >= numberOfEntries) {
        return noCharacter;
    }
    return m_table.getAt(index);
}

std::optional<ZENTKeyTranslationTable::KeyDown> ZENTKeyTranslationTable::translateKeyDown(
    std::uint32_t key, std::uint32_t modifiers) const
{
    if (key >= numberOfEntries) {
        return std::nullopt;
    }
    if (const unsigned char character = getCharacter(key); character != noCharacter) {
        return KeyDown { character, modifiers };
    }
    using namespace outside::mfc;
    struct Named {
        UINT key;
        std::uint16_t code;
    };
    static constexpr Named named[] = {
        { VK_END, ZENTKeyEvent::keyEnd },
        { VK_HOME, ZENTKeyEvent::keyHome },
        { VK_LEFT, ZENTKeyEvent::keyLeftArrow },
        { VK_UP, ZENTKeyEvent::keyUpArrow },
        { VK_RIGHT, ZENTKeyEvent::keyRightArrow },
        { VK_DOWN, ZENTKeyEvent::keyDownArrow },
        { VK_DELETE, ZENTKeyEvent::keyDelete },
    };
    for (const Named& n : named) {
        if (n.key == key) {
            return KeyDown { n.code, 0 };
        }
    }
    return std::nullopt;
}
