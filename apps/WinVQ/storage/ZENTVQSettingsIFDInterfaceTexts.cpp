// The settings directory's text tags: the names of the colour maps the
// schemes select (65176), the configuration INI file (65265) and the part
// region text (65271).
//
// Texts are written one character per element, its low 8 bits, and a zero.
// On reading, the bytes are taken as UTF-8 when they form valid UTF-8 and
// otherwise one character per byte (U+0000 to U+00FF), so that ASCII and
// UTF-8 read as before and a name with characters from 128 to 255, which
// the writer put down byte for byte, comes back as it was.

#include "ZENTVQSettingsIFDInterface.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingsIFDInterfaceCoding.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace ZENTVQSettingsIFDCoding;

namespace {

// A setting index, like the two below it; each goes to getValueSetting or into a ZENTVQSetting
// unchanged.
constexpr std::int32_t sharedConfigIniFile = 34;
constexpr std::int32_t cScanPartRegionString = 2982;
constexpr std::int32_t cScanPersistArm = 3000;
constexpr std::int32_t schemeSetting = 0; // CMOScheme within an option set
constexpr std::uint32_t schemeCount = ZENTVQSharedSettings::optionSetCount;

constexpr std::uint16_t tagSchemeNames = 65176;
constexpr std::uint16_t tagConfigIniText = 65265;
constexpr std::uint16_t tagPartRegionText = 65271;
constexpr std::uint32_t levelNotice = 5;

// The program-wide configuration text and the texts read from tag 65271,
// which settings refer to until the program ends.
std::mutex s_textsLock;
// Created on first use and kept at the same address from then on, because applied settings carry a
// pointer to it rather than to a copy made here.
ZENTString* s_configurationText = nullptr;
std::vector<std::unique_ptr<ZENTString>>* s_readTexts = nullptr;

// The lock makes sure that two first callers cannot each create a text. Every later call returns
// the same object.
ZENTString& configurationText()
{
    std::lock_guard<std::mutex> guard(s_textsLock);
    if (s_configurationText == nullptr) {
        s_configurationText = new ZENTString();
    }
    return *s_configurationText;
}

// Stores a copy and returns its address. The vector holds unique_ptrs, so when it grows only the
// pointers move and addresses handed out earlier stay valid. Nothing is taken out again, so each
// text read adds one entry.
const ZENTString* keepReadText(const ZENTString& text)
{
    std::lock_guard<std::mutex> guard(s_textsLock);
    if (s_readTexts == nullptr) {
        s_readTexts = new std::vector<std::unique_ptr<ZENTString>>();
    }
    s_readTexts->push_back(std::make_unique<ZENTString>(text));
    return s_readTexts->back().get();
}

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool isValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t length = 0;
        // These bounds apply to the first continuation byte only; the later ones may be anything
        // from 0x80 to 0xBF.
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // C0 and C1 fall through to the rejection below, since they could only start overlong
            // forms of characters under U+0080.
            length = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 2;
            // After E0 a byte below A0 would be an overlong form, and after ED a byte above 9F
            // would encode a surrogate (ED A0 80 is U+D800).
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 3;
            // F0 90 80 80 is U+10000, the first character that needs four bytes, and F4 8F BF BF
            // is U+10FFFF, the last one allowed.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // i + length is the index of the last continuation byte, so a sequence cut off by the end
        // is refused before the loop reads past it. With 2 bytes, E2 82 gives 0 + 2 >= 2 and
        // fails.
        if (i + length >= bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            const std::uint8_t min = k == 1 ? low : 0x80;
            const std::uint8_t max = k == 1 ? high : 0xBF;
            if (next < min || next > max) {
                return false;
            }
        }
        i += length + 1;
    }
    return true;
}

// The low 8 bits of each character and a zero.
std::string lowBytesOf(const ZENTString& text)
{
    // A character above U+00FF loses its upper bits: U+0141 is written as 0x41. An empty text
    // still gives one byte, the zero.
    std::string bytes;
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        bytes += static_cast<char>(text.getCharacter(i) & 0xFF);
    }
    bytes += '\0';
    return bytes;
}

