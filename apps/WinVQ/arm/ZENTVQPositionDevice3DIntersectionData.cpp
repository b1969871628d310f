/*
 * Guards the coordinate pair with a mutex made by the class factory, while the valid flag is read
 * and written without it.
 */
#include "ZENTVQPositionDevice3DIntersectionData.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"

ZENTVQPositionDevice3DIntersectionData::ZENTVQPositionDevice3DIntersectionData()
    : m_lock(createFromClassFactory<ZENTMutex>(globalClassFactory))
{
}

ZENTVQPositionDevice3DIntersectionData::~ZENTVQPositionDevice3DIntersectionData()
{
    delete m_lock;
}

void ZENTVQPositionDevice3DIntersectionData::setIntersection(const double& u, const double& v)
{
    ZENTMutexLock lock(m_lock, -1);
    m_u = u;
    m_v = v;
    // Set after both values are stored, so a reader that sees true from this call then gets this
    // pair or a later one.
    m_valid.store(true);
}

void ZENTVQPositionDevice3DIntersectionData::getIntersection(double& u, double& v)
{
    ZENTMutexLock lock(m_lock, -1);
    u = m_u;
    v = m_v;
}

bool ZENTVQPositionDevice3DIntersectionData::getIsValid() const
{
    return m_valid.load();
}

void ZENTVQPositionDevice3DIntersectionData::setIsValid(bool isValid)
{
    m_valid.store(isValid);
}
