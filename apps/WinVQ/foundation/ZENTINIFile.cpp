// Storage, lookups, stores and language texts of ZENTINIFile. Reading and
// saving are in ZENTINIFileRead.cpp.
#include "ZENTINIFile.h"

#include "ZENTClassFactory.h"
#include "ZENTLogHook.h"
#include "ZENTMutex.h"

namespace {

// Doubles a list of strings or of string lists by exchanging the elements
// into the larger array (a copy of every nested list would cost as much as
// the whole contents).
void doubleBySwap(ZENTSequence<ZENTString>& list)
{
    // Sizes run 1, 2, 4, 8. The 0 case is met by the first addSection after removeAllSections,
    // where doubling alone would stay at 0. The caller's list object takes over the larger array,
    // so a reference to the list stays usable (appendKey relies on this), but references to its
    // elements do not.
    const std::uint32_t oldSize = list.getSize();
    ZENTSequence<ZENTString> grown(oldSize == 0 ? 1 : oldSize * 2);
    for (std::uint32_t i = 0; i < oldSize; ++i) {
        // The exchange moves the text only: the slot keeps its case rule.
        swap(grown[i], list[i]);
        grown[i].setIsCaseSensitive(list[i].getIsCaseSensitive());
    }
    list.swap(grown);
}

void doubleBySwap(ZENTSequence<ZENTSequence<ZENTString>>& list)
{
    // Each section's inner list changes place as a whole, so its strings keep their case rule and
    // nothing has to be restored here.
    const std::uint32_t oldSize = list.getSize();
    ZENTSequence<ZENTSequence<ZENTString>> grown(oldSize == 0 ? 1 : oldSize * 2);
    for (std::uint32_t i = 0; i < oldSize; ++i) {
        grown[i].swap(list[i]);
    }
    list.swap(grown);
}

ZENTString missingSectionText(const ZENTString& fileName, const ZENTString& section)
{
    return u".INI file '" + fileName + ZENTString(u"' is missing section '") + section
        + ZENTString(u"' (ZENTExceptionINIFileMissingSection)");
}

ZENTString missingKeyText(const ZENTString& fileName, const ZENTString& section, const ZENTString& key)
{
    return u".INI file '" + fileName + ZENTString(u"', section '") + section + ZENTString(u"', is missing entry '")
        + key + ZENTString(u"' (ZENTExceptionINIFileMissingKey)");
}

} // namespace

ZENTExceptionINIFileMissingSection::ZENTExceptionINIFileMissingSection(
    const ZENTString& fileName, const ZENTString& section)
    : ZENTException(missingSectionText(fileName, section).getWideString())
{
}

ZENTExceptionINIFileMissingKey::ZENTExceptionINIFileMissingKey(
    const ZENTString& fileName, const ZENTString& section, const ZENTString& key)
    : ZENTException(missingKeyText(fileName, section, key).getWideString())
{
}

ZENTINIFile::ZENTINIFile()
{
    // An object without a name must have a list of size 0, because requireFileNameLocked tests
    // exactly that.
    m_fileNames.setSize(0);
    makeKeySlotsCaseInsensitive(m_sectionNames, 0);
    makeKeySlotsCaseInsensitive(m_keyNames[0], 0);
    // The locking methods use this mutex, so none of them may be called earlier in the
    // constructor.
    m_mutex = createFromClassFactory<ZENTMutex>(globalClassFactory);
}

ZENTINIFile::~ZENTINIFile()
{
    // A destructor must not throw: a failed save has already logged its
    // exception's text when it was made.
    try {
        // Inside this destructor the virtual call to save reaches ZENTINIFile::save even for a
        // derived object, so an override of save does not run from here.
        saveIfModified();
    } catch (ZENTException* e) {
        delete e;
    } catch (...) {
        ZENTLogHook::writeExceptionEntry(u"INI file not saved: unexpected error\n");
    }
    // Deleted last because saveIfModified locks it; that lock is released by the time the call
    // returns or throws.
    delete m_mutex;
}

