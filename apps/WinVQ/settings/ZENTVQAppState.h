#pragma once

// The application sphere's state, once, in instance 1: the application's
// commands (NewCScan, NewTScan, Load, Save, Close, Logon), the logged-on
// user's name, the acquisition board's events (Tarnelevt) and the running
// program's identity: its version (5.1.34) and the build stamp (VersionId),
// a number of seconds made from the build's date and time. Unlike the other
// sphere states it defines its own settings; no master is needed. Its init
// writes the start-up line "Running with version ... screen res WxH" to the
// system log at level 6.
//
// Made through the class factory by the application sphere, which sets
// instance 1 and calls init. Destroyed with the sphere, leaving the
// registry. User-interface thread.

#include "ZENTClassKey.h"
#include "ZENTString.h"
#include "ZENTVQSphereBlock.h"
#include "ZENTVQState.h"

#include <cstdint>

class ZENTVQAppState : public ZENTVQState {
public:
    static constexpr ZENTVQSphereBlock block { "App", 70126, 70164, 70138 };
    static constexpr std::int32_t versionMajor = 5;
    static constexpr std::int32_t versionBranch = 1;
    static constexpr std::int32_t versionMinor = 34;

    ZENTVQAppState() = default;
    ~ZENTVQAppState() override;

    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return block.suggestAllFlagIndex; }

    // "v5.1.34" once initialised; empty before.
    const ZENTString& getVersionString() const { return m_versionText; }
    // The version text, a blank and "revision 3722 **LOCALLY MODIFIED**".
    void getFullVersionText(ZENTString& text) const;

    // The stamp of a build on date ("Sep  8 2010": month name, day padded
    // to two characters, year) at time ("15:25:23"): seconds counted from
    // 2000 with 31-day months and 12-month years, modulo 2^32. A month name
    // that is none of Jan to Dec counts as month 12; a field missing from a
    // short text counts as 0.
    static std::uint32_t computeBuildStamp(const char* date, const char* time);
    // The stamp of this build.
    static std::uint32_t getBuildStamp();
    // This build's date and time texts: the compiler's, unless the build
    // gave fixed ones (WINVQ_BUILD_DATE and WINVQ_BUILD_TIME).
    static const char* getBuildDate();
    static const char* getBuildTime();

private:
    ZENTString m_versionText;
};
ZENT_CLASS_KEY(ZENTVQAppState)
