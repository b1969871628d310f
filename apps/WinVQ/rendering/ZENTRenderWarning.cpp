/*
 * Fetches the log under its own handlers, so a failure there cannot escape the noexcept function,
 * then hands the exception over.
 */
#include "ZENTRenderWarning.h"

#include "ZENTException.h"
#include "ZENTSysLogSingleton.h"

void zentLogWarningAndDelete(ZENTException* exception) noexcept
{
    ZENTSysLogSingleton* log = nullptr;
    try {
        log = ZENTSysLogSingleton::getInstance();
    } catch (ZENTException* e) {
        delete e;
    } catch (...) {
    }
    if (log == nullptr) {
        delete exception;
        return;
    }
    log->logAndDeleteException(exception);
}
