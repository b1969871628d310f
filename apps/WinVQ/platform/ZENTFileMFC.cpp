/*
 * Carries out file reading, writing, copying, deletion and lookup over win::File and a folder
 * search, and turns platform error numbers into the program's open codes. An open records path and
 * mode first; later calls take the details of their exceptions from them, and the mode decides
 * whether writes go to the end. Copying and the existence test work on files of their own, so the
 * file this object holds is left alone. Exceptions are thrown as pointers made with new, so
 * whoever catches one has to delete it.
 */
#include "ZENTFileMFC.h"

#include "ZENTFileNTFSMFC.h"
#include "ZENTLogEntryHook.h"

#include "WinErrors.h"
#include "WinTime.h"

#include <cstdio>
#include <string>
#include <vector>

namespace win = outside::win;

namespace {

std::string toBytes(const ZENTString& text)
{
    std::string bytes;
    text.toStdString(bytes);
    return bytes;
}

// What a second open of a file gives when the first one allows nothing.
constexpr unsigned exclusive = win::shareNone;

} // namespace

ZENTFileMFC::~ZENTFileMFC()
{
    // Ends a search still running; close() ends only the file and leaves the search open.
    m_search.close();
}

// Several platform numbers share one open code, so the original number can't be recovered from the
// result. A number without a case, such as a sharing violation, becomes errorOther.
std::uint32_t ZENTFileMFC::codeFromPlatformError(std::uint32_t error)
{
    switch (error) {
    case win::error::success:
        return errorNone;
    case win::error::fileNotFound:
    case win::error::noMoreFiles:
        return errorFileNotFound;
    case win::error::pathNotFound:
    case win::error::invalidDrive:
    case win::error::notSameDevice:
    case win::error::invalidName:
    case win::error::badPathname:
    case win::error::directory:
        return errorBadPath;
    case win::error::diskFull:
        return errorFull;
    case win::error::handleEof:
        return errorEndOfFile;
    case 131: // negative seek
        return errorBadSeek;
    default:
        return errorOther;
    }
}

void ZENTFileMFC::fail(const char* cause, std::uint32_t platformError) const
{
    throw new ZENTExceptionFileError(
        m_path, m_mode, ZENTString(cause), static_cast<int>(codeFromPlatformError(platformError)));
}

// Reports failure by its code instead of throwing; open() wraps it and adds the exception. Path
// and mode are stored before the attempt, so they describe a failed open too.
std::uint32_t ZENTFileMFC::tryOpen(const ZENTString& path, const ZENTFileMode& mode)
{
    m_path = path;
    m_mode = mode;
    win::FileAccess access = win::FileAccess::Read;
    win::FileCreation creation = win::FileCreation::OpenExisting;
    if (mode.getIsWrite()) {
        access = win::FileAccess::Write;
        // Appending keeps what an existing file holds, while a plain write starts it empty. Both
        // create a missing file; a read never does.
        creation = mode.getIsAppend() ? win::FileCreation::OpenAlways : win::FileCreation::CreateAlways;
    }
    const std::uint32_t code = codeFromPlatformError(m_file.open(toBytes(path), access, creation, exclusive));
    if (code == errorNone && mode.getIsWrite()) {
        grantUsersAccess(path);
    }
    // Read before anything else can fail on this thread.
    const std::string cause = code == errorNone ? std::string() : win::describeErrno(win::getLastErrno());
    // After a successful open the cause is "Unknown" as well, so it means something only next to a
    // code other than errorNone.
    m_openFailureCause = ZENTString(cause.empty() ? "Unknown" : cause.c_str());
    return code;
}

void ZENTFileMFC::open(const ZENTString& path, const ZENTFileMode& mode)
{
    const std::uint32_t code = tryOpen(path, mode);
    if (code != errorNone) {
        throw new ZENTExceptionFileError(m_path, m_mode, m_openFailureCause, static_cast<int>(code));
    }
}

