#pragma once

// The binding of a draggable overlay to the settings of one sphere: the
// overlay is a post-mediation recipient of the sphere's negotiator, so it
// follows every committed setting (settingAccepted), and a proposer to the
// same negotiator, so that a drag turns into proposals of settings on
// every mouse motion (never suggestions: no arbitrator adjusts them, and a
// refusal is final).
//
// Every setting-bound overlay derives from a hit-testable render object
// first and from this class last. Values and logical coordinates (the
// 4096 x 4096 space of the render objects, y up) are related by an origin
// and a span in the overlay's display unit:
//   value = origin + span x coordinate / 4096
//   coordinate = (value - origin) x 4096 / span, truncated toward zero,
// computed in the kind of the left operand (integer settings divide as
// integers, doubles as doubles).
//
// Echo suppression: an overlay that must not follow the settings it
// proposes itself holds a flag across the proposal (EchoSuppression) and
// ignores every committed setting while the flag is set.
//
// Links: setNegotiator moves the proposer and the recipient link to the
// given negotiator; the destructor removes both. The negotiator is not
// owned and must outlive the links.
//
// Threads: user-interface thread. The objects are drawn on the render
// thread under the mutex of their view (setObjectsMutex); a committed
// setting repositions them under that mutex too, so that a drawing pass
// never sees a half-moved overlay. Only that mutex is taken here (it is
// re-entrant, and a caller already holding it, a drag or a rebuild of the
// overlays, keeps its lock order).

#include "ZENTVQSetting.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTValue.h"

#include <cstdint>

class ZENTGaussianColourLUT;
class ZENTMutex;
class ZENTVQStateNegotiator;

class ZENTVQRenderPrimitiveValueSettingMap : public ZENTVQStateRecipient, public ZENTVQStateProposer {
public:
    // The size of the logical space along each axis.
    static constexpr std::int32_t coordinateSpan = 4096;

    ZENTVQRenderPrimitiveValueSettingMap() = default;
    // Removes both links when a negotiator is set; nothing otherwise.
    ~ZENTVQRenderPrimitiveValueSettingMap() override;
    ZENTVQRenderPrimitiveValueSettingMap(const ZENTVQRenderPrimitiveValueSettingMap&) = delete;
    ZENTVQRenderPrimitiveValueSettingMap& operator=(const ZENTVQRenderPrimitiveValueSettingMap&) = delete;

    // A committed setting of the negotiator: settingAccepted, under the
    // objects' mutex when one is set.
    void accept(const ZENTVQSetting& setting) override;
    // How the overlay follows the committed settings.
    virtual void settingAccepted(const ZENTVQSetting& setting) = 0;

    // Unlinks from the negotiator set before (if any), then links the
    // proposer and the recipient to this one. A null negotiator only
    // unlinks.
    void setNegotiator(ZENTVQStateNegotiator* negotiator);
    ZENTVQStateNegotiator* getNegotiator() const { return m_negotiator; }

    // The mutex under which the overlay is drawn and hit-tested; not owned,
    // null (no lock) at construction.
    void setObjectsMutex(ZENTMutex* mutex) { m_objectsMutex = mutex; }
    ZENTMutex* getObjectsMutex() const { return m_objectsMutex; }

    // The instance of the negotiator's sphere; 0 without a negotiator.
    std::int32_t getSphereInstanceIndex() const;

    // The coordinate of a value; false (coordinate untouched) when the span
    // is zero. Throws ZENTExceptionValueInvalidType for mixed kinds.
    static bool valueToCoordinate(
        const ZENTValue& value, const ZENTValue& origin, const ZENTValue& span, std::int32_t& coordinate);
    static ZENTValue coordinateToValue(std::int32_t coordinate, const ZENTValue& origin, const ZENTValue& span);

    // A line colour table of the overlays, made through the class factory:
    // the centre colour, 256 colours, standard deviation 119, built. The
    // caller owns it.
    static ZENTGaussianColourLUT* createLineColourTable(std::uint32_t centreColour);

protected:
    // Sets a flag for its scope; on every way out the flag is what it was
    // before (clear, unless an outer scope holds it).
    class EchoSuppression {
    public:
        explicit EchoSuppression(bool& flag)
            : m_flag(flag)
            , m_previous(flag)
        {
            m_flag = true;
        }
        ~EchoSuppression() { m_flag = m_previous; }
        EchoSuppression(const EchoSuppression&) = delete;
        EchoSuppression& operator=(const EchoSuppression&) = delete;

    private:
        bool& m_flag;
        bool m_previous;
    };

    // The stored setting of the index in the sphere's instance, converted
    // into unit. Throws what the lookup and the conversion throw.
    ZENTVQSetting readSetting(std::int32_t index, std::int32_t unit) const;
    // Proposes the value for the index in the sphere's instance and unit;
    // true when every connected mediator accepted.
    bool proposeValue(std::int32_t index, std::int32_t unit, const ZENTValue& value);

private:
    void unlink();

    ZENTVQStateNegotiator* m_negotiator = nullptr; // not owned
    ZENTMutex* m_objectsMutex = nullptr; // not owned
};
