#ifndef ZENTVQINSTANCESPHEREMIRRORTABLES_H
#define ZENTVQINSTANCESPHEREMIRRORTABLES_H
// The ties the instance's builders make between a view sphere and its
// partners, shared with the T-scan A/B view, which takes the same ties off
// again when it closes its companions.
#include <cstdint>

namespace ZENTVQInstanceMirrorTables {

// A sphere's own setting tied to a setting of a partner sphere.
struct MirrorPair {
    std::int32_t own;
    std::int32_t partner;
};

// The A-scan settings that follow the shared ones (the maximum of the
// A-scan delay follows the maximum of the shared probe delay).
inline constexpr MirrorPair aScanSharedMirrors[] = {
    { 2431, 170 }, // OnlineState
    { 2432, 171 }, // ApplicationState
    { 2433, 172 }, // Gain
    { 2434, 173 }, // Range
    { 2435, 174 }, // DefaultMaterialVelocity
    { 2436, 175 }, // Delay
    { 2437, 176 }, // Rectification
    { 2438, 177 }, // RepetitionRate
    { 2444, 178 }, // BScanIndex
    { 2443, 28 }, // AScanIndex
    { 2475, 1648 }, // maximum of AScanIndex
    { 2446, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 2468, 1621 }, // maximum of Delay, maximum of ProbeDelay
    { 2439, 4 }, // SampleFrequency
    { 2440, 1 }, // ProbeDelay
};

// The B-scan settings that follow the shared ones.
inline constexpr MirrorPair bScanSharedMirrors[] = {
    { 2479, 170 }, // OnlineState
    { 2506, 28 }, // AScanIndex
    { 2582, 1648 }, // maximum of AScanIndex
    { 2480, 171 }, // ApplicationState
    { 2481, 172 }, // Gain
    { 2482, 173 }, // Range
    { 2485, 178 }, // BScanIndex
    { 2495, 181 }, // ColourMapView
    { 2496, 182 }, // AutoSetColourMap
    { 2497, 184 }, // CreateHistogram
    { 2498, 186 }, // CMSCP
    { 2505, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 2484, 21 }, // Normalise
};

// The colour map's look-up table and focus ranges, in the B-scan block.
inline constexpr MirrorPair bScanColourMapMirrors[] = {
    { 2509, 68026 }, // pLUT
    { 2510, 68027 }, // FocusDataMinAmp
    { 2511, 68028 }, // FocusDataMaxAmp
    { 2512, 68029 }, // FocusDataMinToF
    { 2513, 68030 }, // FocusDataMaxToF
};

// The gates settings that follow the shared ones.
inline constexpr MirrorPair gatesSharedMirrors[] = {
    { 2600, 174 }, // DefaultMaterialVelocity
    { 2594, 23 }, // DitchAScanData
    { 2595, 171 }, // ApplicationState
    { 2596, 179 }, // VWGActive
    { 2601, 4 }, // SampleFrequency
    { 2604, 173 }, // Range
    { 2603, 176 }, // Rectification
    { 2602, 175 }, // Delay
    { 2606, 783 }, // SuggestAllInProgress, SharedSuggestAllInProgress
    { 2607, 784 }, // ScheduleReGate
    { 2608, 785 }, // SoftwareGating
};

} // namespace ZENTVQInstanceMirrorTables

#endif
