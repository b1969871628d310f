#pragma once

// The identity shared by every source of scan data: the acquisition board,
// whose data is being acquired, and the data stores of recorded scans. The
// A-scan, B-scan and C-scan source interfaces derive from it virtually, so
// that a source offering all three kinds (ZENTGenericDataSource) holds it
// once. No data, no locking: the implementations guard themselves.

#include "ZENTString.h"

class ZENTDataSource {
public:
    virtual ~ZENTDataSource() = default;

    // True for the acquisition board, false for a data store.
    virtual bool getIsLive() const = 0;
    // The board's display name, or a data store's scan name.
    virtual const ZENTString& getName() const = 0;

protected:
    ZENTDataSource() = default;
    ZENTDataSource(const ZENTDataSource&) = default;
    ZENTDataSource& operator=(const ZENTDataSource&) = default;
};
