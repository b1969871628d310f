// The quad-mesh file (binary, versions 0 and 1), its .obj export and the
// quad-area distribution file.
//
// Every field is written and read one by one in little-endian order, never
// as a struct. The reader checks the sizes of a header against the bytes
// that follow before it allocates the grid, so a short or forged file costs
// at most a few times its own size in memory, and it loads into the mesh
// only when the whole file has been read.

#include "RectMesh.h"

#include "GeometryError.h"
#include "ProgressListener.h"
#include "QuadFileHeader.h"
#include "QuadMeshFileError.h"
#include "RectMeshPointAccess.h"

#include "OutsidePath.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <locale>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {
const char magic[QuadFileHeader::magicSize] = { 'Z', 'E', 'N', 'T', 'Q', 'u', 'a', 'd' };
const char* const invalidFile = "Invalid .quads file.";
const char* const openFailure = "Quad-mesh file open failure.";
const char* const writeFailure = "Quad-mesh file write failure.";
const char* const insufficientMemory = "Insufficient memory to initialise quad-mesh.";

void putU32(char* out, std::uint32_t x)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &x, 4);
    } else {
        for (int i = 0; i < 4; ++i)
            out[i] = char((x >> (8 * i)) & 0xFFu);
    }
}

void putU64(char* out, std::uint64_t x)
{
    for (int i = 0; i < 8; ++i)
        out[i] = char((x >> (8 * i)) & 0xFFu);
}

// A point's coordinates as three little-endian floats.
void putPoint(char* out, const Point& p)
{
    putU32(out, std::bit_cast<std::uint32_t>(p.getX()));
    putU32(out + 4, std::bit_cast<std::uint32_t>(p.getY()));
    putU32(out + 8, std::bit_cast<std::uint32_t>(p.getZ()));
}

std::uint32_t getU32(const char* in)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t x = 0;
        std::memcpy(&x, in, 4);
        return x;
    }
    std::uint32_t x = 0;
    for (int i = 0; i < 4; ++i)
        x |= std::uint32_t(static_cast<unsigned char>(in[i])) << (8 * i);
    return x;
}

std::uint64_t getU64(const char* in)
{
    std::uint64_t x = 0;
    for (int i = 0; i < 8; ++i)
        x |= std::uint64_t(static_cast<unsigned char>(in[i])) << (8 * i);
    return x;
}

// Reads exactly n bytes or throws "Invalid .quads file.".
void readExactly(std::istream& in, char* out, std::size_t n)
{
    in.read(out, std::streamsize(n));
    if (std::size_t(in.gcount()) != n)
        throw GeometryError(invalidFile);
}

// Bytes from the stream's position to its end; a stream whose size cannot
// be told cannot be checked and is refused.
std::uint64_t getRemainingBytes(std::istream& in)
{
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1))
        throw GeometryError(invalidFile);
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || !in || end < here)
        throw GeometryError(invalidFile);
    return std::uint64_t(end - here);
}

// Grid sizes that the index type can address, and the number of points.
std::uint64_t getPointCount(const QuadFileHeader& header)
{
    const std::uint32_t largest = std::uint32_t(std::numeric_limits<int>::max()) - 1u;
    if (header.sizeU > largest || header.sizeV > largest)
        throw GeometryError(invalidFile);
    return (std::uint64_t(header.sizeU) + 1u) * (std::uint64_t(header.sizeV) + 1u);
}

// Reads the body in blocks rather than one value per stream call.
class BlockReader {
public:
    explicit BlockReader(std::istream& in)
        : in(in)
        , block(blockSize)
    {
    }
    static constexpr std::size_t largestRequest = 1 << 16;
    // The next n bytes (n <= largestRequest), valid until the next call.
    const char* next(std::size_t n)
    {
        if (end - position < n) {
            std::memmove(block.data(), block.data() + position, end - position);
            end -= position;
            position = 0;
            in.read(block.data() + end, std::streamsize(blockSize - end));
            end += std::size_t(in.gcount());
            if (end < n)
                throw GeometryError(invalidFile);
        }
        const char* out = block.data() + position;
        position += n;
        return out;
    }
    void read(char* out, std::size_t n)
    {
        while (n > 0) {
            const std::size_t chunk = std::min(n, largestRequest);
            std::memcpy(out, next(chunk), chunk);
            out += chunk;
            n -= chunk;
        }
    }

private:
    static constexpr std::size_t blockSize = 1 << 20;
    std::istream& in;
    std::vector<char> block;
    std::size_t position = 0;
    std::size_t end = 0;
};

