// Triangle-mesh ".obj" files (a subset of Wavefront OBJ) and their
// "_cut_indices.txt" side files. Numbers are written and read in the C
// locale whatever the process locale is.

#include "GeometryError.h"
#include "OutsidePath.h"
#include "ProgressListener.h"
#include "TriMeshMesh.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

namespace {

// Faces kept per vertex at most: a surface made of triangles that share
// sides has about two per vertex, so more means the face list is not one.
constexpr std::size_t maxFacesPerVertex = 3;

struct PathParts {
    bool hasFolder = false;
    std::string folder;
    std::string name;
    std::string stem;
};

// Only "\" separates folders in the program's paths.
PathParts splitPath(const std::string& path)
{
    PathParts parts;
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string::npos) {
        parts.name = path;
    } else {
        parts.hasFolder = true;
        parts.folder = path.substr(0, slash);
        parts.name = path.substr(slash + 1);
    }
    const std::size_t dot = parts.name.rfind('.');
    parts.stem = dot == std::string::npos ? parts.name : parts.name.substr(0, dot);
    return parts;
}

// The side file lies in the mesh file's folder; a bare file name keeps it in
// the same (current) folder rather than under the mesh file's own name.
std::string sideFilePath(const PathParts& parts, const std::string& sideName)
{
    return parts.hasFolder ? parts.folder + "\\" + sideName : sideName;
}

// A reader with the matching rules of the C library's "%f" and "%d"
// conversions: white space skipped, the longest number taken, the position
// left at the first character that does not belong to it.
class TextScanner {
public:
    explicit TextScanner(std::string_view text)
        : text(text)
    {
    }

    // Moves past the next occurrence of c; false when there is none.
    bool skipPast(char c)
    {
        const std::size_t at = text.find(c, pos);
        if (at == std::string_view::npos) {
            pos = text.size();
            return false;
        }
        pos = at + 1;
        return true;
    }
    // Moves past the next "vt"; false when there is none.
    bool skipPastVt()
    {
        const std::size_t at = text.find("vt", pos);
        if (at == std::string_view::npos) {
            pos = text.size();
            return false;
        }
        pos = at + 2;
        return true;
    }

    bool readFloat(float& value)
    {
        skipSpace();
        std::size_t start = pos;
        if (start < text.size() && text[start] == '+')
            ++start;
        double parsed = 0.0;
        const char* first = text.data() + start;
        const char* last = text.data() + text.size();
        const auto [end, error] = std::from_chars(first, last, parsed);
        if (error == std::errc::invalid_argument)
            return false;
        if (error == std::errc::result_out_of_range) {
            // Too large or too small even for a double: infinity or zero.
            const std::string_view token(first, std::size_t(end - first));
            const std::size_t exponent = token.find_first_of("eE");
            const bool tiny
                = exponent != std::string_view::npos && exponent + 1 < token.size() && token[exponent + 1] == '-';
            parsed = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (!token.empty() && token[0] == '-')
                parsed = -parsed;
        }
        value = static_cast<float>(parsed);
        pos = std::size_t(end - text.data());
        return true;
    }

    // An integer; out-of-range values come back as an impossible index.
    bool readInt(std::int64_t& value)
    {
        skipSpace();
        std::size_t start = pos;
        if (start < text.size() && text[start] == '+')
            ++start;
        const char* first = text.data() + start;
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        if (error == std::errc::invalid_argument)
            return false;
        if (error == std::errc::result_out_of_range)
            value = -1;
        pos = std::size_t(end - text.data());
        return true;
    }

    // An unsigned 32-bit number as a stream reads one; false if none fits.
    bool readUnsigned(std::uint32_t& value)
    {
        skipSpace();
        const char* first = text.data() + pos;
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        if (error != std::errc())
            return false;
        pos = std::size_t(end - text.data());
        return true;
    }

