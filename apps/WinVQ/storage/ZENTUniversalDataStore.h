#pragma once

// The interfaces of a store of several scans that composes T-scans: a sink
// and a source of generic data stores and of T-scans. All operations are
// pure; ZENTVQUniversalDataStore implements them.

#include "ZENTDataSource.h"
#include "ZENTException.h"

#include <cstdint>

class ZENTCScanParameter;
class ZENTGenericDataStore;
class ZENTTScan;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionTScanSourceInvalidCScanParameter, ZENTException, "ZENTExceptionTScanSourceInvalidCScanParameter")
ZENT_DECLARE_EXCEPTION(ZENTExceptionGenericDataSourceDataSourceInvalidGenericDataSourceIndex, ZENTException,
    "ZENTExceptionGenericDataSourceDataSourceInvalidGenericDataSourceIndex")

class ZENTGenericDataStoreDataSink {
public:
    // *out = the store at index, the stores grown to hold it.
    virtual void getGenericDataStoreForWriting(std::uint32_t index, ZENTGenericDataStore** out) = 0;
    virtual ~ZENTGenericDataStoreDataSink() = default;
    // The store at index takes a copy of store's B-scans and C-scans.
    virtual void putGenericDataStore(std::uint32_t index, ZENTGenericDataStore& store) = 0;
};

class ZENTTScanDataSink {
public:
    virtual void getTScanForWriting(const ZENTCScanParameter& parameter, ZENTTScan** out) = 0;
    virtual void getTScanForWritingByIndex(std::uint32_t index, ZENTTScan** out) = 0;
    virtual ~ZENTTScanDataSink() = default;
    virtual void putTScan(std::uint32_t index, const ZENTTScan& tScan) = 0;
};

class ZENTGenericDataStoreDataSource : public virtual ZENTDataSource {
public:
    ~ZENTGenericDataStoreDataSource() override = default;
    // target takes a copy of the B-scans and C-scans of the store at index.
    virtual void getGenericDataStore(std::uint32_t clientHandle, std::uint32_t index, ZENTGenericDataStore* target) = 0;
    virtual std::uint32_t getNumberOfGenericDataStores() = 0;
};

class ZENTTScanDataSource : public virtual ZENTDataSource {
public:
    ~ZENTTScanDataSource() override = default;
    // Copies the T-scan of parameter into out unless every client has been
    // served since the T-scans last changed.
    virtual void getTScan(std::uint32_t clientHandle, const ZENTCScanParameter& parameter, ZENTTScan* out) = 0;
    virtual bool hasTScan(const ZENTCScanParameter& parameter) = 0;
    virtual void getTScanByIndex(std::uint32_t clientHandle, std::uint32_t index, ZENTTScan* out) = 0;
    virtual std::uint32_t getNumberOfTScans() = 0;
    virtual std::uint32_t addClient() = 0;
    // Gives a client back: it no longer counts among those to be served.
    virtual void removeClient(std::uint32_t handle) = 0;
    virtual void setClientSuspended(std::uint32_t handle, bool suspended) = 0;
};

class ZENTUniversalDataSink : public ZENTGenericDataStoreDataSink, public ZENTTScanDataSink { };

class ZENTUniversalDataSource : public ZENTGenericDataStoreDataSource, public ZENTTScanDataSource { };

class ZENTUniversalDataStore : public ZENTUniversalDataSink, public ZENTUniversalDataSource { };
