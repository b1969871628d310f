/*
 * Gives the abstract 3-D renderer its defaulted constructor and destructor out of line.
 */
#include "ZENTRenderer3D.h"

ZENTRenderer3D::ZENTRenderer3D() = default;

ZENTRenderer3D::~ZENTRenderer3D() = default;