void ZENTINIFile::saveIfModified()
{
    ZENTMutexLock lock(m_mutex, -1);
    // The lock is held from the test through the save, so a store by another thread cannot fall
    // between the two.
    if (m_modified && !m_contentsIncomplete) {
        save();
    }
}

void ZENTINIFile::setFileName(const ZENTString& path)
{
    ZENTMutexLock lock(m_mutex, -1);
    // Replaces the whole list, so names set earlier are dropped. The contents already held are not
    // touched.
    m_fileNames.setSize(1);
    m_fileNames[0] = path;
}

void ZENTINIFile::setFileNames(const ZENTSequence<ZENTString>& paths)
{
    m_fileNames = paths;
}

ZENTSequence<ZENTString>& ZENTINIFile::getFileNames()
{
    return m_fileNames;
}

void ZENTINIFile::requireFileName()
{
    ZENTMutexLock lock(m_mutex, -1);
    requireFileNameLocked();
}

void ZENTINIFile::requireFileNameLocked()
{
    if (m_fileNames.getSize() == 0) {
        throw new ZENTExceptionINIFileMissingFileName;
    }
}

const ZENTString& ZENTINIFile::getFirstFileName()
{
    // Without file names this throws the sequence's invalid-index exception.
    return m_fileNames[0];
}

void ZENTINIFile::setIsReadOnly(bool readOnly)
{
    ZENTMutexLock lock(m_mutex, -1);
    m_readOnly = readOnly;
}

// --- storage -------------------------------------------------------------

void ZENTINIFile::makeKeySlotsCaseInsensitive(ZENTSequence<ZENTString>& keyNames, std::uint32_t first)
{
    // Runs over the spare slots as well as the used ones: the rule belongs to the slot and must be
    // there before a name is stored in it.
    for (std::uint32_t i = first; i < keyNames.getSize(); ++i) {
        keyNames[i].setIsCaseSensitive(false);
    }
}

void ZENTINIFile::removeAllSections()
{
    // The four lists are parallel, one index meaning the same section in each, so they are emptied
    // together with the count. Takes no lock itself, and leaves m_modified and the file names as
    // they are.
    m_sectionNames.setSize(0);
    m_keyCounts.setSize(0);
    m_keyNames.setSize(0);
    m_values.setSize(0);
    m_numberOfSections = 0;
}

std::uint32_t ZENTINIFile::findSection(const ZENTString& name)
{
    ZENTMutexLock lock(m_mutex, -1);
    // Only the first m_numberOfSections slots are in use; the list is usually longer, and its
    // spare slots must not match. The lowest matching index wins.
    for (std::uint32_t i = 0; i < m_numberOfSections; ++i) {
        if (m_sectionNames[i] == name) {
            return i;
        }
    }
    return notFound;
}

// Appends without looking for an existing section of that name, so callers run findSection first.
// A duplicate would lie behind the first one, where findSection does not reach it.
std::uint32_t ZENTINIFile::addSection(const ZENTString& name)
{
    ZENTMutexLock lock(m_mutex, -1);
    const std::uint32_t capacity = m_sectionNames.getSize();
    if (m_numberOfSections >= capacity) {
        doubleBySwap(m_sectionNames);
        m_keyCounts.setSize(ZENTSequence<std::uint32_t>::doubleSize);
        doubleBySwap(m_keyNames);
        doubleBySwap(m_values);
        // Slots moved from the old array kept their rule, so only new ones are marked: growing
        // from 4 to 8 marks 4 to 7. A new section's key list is wholly new, so its slots are
        // marked from 0.
        makeKeySlotsCaseInsensitive(m_sectionNames, capacity);
        for (std::uint32_t i = capacity; i < m_keyNames.getSize(); ++i) {
            makeKeySlotsCaseInsensitive(m_keyNames[i], 0);
        }
    }
    const std::uint32_t index = m_numberOfSections++;
    m_sectionNames[index] = name;
    m_keyCounts[index] = 0;
    return index;
}

