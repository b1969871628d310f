#include "ProgressListener.h"

#include "ProgressTerminator.h"

namespace ZENT {

ProgressListener::~ProgressListener() = default;

ProgressTerminator::~ProgressTerminator() = default;

} // namespace ZENT
