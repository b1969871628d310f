/*
 * Defines the abstract texture's defaulted constructor and destructor outside the header.
 */
#include "ZENTTexture3D.h"

ZENTTexture3D::ZENTTexture3D() = default;

ZENTTexture3D::~ZENTTexture3D() = default;