std::uint32_t ZENTINIFile::findKey(std::uint32_t sectionIndex, const ZENTString& key)
{
    ZENTMutexLock lock(m_mutex, -1);
    // This also catches notFound itself, the largest 32-bit value, so the result of a failed
    // findSection can be passed straight in.
    if (sectionIndex >= m_numberOfSections) {
        return notFound;
    }
    ZENTSequence<ZENTString>& names = m_keyNames[sectionIndex];
    const std::uint32_t count = m_keyCounts[sectionIndex];
    for (std::uint32_t i = 0; i < count; ++i) {
        if (names[i] == key) {
            return i;
        }
    }
    return notFound;
}

// Looks for the section but not for the key: adding the same key twice makes two entries, and
// findKey returns the first.
std::uint32_t ZENTINIFile::addKey(const ZENTString& section, const ZENTString& key)
{
    ZENTMutexLock lock(m_mutex, -1);
    std::uint32_t s = findSection(section);
    if (s == notFound) {
        s = addSection(section);
    }
    return appendKey(s, key);
}

std::uint32_t ZENTINIFile::appendKey(std::uint32_t sectionIndex, const ZENTString& key)
{
    ZENTMutexLock lock(m_mutex, -1);
    // The reference stays good across the growth below, since doubleBySwap exchanges the contents
    // of this same list object.
    ZENTSequence<ZENTString>& names = m_keyNames[sectionIndex];
    const std::uint32_t count = m_keyCounts[sectionIndex];
    const std::uint32_t capacity = names.getSize();
    if (count >= capacity) {
        doubleBySwap(names);
        // Only the size of the name list is tested above, so the value list must grow in the same
        // step to keep a slot for each name.
        doubleBySwap(m_values[sectionIndex]);
        makeKeySlotsCaseInsensitive(names, capacity);
    }
    names[count] = key;
    m_values[sectionIndex][count] = ZENTString();
    // The count goes up once name and value are both in place; findKey looks at counted slots
    // only.
    m_keyCounts[sectionIndex] = count + 1;
    return count;
}

// The lock covers just the indexing, not the use of the returned reference. A caller sharing the
// object must hold the mutex for as long as it uses the result, and writing through it does not
// set m_modified.
ZENTString& ZENTINIFile::getValueAt(std::uint32_t sectionIndex, std::uint32_t keyIndex)
{
    ZENTMutexLock lock(m_mutex, -1);
    return m_values[sectionIndex][keyIndex];
}

void ZENTINIFile::setValueAt(std::uint32_t sectionIndex, std::uint32_t keyIndex, const ZENTString& value)
{
    ZENTMutexLock lock(m_mutex, -1);
    m_values[sectionIndex][keyIndex] = value;
}

void ZENTINIFile::storeValue(const ZENTString& section, const ZENTString& key, const ZENTString& value)
{
    // Held over search, creation and store, because s and k are right only while no other thread
    // changes the contents. The calls below lock again, which the re-entrant mutex allows.
    ZENTMutexLock lock(m_mutex, -1);
    std::uint32_t s = findSection(section);
    if (s == notFound) {
        s = addSection(section);
    }
    std::uint32_t k = findKey(s, key);
    if (k == notFound) {
        k = appendKey(s, key);
    }
    setValueAt(s, k, value);
    // Set even when the new text equals the old one, so such a store also leads to a save.
    m_modified = true;
}

// --- lookups -------------------------------------------------------------

std::uint32_t ZENTINIFile::requireSection(const ZENTString& section)
{
    // Takes no lock: the index is of use only while the caller holds one. The message names the
    // first file even when several were read, and without file names getFirstFileName throws its
    // own exception instead.
    const std::uint32_t s = findSection(section);
    if (s == notFound) {
        throw new ZENTExceptionINIFileMissingSection(getFirstFileName(), section);
    }
    return s;
}

