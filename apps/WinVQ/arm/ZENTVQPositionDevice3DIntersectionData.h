#pragma once

// The latest point where the probe's axis met the part surface, as (u, v)
// on the flattened surface: the arm position map writes it during an arm
// scan, the C-scan view reads it to mark the point. The program keeps one,
// through ZENTVQPositionDevice3DIntersectionDataSingleton.
//
// Threads: writer and reader may be on different threads. u and v are
// stored and read together under the record's mutex; the valid flag is a
// separate atomic flag, so a reader may see the flag of one reading and the
// pair of the next.

#include <atomic>

class ZENTMutex;

class ZENTVQPositionDevice3DIntersectionData {
public:
    // Makes its mutex through the class factory.
    ZENTVQPositionDevice3DIntersectionData();
    virtual ~ZENTVQPositionDevice3DIntersectionData();

    ZENTVQPositionDevice3DIntersectionData(const ZENTVQPositionDevice3DIntersectionData&) = delete;
    ZENTVQPositionDevice3DIntersectionData& operator=(const ZENTVQPositionDevice3DIntersectionData&) = delete;

    // Stores the pair and marks it valid.
    void setIntersection(const double& u, const double& v);
    // The stored pair, whatever the valid flag says.
    void getIntersection(double& u, double& v);
    bool getIsValid() const;
    void setIsValid(bool isValid);

private:
    ZENTMutex* m_lock; // owned
    double m_u = 0.0;
    double m_v = 0.0;
    std::atomic<bool> m_valid { false };
};
