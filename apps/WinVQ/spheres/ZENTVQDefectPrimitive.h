#pragma once

// The abstract base of the defect measurement shapes that the operator lays
// over indications on C-scan and T-scan images (line, rectangle, circle,
// ellipse, point with a note, polygon).
//
// It holds what every shape has: the name (the note), the cell pitches with
// the unit name and the decimals that follow from them, the label colour,
// the statistics texts the sphere computes, the cached area, the change
// flag, and the drawing pipeline that puts a shape, its handles and its
// texts on a view according to the class-wide render info level. The
// subclasses hold the handle points (image cells as ZENTPoint2M with 8
// fraction bits: the vertices followed by one extra handle, the name
// anchor) and decide geometry, hit testing and texts.
//
// A shape's values are indexed 4h + c for handle h (c = 0 integer x, 1 x
// fraction, 2 integer y, 3 y fraction); the settings carry each value and
// each name element in a setting of its own, whose index the shape records.
//
// Ownership: the image-scan sphere owns the shapes; a shape owns its fields
// and arrays. The class-wide font belongs to the font factory, the alpha
// table to the class (released when the program ends).
//
// Threads: shapes hold no lock; the sphere and its views use them under the
// sphere's shape mutex. The class-wide values are atomic, because the
// user-interface thread writes them while the render thread draws. The
// first construction, which prepares the class-wide resources, happens on
// the user-interface thread.

#include "ZENTVQDefectPrimitiveOrigin.h"

#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTPoint2M.h"
#include "ZENTRect2.h"
#include "ZENTSequence.h"
#include "ZENTSize2M.h"
#include "ZENTSmartPointer.h"
#include "ZENTString.h"
#include "ZENTVQSettingIndex.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZENTBitmapFont;
class ZENTColourLUT;
class ZENTGaussianAlphaLUT;
class ZENTINIFile;
class ZENTRenderMapping;
class ZENTRenderer;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionDefectPrimitiveInvalidPointIndex, ZENTException, "ZENTExceptionDefectPrimitiveInvalidPointIndex")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionDefectPrimitiveInvalidValueIndex, ZENTException, "ZENTExceptionDefectPrimitiveInvalidValueIndex")

class ZENTVQDefectPrimitive : public ZENTVQDefectPrimitiveOrigin {
public:
    // Kind codes, as the sphere creates and stores the shapes.
    enum Kind : std::uint32_t {
        kindLine = 0,
        kindRectangle = 1,
        kindCircle = 2,
        kindEllipse = 3,
        kindPoint = 4,
        kindPolygon = 5
    };

    static constexpr int fractionBits = 8;
    static constexpr std::uint32_t numberOfLabelColours = 8;

    // The first construction of the process prepares the class-wide
    // resources still missing: the alpha table (class factory), the font
    // (font factory), the system INI file and the two render info levels
    // ([Evaluation] VerboseRenderInfoLevel and NonVerboseRenderInfoLevel).
    // A missing section or key throws the INI file's exception and leaves
    // the levels unread, so the next construction reads them again; a
    // missing class factory row throws ZENTExceptionClassFactoryInvalidClass.
    ZENTVQDefectPrimitive();
    virtual ~ZENTVQDefectPrimitive();

    ZENTVQDefectPrimitive(const ZENTVQDefectPrimitive&) = delete;
    ZENTVQDefectPrimitive& operator=(const ZENTVQDefectPrimitive&) = delete;

    // Drawing steps, from the screen positions of the handles (H points);
    // the clip is the view's destination rectangle.
    virtual void drawOutline(ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip) = 0;
    // A circle of radius 5 in the selected colour around every selected handle.
    virtual void drawHandleMarkers(ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip);
    // The coordinate label of each vertex that is due, on the side of the
    // vertex away from the middle of the vertices (outside the shape); a
    // label that would overlap the measurement text, a closed outline's box
    // of screen points inside its edges, the name, an earlier
    // label of this shape or one another shape placed since the view's
    // beginLabelPass, or leave the view's rows, on either vertical side, is
    // left out.
    virtual void drawHandleLabels(ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip);
    virtual void drawMeasurementText(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip);
    // A cross of two 21-pixel lines and a circle of radius 5, selected colour.
    virtual void drawCross(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip);
    // The name left-justified at the point on a solid box, moved left and up
    // so that it never leaves the clip to the right or below.
    virtual void drawName(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip);
    virtual void drawInfoText(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip);

