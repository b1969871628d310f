/*
 * Passes the arm position maps' calls on to the program-wide objects behind them: the probe unfold
 * singleton, the 3-D intersection record or the memory trace. Each method is a single call that
 * hands its arguments over unchecked and gives back the result as it comes. What a call does with
 * bad input is therefore settled by the object behind it.
 */
#include "ZENTVQArmMapServicesImpl.h"

#include "ZENTMemoryTrace.h"
#include "ZENTMemoryTraceDump.h"
#include "ZENTVQPositionDevice3DIntersectionDataSingleton.h"
#include "ZENTVQProbeUnfoldSingleton.h"

namespace {

// Asks for the instance on every call, so no reference is kept here between calls; getInstance
// must give a non-null pointer, since it is dereferenced at once.
ZENTVQProbeUnfoldSingleton& binding()
{
    return *ZENTVQProbeUnfoldSingleton::getInstance();
}

} // namespace

void ZENTVQArmMapServicesImpl::initialise()
{
    binding().init();
}

void ZENTVQArmMapServicesImpl::load(const ZENTString& name)
{
    binding().load(name);
}

void ZENTVQArmMapServicesImpl::resetSearch()
{
    binding().resetSearch();
}

void ZENTVQArmMapServicesImpl::flushArmQueue()
{
    binding().flushArmQueue();
}

std::uint32_t ZENTVQArmMapServicesImpl::getNumberOfCoordinatesInQueue()
{
    return binding().getNumberOfCoordinatesInQueue();
}

bool ZENTVQArmMapServicesImpl::getNextCoordinate(std::int32_t* uIndices, std::int32_t* vIndices, double* distances,
    double* angles, ProbeUnfoldIntersectionRecord* records, std::int32_t capacity, std::uint32_t* timeStamp,
    bool* isNear, double* travelled)
{
    return binding().getNextCoordinate(
        uIndices, vIndices, distances, angles, records, capacity, timeStamp, isNear, travelled);
}

void ZENTVQArmMapServicesImpl::resetConnectionToCom()
{
    binding().resetConnectionToCom();
}

void ZENTVQArmMapServicesImpl::prepareForNewScan()
{
    binding().prepareForNewScan();
}

bool ZENTVQArmMapServicesImpl::setNewArmPosition(std::int32_t index)
{
    return binding().setNewArmPosition(index);
}

bool ZENTVQArmMapServicesImpl::setNewProbePosition(std::int32_t index)
{
    return binding().setNewProbePosition(index);
}

bool ZENTVQArmMapServicesImpl::setNewPartPosition(std::int32_t index)
{
    return binding().setNewPartPosition(index);
}

std::uint32_t ZENTVQArmMapServicesImpl::getNumberOfCoordinatesTaken()
{
    // A static function of the singleton class, so this call needs no instance from binding().
    return ZENTVQProbeUnfoldSingleton::getNumberOfCoordinatesTaken();
}

void ZENTVQArmMapServicesImpl::setIntersection(double distance, double angle)
{
    // The temporary singleton object lives until the end of the statement, so it still exists
    // while the record is changed.
    ZENTVQPositionDevice3DIntersectionDataSingleton().getData()->setIntersection(distance, angle);
}

void ZENTVQArmMapServicesImpl::setIntersectionInvalid()
{
    ZENTVQPositionDevice3DIntersectionDataSingleton().getData()->setIsValid(false);
}

void ZENTVQArmMapServicesImpl::appendToTrace(const ZENTString& line)
{
    appendToMemoryTrace(line);
}

void ZENTVQArmMapServicesImpl::saveTrace(const ZENTString& fileName)
{
    saveMemoryTrace(fileName);
}