// An index past the end reads as 0, so the getters stay within the text whatever index they are
// asked for.
std::uint8_t byteAt(const std::string& bytes, std::uint32_t index)
{
    return index < bytes.size() ? static_cast<std::uint8_t>(bytes[index]) : 0u;
}

} // namespace

const ZENTString& ZENTVQSettingsIFDInterface::getConfigurationText()
{
    return configurationText();
}

// Gathers one text across calls and returns true on the zero that completes it; the caller then
// fetches it with takeCollectedText. A limit of 0 means no limit.
bool ZENTVQSettingsIFDInterface::collectTextByte(
    std::uint16_t tag, std::uint32_t index, std::uint8_t byte, std::uint32_t limit)
{
    // Drops what a previous read left behind if it stopped before its zero. Later texts of the
    // same tag start at a higher index and rely on takeCollectedText having emptied the buffer.
    if (index == 0) {
        m_textBuffer.clear();
        m_isTextCut = false;
    }
    // Tested before the limit, so that a text that is too long still ends at its zero and is
    // delivered cut to the limit.
    if (byte == 0) {
        return true;
    }
    if (limit != 0 && m_textBuffer.size() >= limit) {
        // The flag keeps the notice to one per text, not one per surplus byte.
        if (!m_isTextCut) {
            m_isTextCut = true;
            ZENTString text;
            text.format(u"Text of tag %d is longer than %d characters; the rest is ignored\n", static_cast<int>(tag),
                static_cast<int>(limit));
            ZENTLogEntryHook::write(levelNotice, text.getWideString());
        }
        return false;
    }
    m_textBuffer += static_cast<char>(byte);
    return false;
}

// Hands over the gathered text and resets the buffer and the cut flag for the next one in the tag.
ZENTString ZENTVQSettingsIFDInterface::takeCollectedText()
{
    ZENTString text;
    if (isValidUtf8(m_textBuffer)) {
        text.assign(m_textBuffer);
    } else {
        for (const char c : m_textBuffer) {
            // The step through uint8_t matters where char is signed: byte E9 becomes U+00E9, while
            // a direct cast would extend the sign to U+FFE9.
            text.appendCharacter(static_cast<char16_t>(static_cast<std::uint8_t>(c)));
        }
    }
    m_textBuffer.clear();
    m_isTextCut = false;
    return text;
}

// Colour-map names of the schemes ---------------------------------------------------

void ZENTVQSettingsIFDInterface::getColourMapSchemeNamesCount(std::uint32_t* count)
{
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    // The count call builds the bytes of all schemes, and getColourMapSchemeNames only reads from
    // them, so the count has to be asked for first. Each scheme adds its zero even without a name,
    // which keeps the position equal to the scheme number: "AB" and an empty name give 41 42 00
    // 00.
    m_schemeNames.clear();
    for (std::uint32_t scheme = 0; scheme < schemeCount; ++scheme) {
        const std::uint32_t map = wordOf(ZENTVQSharedSettings::firstOptionSetIndex
            + ZENTVQSharedSettings::optionSetSize * std::int32_t(scheme) + schemeSetting);
        // A scheme of a map the library no longer has is written without a
        // name, which selects map 0 when read.
        m_schemeNames
            += lowBytesOf(map < library->getNumberOfColourMaps() ? library->getColourMapName(map) : ZENTString());
    }
    *count = static_cast<std::uint32_t>(m_schemeNames.size());
}

void ZENTVQSettingsIFDInterface::getColourMapSchemeNames(std::uint32_t index, void* value)
{
    *static_cast<std::uint8_t*>(value) = byteAt(m_schemeNames, index);
}