std::uint32_t ZENTFileMFC::read(void* buffer, std::uint32_t count)
{
    // This count asks for the whole file, not for the rest of it, so the position has to be at the
    // start and the buffer has to hold getLength() bytes. With 10 bytes in the file and the
    // position at 4, only 6 arrive and the short read below throws.
    if (count == 0xFFFFFFFFu) {
        count = getLength();
    }
    std::size_t got = 0;
    const std::uint32_t error = m_file.read(buffer, count, got);
    if (error != win::error::success) {
        fail("Read failure", error);
    }
    // A short read is an error here, not a smaller result; the bytes that did arrive are already
    // in the buffer. A caller that wants the tail of a file has to work out its size first.
    if (got < count) {
        throw new ZENTExceptionFileError(
            m_path, m_mode, ZENTString("Too few bytes read"), static_cast<int>(errorShortRead));
    }
    return static_cast<std::uint32_t>(got);
}

std::uint32_t ZENTFileMFC::getLength()
{
    const std::int64_t length = m_file.getLength();
    // A length the platform can't give counts as 0, which a caller can't tell from an empty file.
    if (length < 0) {
        return 0;
    }
    // Held in 32 bits: larger files clamp.
    return length > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<std::uint32_t>(length);
}

void ZENTFileMFC::close()
{
    m_file.close();
    // The mode stays, so an exception thrown after this carries an empty path with the old mode.
    m_path = "";
}

void ZENTFileMFC::write(const void* data, std::uint32_t byteCount)
{
    // Goes to the end before each write, so that a seek or read in between can't make an append
    // overwrite earlier data.
    if (m_mode.getIsAppend()) {
        if (const std::uint32_t error = m_file.seek(0, win::SeekOrigin::End)) {
            fail("Seek failure", error);
        }
    }
    if (const std::uint32_t error = m_file.write(data, byteCount)) {
        fail("Write failure", error);
    }
}

// Puts the time before the text and writes both in one call. No line end is added, so the text has
// to bring its own; a null text writes the stamp alone.
void ZENTFileMFC::writeLine(const char* text, bool flush)
{
    if (m_mode.getIsAppend()) {
        if (const std::uint32_t error = m_file.seek(0, win::SeekOrigin::End)) {
            fail("Seek failure", error);
        }
    }
    const win::SystemTime t = win::getSystemTime();
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d.%03d ", t.day, t.month, t.year, t.hour, t.minute,
        t.second, t.milliseconds);
    std::string line(stamp);
    for (std::size_t i = 0; text != nullptr && text[i] != 0; ++i) {
        // The limit counts the stamp too. The line is still only in memory here, so a text that is
        // too long leaves nothing of itself in the file.
        if (line.size() > maximumLineBytes) {
            throw new ZENTExceptionFileMFCStringTooLong;
        }
        const char c = text[i];
        // A bare newline gets its carriage return: "a\nb" becomes "a\r\nb", while "a\r\nb" stays
        // as it is. Testing i > 0 first keeps text[i - 1] inside the text, and a newline in first
        // place is copied unchanged.
        if (c == '\n' && i > 0 && text[i - 1] != '\r') {
            line += "\r\n";
        } else {
            line += c;
        }
    }
    if (const std::uint32_t error = m_file.write(line.data(), line.size())) {
        fail("Write failure", error);
    }
    if (flush) {
        if (const std::uint32_t error = m_file.flush()) {
            fail("Flush failure", error);
        }
    }
}

void ZENTFileMFC::seek(std::int64_t offset, int origin)
{
    // 1 is the current position and 2 the end; any other number counts from the beginning.
    const win::SeekOrigin from = origin == 1 ? win::SeekOrigin::Current
        : origin == 2                        ? win::SeekOrigin::End
                                             : win::SeekOrigin::Begin;
    if (const std::uint32_t error = m_file.seek(offset, from)) {
        fail("Seek failure", error);
    }
}

std::int64_t ZENTFileMFC::getPosition()
{
    return m_file.getPosition();
}

bool ZENTFileMFC::exists(const ZENTString& path)
{
    // A file of our own, so that a file this object holds open stays open.
    // A file that another open holds exclusively exists too: the sharing
    // violation says so.
    win::File probe;
    const std::uint32_t error = probe.open(toBytes(path), win::FileAccess::Read, win::FileCreation::OpenExisting,
        win::shareRead | win::shareWrite | win::shareDelete);
    // Any other error, a refused access included, gives false.
    return error == win::error::success || error == win::error::sharingViolation;
}