    // The unrotated handle points and the displayed ones (H points each).
    virtual ZENTPoint2M* getReferencePoints() = 0;
    virtual ZENTPoint2M* getPoints() = 0;
    virtual std::uint32_t getNumberOfEdges() = 0;
    // "%4.*f, %4.*f%s.": displayed vertex i where the shape's figures put
    // it (ZENTVQShapeMeasures::getPosition: less the origin offset, with
    // its fraction unless snapped), with the unit name.
    virtual ZENTString getPointText(std::uint32_t vertexIndex);
    virtual bool getIsRotating() = 0;
    virtual ZENTPoint2M& getRotationHandle() = 0;
    virtual bool getIsHandleSelected(std::uint32_t handleIndex) = 0;
    // Every vertex selected: the shape is hovered as a whole.
    virtual bool getAreAllVerticesSelected();
    virtual ZENTPoint2M* getInfoAnchorPoint() = 0;
    virtual std::uint32_t getInfoAnchorIndex() = 0;
    // In squared length units.
    virtual double getGeometricArea() = 0;

    // The subclasses create and delete their arrays here.
    virtual void allocatePoints() { }
    virtual void freePoints() { }

    // Draws the shape on a view: the mapping's destination rectangle is in
    // pixels, its source rectangle in image cells. Nothing is drawn when the
    // shape's bounding rectangle and the source rectangle do not overlap, or
    // when the source rectangle is empty. The frame of the current shape is
    // drawn only by the view whose identifier is the active one.
    virtual void render(ZENTRenderer& renderer, const ZENTRenderMapping& mapping, std::int32_t viewId);

