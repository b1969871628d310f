#include "ZENTVQStateMediator.h"

#include "ZENTClassFactory.h"
#include "ZENTGroupMediatorExceptions.h"
#include "ZENTString.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQState.h"

namespace {

// One raised mark: the index and the instance whose state holds it.
struct Mark {
    ZENTVQSettingIndex index = 0;
    std::int32_t instance = 0;
};

// The class-wide stack of marks, in the order the mediations started.
struct Marks {
    ZENTSequence<Mark> list { std::uint32_t(1) };
    std::uint32_t count = 0;
    // Marks below it were raised before the running outermost mediation
    // began (by a commit it interrupted); its discard keeps them.
    std::uint32_t floor = 0;
};

Marks& getMarks()
{
    static Marks marks;
    return marks;
}

// Lowers a mark's temporary flag in its state; the temporary setting stays.
// A state that has gone since has nothing left to clear. Never throws: it
// runs while exceptions leave a mediation.
void lowerMark(const Mark& mark) noexcept
{
    try {
        const ZENTVQSetting specifier(mark.instance);
        if (specifier.hasState(mark.index)) {
            specifier.findState(mark.index)->clearTemporarySetting(mark.index);
        }
    } catch (ZENTException* e) {
        delete e;
    }
}

// The discard floor of an outermost mediation, put back on every way out.
class MarkFloorScope {
public:
    MarkFloorScope(Marks& marks, bool outermost)
        : m_marks(marks)
        , m_previous(marks.floor)
        , m_outermost(outermost)
    {
        if (outermost) {
            marks.floor = marks.count;
        }
    }
    ~MarkFloorScope()
    {
        if (m_outermost) {
            m_marks.floor = m_previous;
        }
    }
    MarkFloorScope(const MarkFloorScope&) = delete;
    MarkFloorScope& operator=(const MarkFloorScope&) = delete;

private:
    Marks& m_marks;
    std::uint32_t m_previous;
    bool m_outermost;
};

} // namespace

ZENTVQStateMediator::ZENTVQStateMediator()
    : m_section(createFromClassFactory<ZENTCriticalSection>(globalClassFactory))
{
}

ZENTVQStateMediator::~ZENTVQStateMediator() = default;

std::uint32_t ZENTVQStateMediator::getTemporaryCount()
{
    return getMarks().count;
}

void ZENTVQStateMediator::checkReady()
{
    if (m_sphereInstanceIndex == 0) {
        throw new ZENTExceptionVQStateMediatorMissingSphereInstanceIndex;
    }
}

bool ZENTVQStateMediator::makeTemporary(const ZENTVQSetting& setting)
{
    const ZENTVQSettingIndex index = setting.getSettingIndex();
    ZENTVQState* state = setting.findState(index);
    if (state->hasTemporarySetting(index)) {
        return false;
    }
    Marks& marks = getMarks();
    if (marks.count == marks.list.getSize()) {
        marks.list.setSize(ZENTSequence<Mark>::doubleSize);
    }
    state->setTemporarySetting(setting);
    marks.list[marks.count] = Mark { index, setting.getInstanceIndex() };
    ++marks.count;
    return true;
}

bool ZENTVQStateMediator::mediate(const ZENTVQSetting& setting)
{
    ZENTCriticalSectionLock lock(m_section.get());
    Marks& marks = getMarks();
    const bool outermost = !getIsMediating();
    MarkFloorScope floor(marks, outermost);
    if (!makeTemporary(setting)) {
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            ZENTString fullName;
            setting.getFullName(fullName, setting.getSettingIndex());
            log->log(6, u"ZENTVQStateMediator::mediate setting %s is already temp\n", fullName);
        }
        return false;
    }
    // A nested mediation that does not end accepted takes its own mark
    // away; the outermost one's marks go with its commit or discard.
    struct OwnMark {
        const ZENTVQSetting& setting;
        bool keep;
        ~OwnMark()
        {
            if (!keep) {
                clearMarkOf(setting);
            }
        }
    } own { setting, outermost };
    const bool accepted = ZENTAntePostMediateNotifyMirroringGroupMediator<ZENTVQSetting>::mediate(setting);
    if (accepted) {
        own.keep = true;
        if (outermost) {
            clearMarksDownTo(marks.floor);
        }
    }
    return accepted;
}

void ZENTVQStateMediator::commitNext()
{
    Marks& marks = getMarks();
    if (marks.count > 0) {
        --marks.count;
        lowerMark(marks.list[marks.count]);
    }
    ZENTAntePostMediateNotifyMirroringGroupMediator<ZENTVQSetting>::commitNext();
}

void ZENTVQStateMediator::discardAll()
{
    ZENTAntePostMediateNotifyMirroringGroupMediator<ZENTVQSetting>::discardAll();
    clearMarksDownTo(getMarks().floor);
}

void ZENTVQStateMediator::clearMarksDownTo(std::uint32_t count)
{
    Marks& marks = getMarks();
    while (marks.count > count) {
        --marks.count;
        lowerMark(marks.list[marks.count]);
    }
}

void ZENTVQStateMediator::clearMarkOf(const ZENTVQSetting& setting)
{
    Marks& marks = getMarks();
    for (std::uint32_t k = marks.count; k > 0; --k) {
        const Mark mark = marks.list[k - 1];
        if (mark.index == setting.getSettingIndex() && mark.instance == setting.getInstanceIndex()) {
            marks.list.removeAt(k - 1);
            --marks.count;
            lowerMark(mark);
            return;
        }
    }
}