ZENTString ZENTFileMFC::getFileName()
{
    const std::string full = m_file.getFullPath();
    const std::size_t slash = full.find_last_of('\\');
    return ZENTString(slash == std::string::npos ? full : full.substr(slash + 1));
}

ZENTString ZENTFileMFC::getFilePath()
{
    return ZENTString(m_file.getFullPath());
}

bool ZENTFileMFC::isAtEnd()
{
    // Uses the platform's 64-bit length, not the clamped getLength(), so that a file over 4 GB
    // doesn't seem to end at the clamp.
    return m_file.getPosition() == m_file.getLength();
}

void ZENTFileMFC::remove(const ZENTString& path)
{
    if (const std::uint32_t error = win::deleteFile(toBytes(path))) {
        // Names the path given here, which need not be the open file's, along with the mode of the
        // last open.
        throw new ZENTExceptionFileError(
            path, m_mode, ZENTString("Remove failure"), static_cast<int>(codeFromPlatformError(error)));
    }
}

// Gives false when either file can't be opened, but throws when the transfer itself fails; the
// destination then keeps the blocks written so far.
bool ZENTFileMFC::copy(const ZENTString& source, const ZENTString& destination)
{
    // The source is opened first, so that a missing source never empties
    // the destination.
    win::File from;
    if (from.open(toBytes(source), win::FileAccess::Read, win::FileCreation::OpenExisting, exclusive)) {
        return false;
    }
    win::File to;
    if (to.open(toBytes(destination), win::FileAccess::Write, win::FileCreation::CreateAlways, exclusive)) {
        return false;
    }
    grantUsersAccess(destination);
    std::vector<char> block(copyBlockBytes);
    for (;;) {
        std::size_t got = 0;
        if (const std::uint32_t error = from.read(block.data(), block.size(), got)) {
            throw new ZENTExceptionFileError(source, ZENTFileMode(false, false), ZENTString("Copy read failure"),
                static_cast<int>(codeFromPlatformError(error)));
        }
        // Only a read of 0 bytes ends the loop. A file of 2500 bytes goes over as 1000, 1000 and
        // 500, and the fourth read ends it; writing got bytes, not the block size, keeps the last
        // part exact.
        if (got == 0) {
            break;
        }
        if (const std::uint32_t error = to.write(block.data(), got)) {
            throw new ZENTExceptionFileError(destination, ZENTFileMode(true, false), ZENTString("Copy write failure"),
                static_cast<int>(codeFromPlatformError(error)));
        }
    }
    return true;
}

bool ZENTFileMFC::findFirst(const ZENTString& pattern, ZENTString& name)
{
    win::FindData entry;
    // When nothing matches, name is left as the caller had it.
    if (!m_search.findFirst(toBytes(pattern), entry)) {
        return false;
    }
    name = ZENTString(entry.name);
    return true;
}

bool ZENTFileMFC::findNext(ZENTString& name)
{
    // Guards a call made before any search was started.
    if (!m_search.isOpen()) {
        return false;
    }
    win::FindData entry;
    if (!m_search.findNext(entry)) {
        return false;
    }
    name = ZENTString(entry.name);
    return true;
}

// Lets no failure of the grant out, because open and copy call it when the file is already open
// and usable.
void ZENTFileMFC::grantUsersAccess(const ZENTString& path)
{
    try {
        const std::uint32_t error
            = ZENTFileNTFSMFC::grantAccess(path, ZENTString("Users"), ZENTFileNTFSMFC::allFileAccess);
        if (error != 0) {
            ZENTString entry;
            entry.format(u"Failed to set NTFS file access permissions, error code %d\n", static_cast<int>(error));
            ZENTLogEntryHook::write(6, entry.getWideString());
        }
    } catch (ZENTException* e) {
        // The pointer has to be freed here; the handler below has no object it could delete.
        delete e;
        ZENTLogEntryHook::write(6, u"Failed to set NTFS file access permissions due to an exception\n");
    } catch (...) {
        ZENTLogEntryHook::write(6, u"Failed to set NTFS file access permissions due to an exception\n");
    }
}