std::uint32_t ZENTINIFile::requireKey(std::uint32_t sectionIndex, const ZENTString& section, const ZENTString& key)
{
    const std::uint32_t k = findKey(sectionIndex, key);
    if (k == notFound) {
        throw new ZENTExceptionINIFileMissingKey(getFirstFileName(), section, key);
    }
    return k;
}

bool ZENTINIFile::getIsSectionPresent(const ZENTString& section)
{
    ZENTMutexLock lock(m_mutex, -1);
    return findSection(section) != notFound;
}

bool ZENTINIFile::getIsKeyPresent(const ZENTString& section, const ZENTString& key)
{
    ZENTMutexLock lock(m_mutex, -1);
    const std::uint32_t s = findSection(section);
    return s != notFound && findKey(s, key) != notFound;
}

bool ZENTINIFile::getIsKeyPresent(std::uint32_t sectionIndex, const ZENTString& key)
{
    ZENTMutexLock lock(m_mutex, -1);
    return findKey(sectionIndex, key) != notFound;
}

void ZENTINIFile::getRawString(const ZENTString& section, const ZENTString& key, ZENTString& value)
{
    ZENTMutexLock lock(m_mutex, -1);
    const std::uint32_t s = requireSection(section);
    // Both lookups come before the assignment, so a missing section or key leaves the caller's
    // value as it was. The typed getters share this, as they convert only after this call returns.
    value = getValueAt(s, requireKey(s, section, key));
}

void ZENTINIFile::getString(const ZENTString& section, const ZENTString& key, ZENTString& value)
{
    ZENTString raw;
    getRawString(section, key, raw);
    const std::uint32_t length = raw.getLength();
    // For "abc" with its quotes the length is 5, and mid(1, 3) gives abc. Text that does not start
    // with a quote is passed on whole.
    if (length > 2 && raw.getCharacter(0) == u'"') {
        // The last character goes whatever it is.
        value = raw.mid(1, length - 2);
    } else {
        value = raw;
    }
}

ZENTString& ZENTINIFile::getString(std::uint32_t sectionIndex, const ZENTString& key)
{
    ZENTMutexLock lock(m_mutex, -1);
    // Tested separately because findKey would report notFound as a missing key, and the exception
    // below would then index m_sectionNames with it.
    if (sectionIndex == notFound) {
        throw new ZENTExceptionINIFileGetStringBadParameter;
    }
    const std::uint32_t k = findKey(sectionIndex, key);
    if (k == notFound) {
        throw new ZENTExceptionINIFileMissingKey(getFirstFileName(), m_sectionNames[sectionIndex], key);
    }
    // Hands out the stored slot itself, with any quotes still in it, unlike the overload that
    // takes a section name.
    return getValueAt(sectionIndex, k);
}

void ZENTINIFile::getUnsignedLong(const ZENTString& section, const ZENTString& key, std::uint32_t& value)
{
    ZENTString raw;
    getRawString(section, key, raw);
    // The conversion works on the local copy, so it needs no lock.
    value = raw.toUnsignedLong();
}

void ZENTINIFile::getInt(const ZENTString& section, const ZENTString& key, std::int32_t& value)
{
    ZENTString raw;
    getRawString(section, key, raw);
    value = raw.toInt();
}

void ZENTINIFile::getDouble(const ZENTString& section, const ZENTString& key, double& value)
{
    ZENTString raw;
    getRawString(section, key, raw);
    value = raw.toDouble();
}

void ZENTINIFile::getBool(const ZENTString& section, const ZENTString& key, bool& value)
{
    ZENTString raw;
    getRawString(section, key, raw);
    value = raw.getIsTrue();
}

bool ZENTINIFile::getIsValueEqual(const ZENTString& section, const ZENTString& key, const ZENTString& expected)
{
    ZENTString value;
    // Surrounding quotes are gone before the comparison, so expected is given without them. A
    // missing section or key throws instead of giving false.
    getString(section, key, value);
    return value.equals(expected, false);
}