// Collects output in blocks; write failures are found at flush.
class BlockWriter {
public:
    static constexpr std::size_t blockSize = 1 << 20;

    explicit BlockWriter(std::ostream& out)
        : out(out)
        , block(new char[blockSize])
    {
    }
    void write(const char* data, std::size_t n)
    {
        if (used + n > blockSize)
            flush();
        if (n > blockSize) {
            out.write(data, std::streamsize(n));
            return;
        }
        std::memcpy(block.get() + used, data, n);
        used += n;
    }
    void flush()
    {
        out.write(block.get(), std::streamsize(used));
        used = 0;
    }
    // Room for n more bytes (n <= blockSize) at the end of the block, for
    // the caller to fill.
    char* room(std::size_t n)
    {
        if (used + n > blockSize)
            flush();
        char* at = block.get() + used;
        used += n;
        return at;
    }
    // The last n bytes of room were not filled.
    void giveBack(std::size_t n) { used -= n; }

private:
    std::ostream& out;
    std::unique_ptr<char[]> block;
    std::size_t used = 0;
};

// Percentages 1..100 of one pass over n grid points, each sent once.
class PassProgress {
public:
    PassProgress(ProgressListener* listener, std::uint64_t n)
        : listener(listener)
        , n(n)
    {
    }
    void step()
    {
        if (listener != nullptr) {
            // 64-bit product: c * 100 overflows 32 bits above 43 M points.
            const std::uint32_t p = std::uint32_t((count * 100u) / n + 1u);
            if (p != last) {
                listener->setPercentage(p);
                last = p;
            }
        }
        ++count;
    }
    // m steps at once.
    void steps(std::uint64_t m)
    {
        if (listener == nullptr) {
            count += m;
            return;
        }
        for (std::uint64_t i = 0; i < m; ++i)
            step();
    }

private:
    ProgressListener* listener;
    std::uint64_t n;
    std::uint64_t count = 0;
    std::uint32_t last = 0;
};

// Opens a file named in the program's path form for reading (binary).
std::ifstream openForReading(const char* fileName)
{
    const std::optional<std::string> native
        = fileName != nullptr ? outside::path::toNative(fileName, outside::path::PathUse::Existing) : std::nullopt;
    std::ifstream stream;
    if (native)
        stream.open(*native, std::ios::binary);
    if (!stream.is_open())
        throw QuadMeshFileError(openFailure);
    return stream;
}

// Creates (or truncates) a file named in the program's path form; text
// files are written in the C locale.
std::ofstream openForWriting(const char* fileName, bool isBinary, const char* failureText)
{
    const std::optional<std::string> native
        = fileName != nullptr ? outside::path::toNative(fileName, outside::path::PathUse::Create) : std::nullopt;
    std::ofstream stream;
    if (native)
        stream.open(*native, isBinary ? std::ios::binary | std::ios::trunc : std::ios::trunc);
    if (!stream.is_open())
        throw QuadMeshFileError(failureText);
    if (!isBinary)
        stream.imbue(std::locale::classic());
    return stream;
}

// The name after its last backslash, before its last dot.
std::string getStem(const std::string& name)
{
    const std::size_t slash = name.rfind('\\');
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return stem;
}

// One little-endian coordinate of the file as a double.
template <class T> double decodeCoordinate(const char* c)
{
    if constexpr (sizeof(T) == 8)
        return std::bit_cast<double>(getU64(c));
    else
        return double(std::bit_cast<T>(getU32(c)));
}

// Reads the points of a version 1 file into empty rows, beside their flags.
template <class T>
void readPoints(BlockReader& reader, std::vector<std::vector<Point>>& points,
    const std::vector<std::vector<std::uint8_t>>& pointFlags, std::size_t columns)
{
    // Each row is built in one pass, every point made with its value, so
    // that the grid's memory is written once.
    constexpr std::size_t pointSize = 3 * sizeof(T);
    try {
        for (std::size_t v = 0; v < points.size(); ++v) {
            const std::uint8_t* flags = pointFlags[v].data();
            std::vector<Point> row;
            row.reserve(columns);
            std::size_t u = 0;
            while (u < columns) {
                // The valid points of the rest of the row that the reader
                // can hand out at once.
                std::size_t count = 0;
                std::size_t end = u;
                while (end < columns && count < BlockReader::largestRequest / pointSize) {
                    count += (flags[end] >> RectMesh::PointFlagValid) & 1u;
                    ++end;
                }
                const char* xyz = reader.next(count * pointSize);
                for (; u < end; ++u) {
                    if (((flags[u] >> RectMesh::PointFlagValid) & 1u) == 0) {
                        row.emplace_back();
                        continue;
                    }
                    row.emplace_back(decodeCoordinate<T>(xyz), decodeCoordinate<T>(xyz + sizeof(T)),
                        decodeCoordinate<T>(xyz + 2 * sizeof(T)));
                    xyz += pointSize;
                }
            }
            points[v] = std::move(row);
        }
    } catch (const std::bad_alloc&) {
        throw GeometryError(insufficientMemory);
    }
}
} // namespace

