#pragma once

// Files as the platform gives them to the program: opened by path of the
// program's form, with an access, a creation rule and a sharing mode, over
// one process-wide table of open files, so that a second open that the
// first one's sharing mode does not allow fails with the sharing-violation
// error as on the platform (an open without sharing is exclusive).
//
// Files created in the shared data and documents folders get group read and
// write and nothing for others; elsewhere the umask applies, and no file is
// ever created writable by everyone.
//
// A File object is used by one thread at a time; the table is thread-safe.

#include "WinErrors.h"
#include "WinExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace outside::win {

enum class FileAccess : unsigned { Read = 1, Write = 2, ReadWrite = 3 };

enum class FileCreation {
    OpenExisting, // fails when missing
    CreateAlways, // creates, or truncates what is there
    OpenAlways, // creates when missing, keeps the contents
    CreateNew, // fails when it exists
    TruncateExisting, // fails when missing, else truncates
};

// Sharing: what later opens of the same file may do while this one is open.
inline constexpr unsigned shareNone = 0;
inline constexpr unsigned shareRead = 1;
inline constexpr unsigned shareWrite = 2;
inline constexpr unsigned shareDelete = 4;

enum class SeekOrigin { Begin, Current, End };

class OUTSIDE_WIN_API File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // Opens path; closes what was open first. 0 or the platform error.
    std::uint32_t open(const std::string& path, FileAccess access, FileCreation creation, unsigned share = shareNone);
    bool isOpen() const { return m_fd >= 0; }
    void close();

    // Reads up to count bytes (fewer only at the end of the file).
    std::uint32_t read(void* buffer, std::size_t count, std::size_t& bytesRead);
    // Writes all bytes at the current position.
    std::uint32_t write(const void* data, std::size_t count);
    std::uint32_t seek(std::int64_t offset, SeekOrigin origin, std::int64_t* newPosition = nullptr);
    std::uint32_t flush();
    // -1 when no file is open.
    std::int64_t getPosition() const;
    std::int64_t getLength() const;

    // The path as given to open, and the opened file in drive form.
    const std::string& getPath() const { return m_path; }
    std::string getFullPath() const;
    const std::string& getNativePath() const { return m_native; }

private:
    int m_fd = -1;
    std::uint64_t m_tableId = 0;
    std::string m_path;
    std::string m_native;
};

enum class PathKind { Missing, File, Folder };

// What a path names (symbolic links followed).
OUTSIDE_WIN_API PathKind getPathKind(const std::string& path);
// Copies a file (over an existing target unless failIfExists). 0 or the error.
OUTSIDE_WIN_API std::uint32_t copyFile(const std::string& from, const std::string& to, bool failIfExists);
// Deletes a file (not a folder); an open without shareDelete refuses.
OUTSIDE_WIN_API std::uint32_t deleteFile(const std::string& path);
// Gives a file or folder a new path, also in another folder; the target must
// not exist. A file is copied across file systems.
OUTSIDE_WIN_API std::uint32_t moveFile(const std::string& from, const std::string& to);
// Creates one folder (its parent must exist); the name is created as written.
OUTSIDE_WIN_API std::uint32_t createDirectory(const std::string& path);
// Removes an empty folder.
OUTSIDE_WIN_API std::uint32_t removeDirectory(const std::string& path);
// Deletes a file or a folder with everything in it, silently, as the shell's
// delete operation does. Symbolic links are removed, never followed. The root
// folder is refused.
OUTSIDE_WIN_API std::uint32_t deleteTree(const std::string& path);
// The process's current folder in drive form.
OUTSIDE_WIN_API std::string getCurrentDirectory();

} // namespace outside::win
