// The setting-name table, full names and their resolution.

#include "ZENTString.h"
#include "ZENTUTF8.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQSettingsLock.h"
#include "ZENTVQState.h"

#include <algorithm>

namespace {

constexpr std::size_t longestName = 127;

// The UTF-8 form of text, cut to at most longestName bytes without
// splitting a character.
std::string shortName(const ZENTString& text)
{
    std::string name = ZENTUTF8::encode(text.getWideString(), text.getLength());
    if (name.size() > longestName) {
        std::size_t end = longestName;
        // name[end] is the first byte to be cut off. While it is a continuation byte (10xxxxxx),
        // its character began earlier, so the cut moves back to that start: a two-byte character
        // at bytes 126 and 127 leaves 126 bytes.
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0u) == 0x80u) {
            --end;
        }
        name.resize(end);
    }
    return name;
}

bool inTable(std::int32_t index)
{
    return index >= 0 && index < ZENTVQSetting::NameStore::entryCount;
}

} // namespace

// The table gets its full size here and set and clear only change entries in place, so inTable can
// check an index before the lock is taken.
ZENTVQSetting::NameStore::NameStore()
    : m_names(std::size_t(entryCount))
{
}

ZENTVQSetting::NameStore::~NameStore() = default;

void ZENTVQSetting::NameStore::set(std::int32_t index, const ZENTString& name)
{
    // An index outside the table is ignored silently; the caller gets no sign that nothing was
    // stored.
    if (inTable(index)) {
        ZENTVQSettingsLock lock;
        m_names[std::size_t(index)] = shortName(name);
    }
}

void ZENTVQSetting::NameStore::clear(std::int32_t index)
{
    if (inTable(index)) {
        ZENTVQSettingsLock lock;
        m_names[std::size_t(index)].reset();
    }
}

// Takes no lock itself. The pointer leads into the table, so callers hold ZENTVQSettingsLock from
// before the call until they have copied or compared the text.
const std::string* ZENTVQSetting::NameStore::get(std::int32_t index) const
{
    if (!inTable(index)) {
        return nullptr;
    }
    // A name set to empty text still counts as a name and gives a non-null pointer; only an entry
    // never set or cleared gives null.
    const std::optional<std::string>& name = m_names[std::size_t(index)];
    return name ? &*name : nullptr;
}

ZENTVQSetting::NameStore& ZENTVQSetting::getNameStore()
{
    // Never destroyed: the macro player's thread may resolve names while
    // the program ends.
    static NameStore* const store = new NameStore;
    return *store;
}

void ZENTVQSetting::setName(const ZENTString& name) const
{
    // Names belong to the index, not to this object: settings with the same index share one name.
    getNameStore().set(m_settingIndex, name);
}

ZENTString& ZENTVQSetting::getSettingName(ZENTString& result, std::int32_t index) const
{
    ZENTVQSettingsLock lock;
    const std::string* name = getNameStore().get(index);
    result = name ? ZENTString(*name) : ZENTString();
    return result;
}

ZENTString& ZENTVQSetting::getFullName(ZENTString& result, std::int32_t index) const
{
    ZENTVQSettingsLock lock;
    // Must come before findState, whose result is dereferenced without a check.
    if (!hasState(index)) {
        result = ZENTString("unknownState.undefined");
        return result;
    }
    const ZENTVQState* state = findState(index);
    const std::string* name = getNameStore().get(index);
    ZENTString full = state->getName() + ZENTString(".");
    full += name ? ZENTString(*name) : ZENTString("undefined");
    result = full;
    return result;
}

std::int32_t ZENTVQSetting::indexFromName(const ZENTString& fullName) const
{
    const std::int32_t lastDot = fullName.reverseFind(u'.');
    ZENTString stateName;
    ZENTString settingName;
    if (lastDot >= 0) {
        // The state name ends at the first dot and the setting name starts after the last, so
        // "a.b.c" gives "a" and "c".
        stateName = fullName.left(fullName.find(u'.', 0));
        settingName = fullName.mid(std::uint32_t(lastDot) + 1, fullName.getLength() - std::uint32_t(lastDot) - 1);
    }
    ZENTVQSettingsLock lock;
    const ZENTVQState* state = findStateByName(stateName);
    // findIndexByName locks again while this lock is held, so the lock must allow nesting on one
    // thread.
    return findIndexByName(settingName, state->getFirst(), state->getLast());
}

std::int32_t ZENTVQSetting::findIndexByName(const ZENTString& name, std::int32_t first, std::int32_t last) const
{
    const std::string wanted = ZENTUTF8::encode(name.getWideString(), name.getLength());
    ZENTVQSettingsLock lock;
    const NameStore& names = getNameStore();
    // last is included, and a negative first starts at 0: -5 to 2 tries 0, 1 and 2.
    for (std::int64_t index = std::max<std::int64_t>(first, 0); index <= last; ++index) {
        if (index >= NameStore::entryCount) {
            break;
        }
        const std::string* stored = names.get(std::int32_t(index));
        // The comparison is exact, case included; among duplicates the lowest index wins.
        if (stored != nullptr && *stored == wanted) {
            return std::int32_t(index);
        }
    }
    // An empty range ends here too. The exception is thrown as a pointer, so handlers must catch
    // it as one.
    throw new ZENTExceptionVQStateInvalidInternalSetting;
}