struct RectMesh::SavedGrid {
    std::vector<std::vector<Point>> points;
    std::vector<std::vector<std::uint8_t>> pointFlags;
    std::uint32_t sizeU = 0;
    std::uint32_t sizeV = 0;
    double meanQuadArea = 0.0;
    double minQuadArea = 0.0;
    double maxQuadArea = 0.0;
    std::string description;
};

void RectMesh::readFileHeader(std::istream& stream, QuadFileHeader& header)
{
    char bytes[QuadFileHeader::version1Size];
    stream.read(bytes, QuadFileHeader::magicSize);
    if (stream.gcount() != std::streamsize(QuadFileHeader::magicSize)
        || std::memcmp(bytes, magic, QuadFileHeader::magicSize) != 0)
        throw GeometryError(invalidFile);
    readExactly(stream, bytes + 8, QuadFileHeader::version0Size - 8);
    header.version = getU32(bytes + 8);
    // The text field need not hold a zero byte: keep at most 127 characters.
    const char* text = bytes + 12;
    const std::size_t length = std::find(text, text + QuadFileHeader::textSize - 1, '\0') - text;
    std::memcpy(header.text, text, length);
    std::fill(header.text + length, header.text + QuadFileHeader::textSize, '\0');
    header.sizeU = getU32(bytes + 140);
    header.sizeV = getU32(bytes + 144);
    header.meanQuadArea = std::bit_cast<double>(getU64(bytes + 148));
    header.minQuadArea = std::bit_cast<double>(getU64(bytes + 156));
    header.maxQuadArea = std::bit_cast<double>(getU64(bytes + 164));
    header.coordinateDataType = QuadFileHeader::CoordinateDouble;
    if (header.version > 0) {
        readExactly(stream, bytes + 172, 4);
        header.coordinateDataType = getU32(bytes + 172);
    }
}

void RectMesh::loadFromStream(std::istream& stream)
{
    QuadFileHeader header;
    readFileHeader(stream, header);
    if (header.version > 1)
        throw GeometryError("Unsupported .quad file version.");

    SavedGrid saved { std::move(points), std::move(pointFlags), sizeU, sizeV, meanQuadArea, minQuadArea, maxQuadArea,
        description };
    try {
        if (header.version == 0)
            loadv0(header, stream);
        else
            loadv1(header, stream);
    } catch (...) {
        points = std::move(saved.points);
        pointFlags = std::move(saved.pointFlags);
        sizeU = saved.sizeU;
        sizeV = saved.sizeV;
        meanQuadArea = saved.meanQuadArea;
        minQuadArea = saved.minQuadArea;
        maxQuadArea = saved.maxQuadArea;
        description = std::move(saved.description);
        throw;
    }
}

void RectMesh::loadv0(const QuadFileHeader& header, std::istream& stream)
{
    const std::uint64_t n = getPointCount(header);
    // One flag byte and three doubles per grid point.
    if (getRemainingBytes(stream) / 25u < n)
        throw GeometryError(invalidFile);
    init(Extents(header.sizeU, header.sizeV));
    meanQuadArea = header.meanQuadArea;
    minQuadArea = header.minQuadArea;
    maxQuadArea = header.maxQuadArea;

    BlockReader reader(stream);
    for (auto& row : pointFlags) {
        reader.read(reinterpret_cast<char*>(row.data()), row.size());
        for (std::uint8_t& f : row)
            f = f != 0 ? std::uint8_t(1u << PointFlagValid) : std::uint8_t(0);
    }
    for (std::size_t v = 0; v < points.size(); ++v) {
        for (std::size_t u = 0; u < points[v].size(); ++u) {
            const char* xyz = reader.next(24);
            if (pointFlags[v][u] != 0)
                points[v][u] = Point(std::bit_cast<double>(getU64(xyz)), std::bit_cast<double>(getU64(xyz + 8)),
                    std::bit_cast<double>(getU64(xyz + 16)));
        }
    }
    // Version 0 keeps no flags: a loaded point is on the boundary of the
    // valid region or inside it.
    for (std::int64_t v = 0; v <= std::int64_t(sizeV); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            if (getIsPointValid(ij))
                setPointFlag(ij, getIsBoundaryPoint(ij) ? PointFlagBoundary : PointFlagInterior, true);
        }
    }
}