    virtual void setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point) = 0;
    virtual void setValue(std::uint32_t valueIndex, std::int32_t value) = 0;
    virtual void setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex) = 0;
    virtual void moveBy(const ZENTSize2M& offset) = 0;
    virtual void setRotationHandle(const ZENTPoint2M& point) = 0;
    // Angle in 1/8192 of a turn.
    virtual void rotateBy(std::int32_t angle) = 0;
    virtual void setIsRotating(bool rotating) = 0;
    virtual std::uint32_t getNumberOfVertices() = 0;
    virtual std::uint32_t getNumberOfHandles() = 0;
    virtual ZENTVQSettingIndex getValueSettingIndex(std::uint32_t valueIndex) = 0;
    virtual std::int32_t getValue(std::uint32_t valueIndex) = 0;
    virtual std::uint32_t getNumberOfValues() = 0;
    // Sets the flag of handle valueIndex / 4.
    virtual void setIsHandleSelected(std::uint32_t valueIndex, bool selected) = 0;
    virtual void setAreAllHandlesSelected(bool selected) = 0;

    // The name keeps its element count (terminating zero included), which
    // may hold zero elements behind the text; the setting indices are always
    // as many.
    virtual void setName(const ZENTString& name);
    // Grows the name to 2i + 2 elements first when i is beyond it.
    virtual void setNameCharacter(std::uint32_t characterIndex, char16_t character);
    virtual ZENTString& getName();
    // An index at or beyond the name's element count throws
    // ZENTExceptionSequenceInvalidIndex.
    virtual void setNameCharacterSettingIndex(std::uint32_t characterIndex, ZENTVQSettingIndex settingIndex);
    virtual ZENTVQSettingIndex getNameCharacterSettingIndex(std::uint32_t characterIndex);
    virtual std::uint32_t getNameSize();

    // Squared distances in cells; either out index may be null.
    virtual std::uint32_t findNearestHandle(
        const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex)
        = 0;
    virtual std::uint32_t getSquaredDistance(const ZENTPoint2& cell) = 0;
    virtual ZENTString getMeasurementText() = 0;
    virtual ZENTString getInfoText(std::int32_t part) = 0;
    virtual ZENTString getStatisticsText();
    virtual void setStatisticsText(const ZENTString& text);
    virtual ZENTString getExtendedStatisticsText();
    virtual void setExtendedStatisticsText(const ZENTString& text);
    virtual std::uint32_t getKind() = 0;
    virtual bool getIsInside(const ZENTPoint2& cell) = 0;
    // The smallest rectangle holding the cells of every handle but the last.
    virtual ZENTRect2 getBoundingRect();
    // Where the measurement and info texts are centred.
    virtual ZENTPoint2 getCentre() = 0;
    virtual std::int32_t getRotationAngle() = 0;
    // Appends the cells of the outline; the vector is not emptied first.
    virtual void getOutlineCells(std::vector<ZENTPoint2>& cells) = 0;
    virtual std::int32_t getPerimeterInCells() = 0;
    // No two vertices in one cell.
    virtual bool getHasDistinctVertices();

    // Pitches in length units per cell. Decimals: clamp(ceil(log10(1 /
    // pitch)), 0, 4) + 1, so 5 for a pitch of 0; a negative, infinite or NaN
    // pitch gives 0.
    void setPitch(double xPitch, double yPitch);
    double getXPitch() const { return m_xPitch; }
    double getYPitch() const { return m_yPitch; }
    std::int32_t getXDecimals() const { return m_xDecimals; }
    std::int32_t getYDecimals() const { return m_yDecimals; }
    void setUnitName(const ZENTString& name) { m_unitName = name; }
    ZENTString& getUnitName() { return m_unitName; }
    // Index into the label colour table; one beyond it gives the first colour.
    void setLabelColourIndex(std::uint32_t index) { m_labelColourIndex = index; }
    std::uint32_t getLabelColourIndex() const { return m_labelColourIndex; }
    std::uint32_t getLabelColour() const;

    std::uint32_t getColour(bool selected) const;
    std::uint32_t getShapeColour() { return getColour(getAreAllVerticesSelected()); }

    // Displayed vertex i mod V.
    ZENTPoint2M& getVertex(std::uint32_t index);
    // Vertex i mod V in length units with its fractions, whatever the snap flag.
    void getVertexPosition(std::uint32_t index, double& x, double& y);

    void markChanged() { m_isChanged = true; }
    // Returns the change flag and clears it.
    bool takeChangedFlag();
    void setIsCurrent(bool current) { m_isCurrent = current; }
    bool getIsCurrent() const { return m_isCurrent; }
    void setIsMeasurementTextShown(bool shown) { m_isMeasurementTextShown = shown; }
    bool getIsMeasurementTextShown() const { return m_isMeasurementTextShown; }
    const ZENTRect2& getMeasurementTextBox() const { return m_measurementTextBox; }

    // The cached area, computed anew when the area calculation type, the
    // snap flag or a pitch changed since; moving points does not count
    // (the sphere calls updateArea).
    double getArea();
    // Area type 1: the geometric area; otherwise the cells inside times
    // both pitches.
    void updateArea();
    // The cells of the bounding rectangle for which getIsInside holds.
    std::int64_t countCellsInside();

    // Class-wide values.
    static void setColours(std::uint32_t normal, std::uint32_t selected);
    // The current render info level becomes the verbose or the non-verbose one.
    static void setIsVerbose(bool verbose);
    static std::int32_t getRenderInfoLevel() { return s_renderInfoLevel.load(std::memory_order_relaxed); }
    static void setIsSnapped(bool snapped) { s_isSnapped.store(snapped, std::memory_order_relaxed); }
    static bool getIsSnapped() { return s_isSnapped.load(std::memory_order_relaxed); }
    static void setAreaCalcType(std::uint32_t type) { s_areaCalcType.store(type, std::memory_order_relaxed); }
    static std::uint32_t getAreaCalcType() { return s_areaCalcType.load(std::memory_order_relaxed); }
    static void setActiveViewId(std::int32_t id) { s_activeViewId.store(id, std::memory_order_relaxed); }
    static std::int32_t getActiveViewId() { return s_activeViewId.load(std::memory_order_relaxed); }
    static ZENTBitmapFont* getFont() { return s_font.load(std::memory_order_acquire); }
    static ZENTGaussianAlphaLUT* getAlphaTable() { return s_alphaTable.get(); }
    static ZENTINIFile* getSystemINIFile() { return s_systemINIFile.load(std::memory_order_acquire); }

    // Releases the class-wide resources as the program's end does and puts
    // the class-wide values back to their first values; the next
    // construction prepares the resources again. For tests that change the
    // system INI file, the registry or the displays; no shape may exist.
    static void releaseClassResources();

    // A view calls this before it draws its shapes, so that their labels
    // avoid each other within that drawing only.
    static void beginLabelPass() { getPlacedLabels().clear(); }

