#pragma once

// A source of all three kinds of scan data (one shared ZENTDataSource) with
// the listener through which it hands on what it produces: the acquisition
// board, and the data stores. The listener is not owned; whoever sets it
// keeps it alive while it is set.
//
// The three source interfaces name their client operations alike, yet each
// kind keeps clients of its own. So that one class can serve all three, the
// kind parts below answer each interface's addClient, removeClient and
// setClientSuspended with operations named after the kind
// (addAScanClient ..., addBScanClient ..., addCScanClient ...), which an
// implementation provides; the shared names themselves are final here.
// Through a ZENTAScanDataSource pointer, addClient is the A-scan kind's; on
// a ZENTGenericDataSource, name the kind. Likewise the B-scan source's
// getNumberOfBScans is getBScanCount, because a data store is also a B-scan
// sink and a C-scan sink, whose getNumberOfBScans mean other things
// (ZENTGenericDataSink).

#include "ZENTAScanDataSource.h"
#include "ZENTBScanDataSource.h"
#include "ZENTCScanDataSource.h"

#include <cstdint>

class ZENTGenericDataSourceListener;

namespace ZENTGenericDataSourceParts {

class AScan : public ZENTAScanDataSource {
public:
    std::uint32_t addClient() final { return addAScanClient(); }
    void removeClient(std::uint32_t handle) final { removeAScanClient(handle); }
    void setClientSuspended(std::uint32_t handle, bool suspended) final { setAScanClientSuspended(handle, suspended); }

    virtual std::uint32_t addAScanClient() = 0;
    virtual void removeAScanClient(std::uint32_t handle) = 0;
    virtual void setAScanClientSuspended(std::uint32_t handle, bool suspended) = 0;
};

class BScan : public ZENTBScanDataSource {
public:
    std::uint32_t getNumberOfBScans() final { return getBScanCount(); }
    std::uint32_t addClient() final { return addBScanClient(); }
    void removeClient(std::uint32_t handle) final { removeBScanClient(handle); }
    void setClientSuspended(std::uint32_t handle, bool suspended) final { setBScanClientSuspended(handle, suspended); }

    // The B-scan positions (U extent) of the source.
    virtual std::uint32_t getBScanCount() = 0;
    virtual std::uint32_t addBScanClient() = 0;
    virtual void removeBScanClient(std::uint32_t handle) = 0;
    virtual void setBScanClientSuspended(std::uint32_t handle, bool suspended) = 0;
};

class CScan : public ZENTCScanDataSource {
public:
    std::uint32_t addClient() final { return addCScanClient(); }
    void removeClient(std::uint32_t handle) final { removeCScanClient(handle); }
    void setClientSuspended(std::uint32_t handle, bool suspended) final { setCScanClientSuspended(handle, suspended); }

    virtual std::uint32_t addCScanClient() = 0;
    virtual void removeCScanClient(std::uint32_t handle) = 0;
    virtual void setCScanClientSuspended(std::uint32_t handle, bool suspended) = 0;
};

} // namespace ZENTGenericDataSourceParts

class ZENTGenericDataSource : public ZENTGenericDataSourceParts::AScan,
                              public ZENTGenericDataSourceParts::BScan,
                              public ZENTGenericDataSourceParts::CScan {
public:
    ZENTGenericDataSource() = default;
    ~ZENTGenericDataSource() override = default;

    ZENTGenericDataSource(const ZENTGenericDataSource&) = delete;
    ZENTGenericDataSource& operator=(const ZENTGenericDataSource&) = delete;

    // The listener that receives what the source produces; null for none.
    void setListener(ZENTGenericDataSourceListener* listener) { m_listener = listener; }
    ZENTGenericDataSourceListener* getListener() const { return m_listener; }

private:
    ZENTGenericDataSourceListener* m_listener = nullptr; // not owned
};
