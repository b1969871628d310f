#pragma once

// A list of colour-map names with their library indices, the contents of a
// map selector: rebuilt from the colour-map library, keeping the maps
// offered for the metrics asked for (time of flight, amplitude), and the
// default map only when asked. The names are a sequence a text dial shows;
// positions in it lead back to library indices.
//
// Reads the library given at construction (not owned). User-interface
// thread only.

#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTVQProgrammableColourLUTFactorySingleton;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQCMapNameStringsIndexNotFound, ZENTException, "ZENTExceptionVQCMapNameStringsIndexNotFound")

class ZENTVQCMapNameStrings : public ZENTObject {
public:
    // Over the program's colour-map library.
    ZENTVQCMapNameStrings();
    explicit ZENTVQCMapNameStrings(ZENTVQProgrammableColourLUTFactorySingleton* library);
    ~ZENTVQCMapNameStrings() override = default;

    // Lists, in library order, every map from 0 (includeDefault) or 1 that
    // is offered for time of flight (when includeTimeOfFlight) or for
    // amplitude (when includeAmplitude).
    void rebuild(bool includeTimeOfFlight, bool includeAmplitude, bool includeDefault);

    // The names; the first getCount are the list's (the sequence is sized
    // to the library's maps at the last rebuild).
    const ZENTSequence<ZENTString>& getNames() const { return m_names; }
    std::uint32_t getCount() const { return m_count; }
    // Of position i; ZENTExceptionSequenceInvalidIndex from getCount on.
    ZENTString getName(std::uint32_t position) const;
    std::uint32_t getMapIndex(std::uint32_t position) const;
    // The position of library map m; ZENTExceptionVQCMapNameStringsIndexNotFound
    // when the list does not hold it.
    std::uint32_t getPosition(std::uint32_t map) const;
    // The same without throwing, for callers to whom an unlisted map is an
    // ordinary case (a view's map its metric does not offer): false, and
    // position untouched, when the list does not hold it. An exception
    // writes an error line as it is made, so a lookup expected to miss
    // must not make one.
    bool findPosition(std::uint32_t map, std::uint32_t& position) const;
    // Lists library map m too, at its place in library order, when the
    // last rebuild left it out for its metrics: a view keeps showing the
    // map it uses even where its metric does not offer that map. False,
    // and the list unchanged, when the library does not hold m.
    bool include(std::uint32_t map);

private:
    void checkPosition(std::uint32_t position) const;

    ZENTVQProgrammableColourLUTFactorySingleton* m_library; // not owned
    std::uint32_t m_count = 0;
    ZENTSequence<ZENTString> m_names;
    ZENTSequence<std::uint32_t> m_mapIndices;
};