protected:
    // The screen position of a cell on the mapping, per axis, computed in
    // 64 bits: with fractions, D + ((Dw x (((P - S) << 8) + f)) / Sw >> 8);
    // without, D + Dw x (P - S) / Sw. Results beyond 32 bits are clamped.
    static ZENTPoint2 mapCell(const ZENTRenderMapping& mapping, const ZENTPoint2M& point, bool withFractions);
    // Whether a text is due at the current level: always from `level`, and
    // from `hoveredLevel` while the shape is hovered as a whole.
    bool getIsTextDue(std::int32_t level, std::int32_t hoveredLevel);
    // The squared distance between two cells, clamped to 32 bits.
    static std::uint32_t squaredDistance(const ZENTPoint2& a, const ZENTPoint2& b);
    // The text of a key of the evaluation dialog's language section.
    static ZENTString getEvaluationText(const char16_t* key);
    // The weights through which the soft lines of the outlines are blended:
    // the alpha table's entries in the form the renderer reads.
    static ZENTColourLUT* getLineWeights() { return s_lineWeights.load(std::memory_order_acquire); }

private:
    static void prepareClassResources();
    // For a closed outline: the points at which the measurement and info
    // texts are centred, below the outline's box on the screen, above it or
    // beside it, so that they leave its inside clear.
    void placeTextsBeside(ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip, bool infoDue,
        ZENTPoint2& measurementAt, ZENTPoint2& infoAt);
    // The labels placed since the last beginLabelPass on this thread (each
    // view draws on one thread).
    static std::vector<ZENTRect2>& getPlacedLabels()
    {
        static thread_local std::vector<ZENTRect2> placed;
        return placed;
    }
    // Centred at point - (0, font height / 2) on a box in the label colour,
    // moved inside the clip where it would cross an edge; a text moved up
    // onto keepClearOf goes above it. Its box becomes the measurement text
    // box.
    void drawCentredText(ZENTRenderer& renderer, const ZENTString& text, const ZENTPoint2& point, const ZENTRect2& clip,
        bool blend, const ZENTRect2* keepClearOf = nullptr);

    ZENTString m_unitName;
    double m_xPitch = 1.0;
    double m_yPitch = 1.0;
    ZENTRect2 m_measurementTextBox;
    // Whether this drawing of the shape showed its measurement text.
    bool m_isMeasurementTextDrawn = false;
    // Where this drawing of a closed outline puts its info text (empty
    // otherwise), so that its labels keep clear of it.
    ZENTRect2 m_infoTextBox;
    ZENTString m_name;
    ZENTString m_statisticsText;
    ZENTString m_extendedStatisticsText;
    ZENTSequence<ZENTVQSettingIndex> m_nameCharacterSettingIndices; // one element 0 at first
    std::int32_t m_xDecimals = 2;
    std::int32_t m_yDecimals = 2;
    std::uint32_t m_labelColourIndex = 0;
    double m_cachedArea = 0.0;
    bool m_isMeasurementTextShown = true;
    bool m_isCurrent = false;
    bool m_isChanged = false;
    std::uint32_t m_cachedAreaCalcType = 2;
    bool m_cachedIsSnapped = false;
    double m_cachedXPitch = 1.0;
    double m_cachedYPitch = 1.0;

    static std::atomic<std::uint32_t> s_normalColour;
    static std::atomic<std::uint32_t> s_selectedColour;
    static std::atomic<std::int32_t> s_renderInfoLevel;
    static std::atomic<std::int32_t> s_verboseLevel;
    static std::atomic<std::int32_t> s_nonVerboseLevel;
    static std::atomic<bool> s_areLevelsRead;
    static std::atomic<bool> s_isSnapped;
    static std::atomic<std::uint32_t> s_areaCalcType;
    static std::atomic<std::int32_t> s_activeViewId;
    static std::atomic<ZENTBitmapFont*> s_font; // the font factory's
    static std::atomic<ZENTINIFile*> s_systemINIFile; // the singleton's
    static ZENTSmartPointer<ZENTGaussianAlphaLUT> s_alphaTable;
    static std::atomic<ZENTColourLUT*> s_lineWeights; // owned
};