void ZENTINIFile::getSectionNames(ZENTSequence<ZENTString>& names)
{
    ZENTMutexLock lock(m_mutex, -1);
    // Sized by the number of sections, not by m_sectionNames, whose spare slots would show up as
    // extra names.
    names.setSize(m_numberOfSections);
    for (std::uint32_t i = 0; i < m_numberOfSections; ++i) {
        names[i] = m_sectionNames[i];
    }
}

void ZENTINIFile::getKeyNames(const ZENTString& section, ZENTSequence<ZENTString>& keys)
{
    ZENTMutexLock lock(m_mutex, -1);
    // Throws for a missing section before keys is resized, so the caller's list is then unchanged.
    const std::uint32_t s = requireSection(section);
    const std::uint32_t count = m_keyCounts[s];
    keys.setSize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        keys[i] = m_keyNames[s][i];
    }
}

bool ZENTINIFile::findSectionWithKeyValue(const ZENTString& key, const ZENTString& value, ZENTString& section)
{
    ZENTMutexLock lock(m_mutex, -1);
    // Searches in section order, then key order, and stops at the first hit. Values are compared
    // as stored, without removing quotes as getIsValueEqual does; section is untouched when
    // nothing matches.
    for (std::uint32_t s = 0; s < m_numberOfSections; ++s) {
        const std::uint32_t count = m_keyCounts[s];
        for (std::uint32_t k = 0; k < count; ++k) {
            if (m_keyNames[s][k].equals(key, false) && m_values[s][k].equals(value, false)) {
                section = m_sectionNames[s];
                return true;
            }
        }
    }
    return false;
}

// --- language texts --------------------------------------------------------

ZENTString ZENTINIFile::getTextSectionName(const ZENTString& group)
{
    ZENTString language;
    // Read again on each call, so a changed language entry applies from the next lookup on. If the
    // entry is missing, the exception goes on to the caller.
    getString(ZENTString("Language"), ZENTString("Language"), language);
    return language + group + ZENTString("Text");
}

std::uint32_t ZENTINIFile::getTextSectionIndex(const ZENTString& group)
{
    ZENTMutexLock lock(m_mutex, -1);
    const std::uint32_t s = findSection(getTextSectionName(group));
    if (s == notFound) {
        // The exception carries the group as passed in, for instance MessageBox, and not the
        // composed name EnglishMessageBoxText that was searched for.
        throw new ZENTExceptionINIFileMissingSection(getFirstFileName(), group);
    }
    return s;
}

ZENTString& ZENTINIFile::getTextString(const ZENTString& group, const ZENTString& key)
{
    // One lock spans both steps, so the section index still fits when getString uses it.
    ZENTMutexLock lock(m_mutex, -1);
    return getString(getTextSectionIndex(group), key);
}

// --- stores ----------------------------------------------------------------

void ZENTINIFile::setString(const ZENTString& section, const ZENTString& key, const ZENTString& value)
{
    storeValue(section, key, value);
}

void ZENTINIFile::setUnsignedLong(const ZENTString& section, const ZENTString& key, std::uint32_t value)
{
    ZENTString text;
    // 3000000000 is stored as -1294967296, which has the same 32 bits.
    text.format(u"%d", static_cast<std::int32_t>(value));
    storeValue(section, key, text);
}

void ZENTINIFile::setInt(const ZENTString& section, const ZENTString& key, std::int32_t value)
{
    ZENTString text;
    text.format(u"%d", value);
    storeValue(section, key, text);
}

void ZENTINIFile::setDouble(const ZENTString& section, const ZENTString& key, double value)
{
    ZENTString text;
    // Digits past the sixth decimal are lost: 0.1234567 is stored as 0.123457, and 0.0000001 as
    // 0.000000, which reads back as 0.
    text.format(u"%f", value);
    storeValue(section, key, text);
}