    // A word: the characters up to the next white space (at least one).
    bool readWord()
    {
        skipSpace();
        const std::size_t start = pos;
        while (pos < text.size() && !isSpace(text[pos]))
            ++pos;
        return pos > start;
    }

    bool atEnd()
    {
        skipSpace();
        return pos >= text.size();
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void skipSpace()
    {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
    }

    std::string_view text;
    std::size_t pos = 0;
};

std::size_t countOf(std::string_view text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

void appendFixed(std::string& out, double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void appendInt(std::string& out, std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

bool readWholeFile(const std::string& path, std::string& text)
{
    const auto native = outside::path::toNative(path);
    if (!native)
        return false;
    std::ifstream in(*native, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeWholeFile(const std::string& path, const std::string& text)
{
    const auto native = outside::path::toNative(path, outside::path::PathUse::Create);
    if (!native)
        return false;
    std::ofstream out(*native, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    return !out.fail();
}

} // namespace

std::string Mesh::getCutEdgeIndicesFileName(const std::string& stem)
{
    return stem + "_cut_indices.txt";
}

void Mesh::save(const std::string& path, bool with2D, bool flat) const
{
    if (path.find(".obj") == std::string::npos)
        throw GeometryError("Invalid file extension");
    setStatus(("Initialising file save: " + path + ".").c_str());

    std::string out;
    std::uint32_t last = 0;
    const auto n = static_cast<std::uint32_t>(vertices.size());
    out += "# Triangle mesh\n";
    if (!flat) {
        setStatus("Writing 3D coordinates...");
        out += "g Vertices\n";
        for (std::uint32_t i = 0; i < n; ++i) {
            const Point& p = vertices[i].getPoint3D();
            out += "v ";
            appendFixed(out, p.getX());
            out += ' ';
            appendFixed(out, p.getY());
            out += ' ';
            appendFixed(out, p.getZ());
            out += '\n';
            setProgress(i, n, last);
        }
    }
    if (with2D) {
        setStatus(flat ? "Writing 3D coordinates..." : "Writing 2D coordinates...");
        out += flat ? "\ng Vertices3D\n" : "\ng Vertices2D\n";
        for (std::uint32_t i = 0; i < n; ++i) {
            const TwoDimensional::Point<double>& uv = vertices[i].getPoint2D();
            out += flat ? "v " : "vt ";
            appendFixed(out, uv.getU());
            out += ' ';
            appendFixed(out, uv.getV());
            out += flat ? " 0.0\n" : "\n";
            setProgress(i, n, last);
        }
    }

    setStatus("Writing connectivity information...");
    out += "\ng Faces\n";
    TriangleList triangles;
    TriangleList::iterator first, end;
    getTriangles(triangles, first, end);
    const auto faces = static_cast<std::uint32_t>(end - first);
    std::uint32_t k = 0;
    for (auto it = first; it != end; ++it, ++k) {
        std::uint32_t a = 0, b = 0, c = 0;
        (*it)->getVertexIndices(a, b, c);
        out += "f ";
        appendInt(out, std::int64_t(a) + 1);
        out += ' ';
        appendInt(out, std::int64_t(b) + 1);
        out += ' ';
        appendInt(out, std::int64_t(c) + 1);
        out += '\n';
        setProgress(k, faces, last);
    }
    if (!writeWholeFile(path, out))
        throw GeometryError("Cannot open file");

    const PathParts parts = splitPath(path);
    saveCutEdgeIndices(sideFilePath(parts, getCutEdgeIndicesFileName(parts.stem)), cutEdgeIndices);
}

void Mesh::saveCutEdgeIndices(const std::string& path, const CutEdgeIndices& pairs) const
{
    if (pairs.first.empty())
        return;
    std::string out;
    const std::size_t n = std::min(pairs.first.size(), pairs.second.size());
    for (std::size_t i = 0; i < n; ++i) {
        appendInt(out, pairs.first[i].index);
        out += ", ";
        appendInt(out, pairs.second[i].index);
        out += '\n';
    }
    // The side file is optional: a folder that cannot take it is not an error.
    writeWholeFile(path, out);
}

void Mesh::loadCutEdgeIndices(const std::string& path, CutEdgeIndices& pairs) const
{
    std::string text;
    if (!readWholeFile(path, text))
        return;
    TextScanner scan(text);
    CutEdgeIndices read;
    // A pair naming no vertex of this mesh, or text that is no pair at all,
    // would hand later users an index they cannot use.
    while (!scan.atEnd()) {
        std::uint32_t a = 0, b = 0;
        if (!scan.readUnsigned(a) || !scan.readWord() || !scan.readUnsigned(b))
            throw GeometryError("Invalid vertex index");
        read.first.push_back(CutEdgeIndex { a });
        read.second.push_back(CutEdgeIndex { b });
    }
    for (std::size_t i = 0; i < read.first.size(); ++i)
        if (read.first[i].index >= vertices.size() || read.second[i].index >= vertices.size())
            throw GeometryError("Invalid vertex index");
    pairs.first.insert(pairs.first.end(), read.first.begin(), read.first.end());
    pairs.second.insert(pairs.second.end(), read.second.begin(), read.second.end());
}

FileContents Mesh::load(const std::string& path)
{
    const PathParts parts = splitPath(path);
    fileName = parts.stem;
    if (path.find(".obj") == std::string::npos)
        throw GeometryError("Invalid file extension");
    setStatus(("Initialising file load: " + parts.name + ".").c_str());
    clear();
    std::string text;
    if (!readWholeFile(path, text))
        throw GeometryError("Cannot open file");
    const bool contains2D = loadText(text);
    loadCutEdgeIndices(sideFilePath(parts, getCutEdgeIndicesFileName(parts.stem)), cutEdgeIndices);
    return FileContents(true, contains2D);
}

bool Mesh::loadText(std::string_view text)
{
    clear();
    std::uint32_t last = 0;

    setStatus("Reading 3D coordinates...");
    const std::size_t pointLines = 1 + countOf(text, "v ");
    {
        TextScanner scan(text);
        while (scan.skipPast('v')) {
            float xyz[3];
            if (scan.readFloat(xyz[0]) && scan.readFloat(xyz[1]) && scan.readFloat(xyz[2])) {
                if (vertices.size() >= 0xFFFFFFFFu || !addVertex(Vertex(Point(xyz[0], xyz[1], xyz[2]))))
                    throw GeometryError("Cannot add vertex");
                setProgress(vertices.size(), pointLines, last);
            }
        }
    }
    if (vertices.empty())
        throw GeometryError("File does not contain 3D data");
    const auto n = static_cast<std::uint32_t>(vertices.size());

    std::uint32_t points2D = 0;
    if (text.find("vt") != std::string_view::npos) {
        setStatus("Reading 2D coordinates...");
        last = 0;
        TextScanner scan(text);
        while (scan.skipPastVt()) {
            float uv[2];
            if (scan.readFloat(uv[0]) && scan.readFloat(uv[1])) {
                if (points2D >= n)
                    throw GeometryError("Invalid number of 2D coordinates");
                vertices[points2D].setPoint2D(TwoDimensional::Point<double>(uv[0], uv[1]));
                setProgress(points2D, n, last);
                ++points2D;
            }
        }
        if (points2D != 0 && points2D != n)
            throw GeometryError("Invalid number of 2D coordinates");
    }

    setStatus("Reading connectivity information...");
    last = 0;
    const std::size_t faceChars = 1 + countOf(text, "f");
    std::vector<std::uint32_t> faces;
    {
        TextScanner scan(text);
        while (scan.skipPast('f')) {
            std::int64_t abc[3];
            if (!scan.readInt(abc[0]) || !scan.readInt(abc[1]) || !scan.readInt(abc[2]))
                continue;
            for (std::int64_t index : abc)
                if (index < 1 || index > std::int64_t(n))
                    throw GeometryError("Invalid vertex index");
            if (faces.size() / 3 >= maxFacesPerVertex * std::size_t(n))
                throw GeometryError("Mesh construction failure");
            for (std::int64_t index : abc)
                faces.push_back(std::uint32_t(index - 1));
            setProgress(faces.size() / 3, faceChars, last);
        }
    }

    rebuildFromFaces(faces);
    clean();
    calculateVertexNormals();
    return n != 0 && points2D == n;
}

void Mesh::rebuildFromFaces(std::vector<std::uint32_t>& faces)
{
    setStatus("Constructing triangle mesh...");
    std::uint32_t last = 0;
    std::size_t count = faces.size() / 3;
    const std::size_t total = count;
    if (count == 0)
        return;
    const std::uint64_t n = vertices.size();
    // Open sides by (origin, destination); the first side entered keeps a key.
    std::map<std::uint64_t, Edge> open;
    const auto key = [n](std::uint32_t from, std::uint32_t to) { return std::uint64_t(from) + n * std::uint64_t(to); };
    const auto addOpenSides = [&](Triangle* t, const Edge* except) {
        for (std::uint32_t side = 0; side < 3; ++side) {
            const Edge e = t->getEdge(side);
            if (except == nullptr || e != *except)
                open.emplace(key(e.org(), e.dest()), e);
        }
    };
    const auto takeFace = [&](std::size_t i) {
        faces[3 * i] = faces[3 * (count - 1)];
        faces[3 * i + 1] = faces[3 * (count - 1) + 1];
        faces[3 * i + 2] = faces[3 * (count - 1) + 2];
        --count;
    };
    // Starts a piece at the first face whose vertices are all unused; false
    // when the remaining faces cannot be joined to the mesh in any way.
    const auto startPiece = [&]() {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t* f = &faces[3 * i];
            if (!getIsVertexFloating(f[0]) || !getIsVertexFloating(f[1]) || !getIsVertexFloating(f[2]))
                continue;
            if (!addFloatingTriangle({ f[0], f[1], f[2] }))
                throw GeometryError("Mesh construction failure");
            addOpenSides(vertexTriangles[f[0]].front(), nullptr);
            takeFace(i);
            return true;
        }
        return false;
    };

    if (!startPiece())
        throw GeometryError("Mesh construction failure");
    std::size_t placed = 1;
    setProgress(placed - 1, total, last);

    std::size_t i = 0;
    std::size_t idle = 0; // faces looked at since the last one was placed
    while (count > 0) {
        if (i >= count)
            i = 0;
        const std::uint32_t f[3] = { faces[3 * i], faces[3 * i + 1], faces[3 * i + 2] };
        bool done = false;
        for (std::uint32_t k = 0; k < 3 && !done; ++k) {
            const std::uint32_t from = f[(k + 1) % 3], to = f[k];
            const auto it = open.find(key(from, to));
            if (it == open.end())
                continue;
            Edge side;
            if (!it->second.getTriangle()->getEdgeFromVertexIndex(from, side)
                || !addBoundaryTriangle(side, f[(k + 2) % 3]))
                throw GeometryError("Mesh construction failure");
            const Edge across = side.sym();
            addOpenSides(across.getTriangle(), &across);
            open.erase(key(from, to));
            takeFace(i);
            done = true;
        }
        if (done) {
            ++placed;
            setProgress(placed - 1, total, last);
            idle = 0;
        } else if (++idle >= count) {
            // A whole round without a match: the rest is not joined by sides
            // to what was built; it may form pieces of its own.
            if (!startPiece())
                throw GeometryError("Mesh construction failure");
            ++placed;
            setProgress(placed - 1, total, last);
            idle = 0;
            continue;
        }
        ++i;
    }
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