void RectMesh::loadv1(const QuadFileHeader& header, std::istream& stream)
{
    std::uint32_t coordinateSize = 0;
    switch (header.coordinateDataType) {
    case QuadFileHeader::CoordinateFloat:
    case QuadFileHeader::CoordinateInt32:
        coordinateSize = 4;
        break;
    case QuadFileHeader::CoordinateDouble:
        coordinateSize = 8;
        break;
    default:
        throw GeometryError("Unsupported coordinate data-type");
    }
    const std::uint64_t n = getPointCount(header);
    const std::uint64_t remaining = getRemainingBytes(stream);
    if (remaining < n)
        throw GeometryError(invalidFile);
    // The flag rows now, the point rows when their points are read.
    const std::size_t rows = std::size_t(header.sizeV) + 1;
    const std::size_t columns = std::size_t(header.sizeU) + 1;
    std::vector<std::vector<Point>>().swap(points);
    std::vector<std::vector<std::uint8_t>>().swap(pointFlags);
    try {
        points.resize(rows);
        pointFlags.assign(rows, std::vector<std::uint8_t>(columns));
    } catch (const std::bad_alloc&) {
        throw GeometryError(insufficientMemory);
    }
    sizeU = header.sizeU;
    sizeV = header.sizeV;
    meanQuadArea = header.meanQuadArea;
    minQuadArea = header.minQuadArea;
    maxQuadArea = header.maxQuadArea;
    description = header.text;

    BlockReader reader(stream);
    std::uint64_t validCount = 0;
    for (auto& row : pointFlags) {
        reader.read(reinterpret_cast<char*>(row.data()), row.size());
        for (const std::uint8_t f : row)
            validCount += (f >> PointFlagValid) & 1u;
    }
    if ((remaining - n) / (3u * coordinateSize) < validCount)
        throw GeometryError(invalidFile);
    switch (header.coordinateDataType) {
    case QuadFileHeader::CoordinateFloat:
        readPoints<float>(reader, points, pointFlags, columns);
        break;
    case QuadFileHeader::CoordinateDouble:
        readPoints<double>(reader, points, pointFlags, columns);
        break;
    default:
        readPoints<std::int32_t>(reader, points, pointFlags, columns);
        break;
    }
}

void RectMesh::load(const char* fileName)
{
    std::ifstream stream = openForReading(fileName);
    loadFromStream(stream);
    this->fileName = getStem(fileName);
}

void RectMesh::getFileHeaderItems(const char* fileName, std::uint32_t& sizeU, std::uint32_t& sizeV,
    double& meanQuadArea, double& minQuadArea, double& maxQuadArea)
{
    std::ifstream stream = openForReading(fileName);
    QuadFileHeader header;
    readFileHeader(stream, header);
    sizeU = header.sizeU;
    sizeV = header.sizeV;
    meanQuadArea = header.meanQuadArea;
    minQuadArea = header.minQuadArea;
    maxQuadArea = header.maxQuadArea;
}

void RectMesh::save(const char* fileName)
{
    const std::string name = fileName != nullptr ? fileName : "";
    if (name.find(".quads") != std::string::npos)
        saveQuads(fileName);
    else if (name.find(".obj") != std::string::npos)
        saveAsOBJ(fileName);
    else
        throw GeometryError("Unsupported file extension");
    this->fileName = name;
}