// Takes one byte per call. Each completed name is looked up in the library, and the map number
// found is applied to the scheme whose turn it is.
void ZENTVQSettingsIFDInterface::setColourMapSchemeNames(std::uint32_t index, const void* value)
{
    if (index == 0) {
        m_schemeCounter = 0;
    }
    if (!collectTextByte(tagSchemeNames, index, *static_cast<const std::uint8_t*>(value), textBufferCharacters)) {
        return;
    }
    const ZENTString name = takeCollectedText();
    // Names beyond the last scheme are still collected and dropped, so surplus entries do no harm.
    if (m_schemeCounter < schemeCount) {
        const std::uint32_t map = getProgrammableColourLUTFactory()->findColourMapByName(name);
        applyWord(ZENTVQSharedSettings::firstOptionSetIndex
                + ZENTVQSharedSettings::optionSetSize * std::int32_t(m_schemeCounter) + schemeSetting,
            unitPlain, map);
    }
    // Counted for every name, empty ones too, so that the following names stay with their own
    // schemes.
    ++m_schemeCounter;
}

// The configuration INI file ------------------------------------------------------

void ZENTVQSettingsIFDInterface::getConfigIniTextCount(std::uint32_t* count)
{
    ZENTString text;
    m_masterState->getValueSetting(cScanPersistArm).toString(text, 0);
    m_configText = lowBytesOf(text);
    *count = static_cast<std::uint32_t>(m_configText.size());
}

void ZENTVQSettingsIFDInterface::getConfigIniText(std::uint32_t index, void* value)
{
    *static_cast<std::uint8_t*>(value) = byteAt(m_configText, index);
}

// Turns the file name read from the tag into a full path and applies that path as the setting.
// Nothing is applied until the zero arrives.
void ZENTVQSettingsIFDInterface::setConfigIniText(std::uint32_t index, const void* value)
{
    if (!collectTextByte(tagConfigIniText, index, *static_cast<const std::uint8_t*>(value), textBufferCharacters)) {
        return;
    }
    const ZENTString read = takeCollectedText();
    ZENTString text;
    // Without the wizard the name read is not used and an empty text is applied.
    if (ZENTVQSystemInfo::getIsWizardAvailable()) {
        std::string name;
        read.toStdString(name);
        ZENTVQWizardSettingsHandlerSingleton handler;
        text.assign(handler.getInstance()->getFullIniFilePath(name));
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        // A path that does not exist is replaced by a fixed file name in the program folder, so
        // the setting does not keep the unresolved path.
        if (!file->exists(text)) {
            ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
            text = info->getProgramFolder() + ZENTString(u"\\missing_file.ini");
        }
    }
    // The shared object is overwritten in place, so the text behind earlier settings that point to
    // it changes as well.
    ZENTString& shared = configurationText();
    shared = text;
    applySetting(ZENTVQSetting(m_instanceSphereIndex, sharedConfigIniFile, unitPlain, &std::as_const(shared)));
}

// The part region text --------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getPartRegionTextCount(std::uint32_t* count)
{
    // Cleared first, so that after the early return below the getter yields zeros and not the
    // previous text.
    m_partRegionText.clear();
    const ZENTVQSetting region = m_masterState->getValueSetting(cScanPartRegionString);
    // The text is asked for only when the value is of the text kind; any other kind counts as no
    // text.
    const ZENTString* text = region.getKind() == ZENTVQValue::kindText ? region.getText() : nullptr;
    if (text == nullptr || region.getKind6Value() == 0xFFFFFFFFu) {
        *count = 0;
        // No text gives a count of 0, whereas a text that is present but empty gives 1 for its
        // zero.
        return;
    }
    m_partRegionText = lowBytesOf(*text);
    *count = static_cast<std::uint32_t>(m_partRegionText.size());
}

void ZENTVQSettingsIFDInterface::getPartRegionText(std::uint32_t index, void* value)
{
    // This tag holds a whole word per character, unlike the two above with a byte each; the reader
    // below takes the low 8 bits back out.
    putWord(value, byteAt(m_partRegionText, index));
}

void ZENTVQSettingsIFDInterface::setPartRegionText(std::uint32_t index, const void* value)
{
    // The limit of 0 lets a region text be of any length.
    if (!collectTextByte(tagPartRegionText, index, static_cast<std::uint8_t>(wordAt(value) & 0xFFu), 0)) {
        return;
    }
    // The setting gets a bare pointer, so the text is moved to storage that outlives this object
    // and the local result.
    const ZENTString* text = keepReadText(takeCollectedText());
    applySetting(ZENTVQSetting(m_instanceSphereIndex, cScanPartRegionString, unitPlain, text));
}
