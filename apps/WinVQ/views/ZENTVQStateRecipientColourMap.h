#pragma once

// The colour-map sphere's in-mediation consequences. As soon as the
// participants have accepted
//   - the view whose colour map is edited (ColourMap.ColourMapView: 0 the
//     B-scan view, 1 to 4 the C-scan views, 5 the T-scan view), it suggests
//     the active colour-map slot (ColourMap.ActiveIndex) of that view's
//     colour-map parameter; a view whose state the instance lacks suggests
//     nothing, a view above 5 throws
//     ZENTExceptionVQStateRecipientColourMapBadView;
//   - the deletion of colour map d (ColourMap.DelCMap), it moves every
//     view's colour map (ColourMap.CMOScheme00 to 98) that was d to map 0
//     and every later map one down, so that views keep their maps under the
//     new numbers.
// The sphere connects it with addGroupRecipient and addSuggester to its
// negotiator, so the suggestions are committed with the change. A refused
// suggestion throws ZENTExceptionVQStateRecipientColourMapSuggestFail.
// Owned by the colour-map sphere; user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>

class ZENTVQColourMapParameter;
class ZENTVQProgrammableColourLUTFactorySingleton;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateRecipientColourMapSuggestFail, ZENTException,
    "ZENTExceptionVQStateRecipientColourMapSuggestFail")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateRecipientColourMapBadView, ZENTException, "ZENTExceptionVQStateRecipientColourMapBadView")

class ZENTVQStateRecipientColourMap : public ZENTObject, public ZENTVQStateRecipient, public ZENTVQStateSuggester {
public:
    ZENTVQStateRecipientColourMap();
    ~ZENTVQStateRecipientColourMap() override = default;

    void accept(const ZENTVQSetting& setting) override;

private:
    void selectView(const ZENTVQSetting& setting);
    void renumberViews(const ZENTVQSetting& setting);
    // The parameter of view w; false when the instance has no state for it.
    static bool getViewParameter(std::int32_t instance, std::uint32_t view, ZENTVQColourMapParameter& parameter);
    void suggestValue(std::int32_t instance, std::int32_t index, std::int32_t unit, std::uint32_t value);

    ZENTVQProgrammableColourLUTFactorySingleton* m_library; // not owned
};
ZENT_CLASS_KEY(ZENTVQStateRecipientColourMap)
