/*
 * Builds the model text for a directory to write and, when reading, collects it one character at a
 * time in the store manager.
 */
#include "ZENTColourMapIFDInterfaceValues.h"

#include "ZENTVQStoreManager.h"

namespace ZENTColourMapIFDInterfaceValues {

std::string modelTextOf(const ZENTVQStoreManager* manager, char letter)
{
    std::string text;
    if (manager != nullptr) {
        manager->getVersionText().toStdString(text);
    }
    if (text.size() > 1) {
        text[1] = letter;
    }
    return text;
}

void takeModelCharacter(ZENTVQStoreManager* manager, std::uint32_t index, const void* value)
{
    if (manager == nullptr) {
        return;
    }
    // Index 0 must come first, or text from an earlier directory stays in front.
    if (index == 0) {
        manager->clearLoadedVersionText();
    }
    manager->appendLoadedVersionCharacter(*static_cast<const char*>(value));
}

} // namespace ZENTColourMapIFDInterfaceValues
