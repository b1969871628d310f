#pragma once

// The mediator of one sphere's state block. While a setting is mediated it
// is the temporary setting of its index in the state that holds it (found
// through the setting's own instance), so participants reading with the
// use-temporary flag see the proposed value; an index that is temporary
// already (its mediation is running, or it was accepted and waits for the
// commit) is refused with a notice in the system log. Each mediator holds a
// critical section of its own, made through the class factory, across its
// mediate, commit included.
//
// The temporary marks form one class-wide stack shared by every state
// mediator. A commit step clears the newest mark before it commits the
// newest entry; a discard clears the marks raised since the outermost
// mediation began. A nested mediation that is refused clears its own mark
// at once (so the index may be mediated again, after arbitration for
// instance), and an accepted outermost mediation ends with none of its
// marks left. Each mark is cleared in the state of the instance that raised
// it.
//
// Life: construct (through the class factory); setSphereInstanceIndex;
// checkReady; setRange; connect the roles (see ZENTGroupMediator).
// Threads: the user-interface thread only; the class-wide stack is not
// locked.

#include "ZENTAntePostMediateNotifyMirroringGroupMediator.h"
#include "ZENTClassKey.h"
#include "ZENTCriticalSection.h"
#include "ZENTObject.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQSetting.h"

#include <cstdint>

class ZENTVQStateMediator : public ZENTObject, public ZENTAntePostMediateNotifyMirroringGroupMediator<ZENTVQSetting> {
public:
    ZENTVQStateMediator();
    ~ZENTVQStateMediator() override;

    // Makes the setting the temporary setting of its index in its state and
    // raises the index's mark; false, changing nothing, when the index is
    // temporary already. Throws what ZENTVQSetting::findState throws (an
    // instance of 0, an index no state holds).
    virtual bool makeTemporary(const ZENTVQSetting& setting);

    // Under the critical section: makeTemporary, then the post-mediate
    // mediation; an index temporary already is refused with the notice
    // "ZENTVQStateMediator::mediate setting %s is already temp\n" (the full
    // name) and nothing is asked or recorded.
    bool mediate(const ZENTVQSetting& setting) override;

    // Throws ZENTExceptionVQStateMediatorMissingSphereInstanceIndex while the
    // sphere instance index is 0.
    void checkReady() override;
    void commitNext() override;
    void discardAll() override;

    void setSphereInstanceIndex(std::int32_t index) { m_sphereInstanceIndex = index; }
    std::int32_t getSphereInstanceIndex() const { return m_sphereInstanceIndex; }

    // Marks raised over all state mediators.
    static std::uint32_t getTemporaryCount();

private:
    // Clears marks, newest first, until count marks are left.
    static void clearMarksDownTo(std::uint32_t count);
    // Clears the mark of the setting's index and instance, wherever it is
    // in the stack.
    static void clearMarkOf(const ZENTVQSetting& setting);

    ZENTSmartPointer2<ZENTCriticalSection> m_section;
    std::int32_t m_sphereInstanceIndex = 0;
};
ZENT_CLASS_KEY(ZENTVQStateMediator)
