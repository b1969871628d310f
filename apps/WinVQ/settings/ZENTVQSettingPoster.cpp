#include "ZENTVQSettingPoster.h"

#include "ZENTVQApplicationMessage.h"

#include <memory>

void ZENTVQSettingPoster::post(const ZENTVQSetting& setting)
{
    auto message = std::make_unique<ZENTVQApplicationMessage>();
    message->setSetting(setting);
    // From here on the message is the user-interface thread's (or, when it
    // is refused, freed by post).
    message.release()->post();
}
