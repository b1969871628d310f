/*
 * Constructing the registry fills it, by passing itself to addProductClassRows.
 */
#include "ZENTGlobalClassFactoryMFC.h"

#include "ZENTVQProgramClassRows.h"

ZENTGlobalClassFactoryMFC::ZENTGlobalClassFactoryMFC()
{
    addProductClassRows(*this);
}
