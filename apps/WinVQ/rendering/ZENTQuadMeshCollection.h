#pragma once

// The part surface of the 3-D views: the part's .quads meshes, each placed
// at a rectangle of C-scan cells (u, v), normalised into the model space
// that the fixed camera frames (the longest side of their box becomes
// targetSize, centred on the origin) and, when they hold more than the quad
// budget, kept on a coarser grid (every step-th point).
//
// It answers where on the surface a cell lies (point and local axes) and
// which cell a viewing ray hits. Life: empty -> files added -> finalised
// (queries valid, adding refused) -> cleared.
//
// The collection owns its entries and their meshes; the intersection group
// only refers to them. No lock: one thread at a time (the user-interface
// thread), like the camera it copies.

#include "RectMeshGroup.h"
#include "ThreeDimensionalBoundingBoxAA.h"
#include "TwoDimensional.h"
#include "ZENTDynamicLinearScaleRectMesh.h"
#include "ZENTRenderPipelineTransforms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZENTQuadMeshCollection {
public:
    using Point = ZENT::Geometry::ThreeDimensional::Point;
    using Vector = ZENT::Geometry::ThreeDimensional::Vector;
    using UV = ZENT::Geometry::TwoDimensional::Point<int>;
    using UVBox = ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>;
    using GridIndex = ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh::GridIndex;
    using RectMesh = ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

    // One mesh file: its path, flips, and the cells it covers (a zero
    // extent means "from (0, 0), as many cells as the mesh has quads").
    struct MeshFileInfo {
        std::string path;
        bool flipNormals = false;
        bool flipU = false;
        bool flipV = false;
        UVBox uvBox;
    };

    struct Entry : MeshFileInfo {
        ZENTDynamicLinearScaleRectMesh mesh;
    };

    using Entries = std::vector<std::unique_ptr<Entry>>;
    using EntryIterator = Entries::const_iterator;

    // Sets the depth scaling of every mesh for its lifetime and restores the
    // collection's former setting at its end.
    class DepthScalingScope {
    public:
        DepthScalingScope(ZENTQuadMeshCollection& collection, bool depthScaling);
        ~DepthScalingScope();
        DepthScalingScope(const DepthScalingScope&) = delete;
        DepthScalingScope& operator=(const DepthScalingScope&) = delete;

    private:
        ZENTQuadMeshCollection& m_collection;
        bool m_remembered;
    };

    ZENTQuadMeshCollection();
    ZENTQuadMeshCollection(const ZENTQuadMeshCollection&) = delete;
    ZENTQuadMeshCollection& operator=(const ZENTQuadMeshCollection&) = delete;
    virtual ~ZENTQuadMeshCollection();

    // Loads the file and appends its entry. False after finalising, or when
    // the file cannot be loaded (the entry then stays, empty and unbounded).
    bool addMeshFile(const MeshFileInfo& info);
    // Normalises and subsamples every mesh; true (also when already done).
    bool finalise();
    void clear();

    // The grid point of the cell's mesh and an orthonormal frame there:
    // uAxis towards increasing u, normal on the quad's outer side.
    bool getSurfacePointAndAxes(const UV& uv, Point& point, Vector& uAxis, Vector& vAxis, Vector& normal);
    // The cell a model-space ray hits, searched with depth scaling as given.
    bool pickUV(const Point& origin, const Vector& direction, UV& uv, bool depthScaling);
    // The first entry (in the order added) covering the cell, and the cell's
    // grid point in that entry's (subsampled) mesh.
    bool findMesh(const UV& uv, EntryIterator& entry, GridIndex& local) const;
    // A mesh grid point back to its cell; subsampled says whether local is
    // in the subsampled mesh or in the entry's cells.
    bool getUVOfEntryPoint(EntryIterator entry, const GridIndex& local, bool subsampled, UV& uv) const;
    // As above for a mesh given by object or, failing that, by short name.
    bool getUVOfMeshPoint(const RectMesh* mesh, const GridIndex& local, bool subsampled, UV& uv) const;
    // The collection-wide mirroring of cells.
    UV flipUV(const UV& uv) const;
    // The grid point of an (already flipped) cell in an entry's mesh.
    GridIndex getLocalPoint(EntryIterator entry, const UV& uv) const;
    ZENT::Geometry::TwoDimensional::Vector<std::uint32_t> getUVExtent() const;
    ZENT::Geometry::TwoDimensional::Vector<std::uint32_t> getSubsampledUVExtent() const;

    // The number of entries once finalised, else 0.
    std::uint32_t getNumberOfMeshes() const;
    EntryIterator getMeshesBegin() const { return m_entries.begin(); }
    EntryIterator getMeshesEnd() const { return m_entries.end(); }

    double& getScale() { return m_scale; }
    // The centre of the meshes' box, in file units.
    Point getCentre() const;
    // A point in the meshes' file units taken into model space.
    Point getNormalisedPoint(const Point& p) const;
    std::uint32_t getStep() const { return m_step; }
    bool getIsFinalised() const { return m_finalised; }

    void setFlipFlags(bool flipU, bool flipV);
    void getFlipFlags(bool& flipU, bool& flipV) const;
    void setDepthScaling(bool depthScaling);
    bool getDepthScaling() const { return m_depthScaling; }
    // Copies the camera into the collection and every mesh.
    void setRenderTransforms(const ZENTRenderPipelineTransforms& transforms);

    // The subsampling step of a quad total: the smallest s with s x s at
    // least the number of budgets the total fills (1 for an empty total).
    static std::uint32_t getStepForQuads(std::uint64_t totalQuads, std::uint32_t quadBudget);

private:
    using UVBounds = ZENT::Geometry::TwoDimensional::BoundingBoxAA<std::uint32_t>;

    // The entry's grid point mirrored by the entry's own flips within size.
    static GridIndex mirrorInEntry(
        const Entry& entry, const GridIndex& local, std::uint32_t sizeU, std::uint32_t sizeV);

    Entries m_entries;
    ZENT::Geometry::ThreeDimensional::QuadMesh::RectMeshGroup m_group;
    double m_scale = 0.0;
    Vector m_offset { 0.0, 0.0, 0.0 };
    ZENT::Geometry::ThreeDimensional::BoundingBoxAA m_bounds;
    bool m_isBounded = false;
    double m_targetSize = 12.0;
    std::uint32_t m_quadBudget = 0x40000;
    bool m_finalised = false;
    UVBounds m_uvBounds;
    ZENTRenderPipelineTransforms m_camera;
    std::uint32_t m_step = 1;
    bool m_flipU = false;
    bool m_flipV = false;
    bool m_depthScaling = false;
};
