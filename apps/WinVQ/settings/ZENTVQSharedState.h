#pragma once

// The shared-settings sphere's state: the probe, acquisition, normalisation,
// gain, range, colour-map option and application settings that the other
// states copy. Its ZeroOffset (3) is not copied from the master: it is the
// zero offset of the instance's acquisition board, when the instance's data
// source is one, and 0 otherwise.
//
// Telling a board from other data sources, and asking it for its offset,
// belongs to the acquisition board; it installs that test once, process
// wide, with setZeroOffsetQuery. Without one no source counts as a board.
//
// Made through the class factory by its sphere, which sets the instance,
// the master and the data source (not owned) and calls init. Destroyed with
// the sphere, leaving the registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

#include <cstdint>

class ZENTGenericDataSource;

class ZENTVQSharedState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "Shared", 1, 2430, 783 };
    static constexpr std::int32_t zeroOffsetIndex = 3;

    // True when source is an acquisition board, with its zero offset in
    // zeroOffset; false (zeroOffset untouched) for any other source. Must not
    // throw.
    using ZeroOffsetQuery = bool (*)(ZENTGenericDataSource* source, std::int32_t& zeroOffset);

    ZENTVQSharedState() = default;
    ~ZENTVQSharedState() override;

    // Before init.
    void setDataSource(ZENTGenericDataSource* source) { m_dataSource = source; }
    ZENTGenericDataSource* getDataSource() const { return m_dataSource; }

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }

    // The test every Shared state's init asks; null (the start) answers "no
    // board". Any thread.
    static void setZeroOffsetQuery(ZeroOffsetQuery query);
    static ZeroOffsetQuery getZeroOffsetQuery();

private:
    ZENTGenericDataSource* m_dataSource = nullptr;
};
ZENT_CLASS_KEY(ZENTVQSharedState)