void RectMesh::saveQuads(const char* fileName) const
{
    std::ofstream stream = openForWriting(fileName, true, openFailure);

    char header[QuadFileHeader::version1Size] = {};
    std::memcpy(header, magic, QuadFileHeader::magicSize);
    putU32(header + 8, 1);
    std::memcpy(header + 12, description.data(), std::min<std::size_t>(description.size(), 127));
    putU32(header + 140, sizeU);
    putU32(header + 144, sizeV);
    putU64(header + 148, std::bit_cast<std::uint64_t>(meanQuadArea));
    putU64(header + 156, std::bit_cast<std::uint64_t>(minQuadArea));
    putU64(header + 164, std::bit_cast<std::uint64_t>(maxQuadArea));
    putU32(header + 172, QuadFileHeader::CoordinateFloat);
    BlockWriter writer(stream);
    writer.write(header, sizeof header);

    const std::uint64_t n = points.empty() ? 0 : (std::uint64_t(sizeU) + 1u) * (std::uint64_t(sizeV) + 1u);
    if (progressListener != nullptr)
        progressListener->setStatusText("Writing point flags...");
    PassProgress flagProgress(progressListener, n);
    for (const auto& row : pointFlags) {
        writer.write(reinterpret_cast<const char*>(row.data()), row.size());
        flagProgress.steps(row.size());
    }

    if (progressListener != nullptr)
        progressListener->setStatusText("Writing quad points...");
    PassProgress pointProgress(progressListener, n);
    // Through getPoint unless it is the stored point: a derived mesh saves
    // its computed points.
    const bool isStored = Internal::getIsPointStored(*this);
    const std::size_t columns = std::size_t(sizeU) + 1;
    constexpr std::size_t chunk = BlockWriter::blockSize / 12;
    for (std::size_t v = 0; v < pointFlags.size(); ++v) {
        const std::uint8_t* flags = pointFlags[v].data();
        for (std::size_t first = 0; first < columns; first += chunk) {
            const std::size_t last = std::min(columns, first + chunk);
            // Room for every point of the chunk; what the invalid ones
            // leave is handed back.
            char* const start = writer.room(12 * (last - first));
            char* xyz = start;
            for (std::size_t u = first; u < last; ++u) {
                if (((flags[u] >> PointFlagValid) & 1u) == 0)
                    continue;
                if (isStored)
                    putPoint(xyz, points[v][u]);
                else
                    putPoint(xyz, getPoint(GridIndex(int(u), int(v))));
                xyz += 12;
            }
            writer.giveBack(12 * (last - first) - std::size_t(xyz - start));
            pointProgress.steps(last - first);
        }
    }
    writer.flush();
    stream.close();
    if (stream.fail())
        throw QuadMeshFileError(writeFailure);
}

void RectMesh::saveAsOBJ(const char* fileName) const
{
    std::ofstream stream = openForWriting(fileName, false, openFailure);
    // A comment: readers of the format skip it.
    stream << "# Quad mesh " << sizeU << " x " << sizeV << " quads\n";
    stream << "g Vertices\n";
    for (std::int64_t v = 0; v < std::int64_t(points.size()); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const Point p = getPoint(GridIndex(int(u), int(v)));
            stream << "v " << p.getX() << ' ' << p.getY() << ' ' << p.getZ() << '\n';
        }
    }
    stream << "\ng Faces\n";
    const std::uint64_t rowLength = std::uint64_t(sizeU) + 1u;
    for (std::int64_t v = 0; v < std::int64_t(sizeV); ++v) {
        for (std::int64_t u = 0; u < std::int64_t(sizeU); ++u) {
            if (!getIsQuadValidHere(GridIndex(int(u), int(v))))
                continue;
            const std::uint64_t n00 = std::uint64_t(v) * rowLength + std::uint64_t(u) + 1u;
            const std::uint64_t n01 = n00 + rowLength;
            stream << "f " << n00 << ' ' << n00 + 1 << ' ' << n01 + 1 << ' ' << n01 << '\n';
        }
    }
    stream.close();
    if (stream.fail())
        throw QuadMeshFileError(writeFailure);
}

void RectMesh::saveQuadAreaDistribution(const std::string& fileName) const
{
    const std::uint32_t binCount = 1024;
    std::vector<std::uint32_t> bins(binCount);
    std::uint32_t total = 0;
    getQuadAreaDistribution(minQuadArea, maxQuadArea, binCount, bins.data(), &total);
    std::ofstream stream = openForWriting(fileName.c_str(), false, "Quad area distribution file open failure.");
    for (std::uint32_t i = 0; i < binCount; ++i) {
        const double x
            = (((double(i) + 0.5) / double(binCount)) * (maxQuadArea - minQuadArea) + minQuadArea) / meanQuadArea;
        const double f = double(bins[i]) / double(total);
        stream << x << ' ' << f << '\n';
    }
    stream.close();
    if (stream.fail())
        throw QuadMeshFileError(writeFailure);
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
