#pragma once

// The scan configuration of the current set-up: the part file (".qini") and
// the probe file (".tini") that the scan-setup wizard keeps beside a settings
// file of its folder tree, and the values derived from them (position-capture
// device, grid pitch, scan-area defaults, probe and encoder settings, the
// part's quad meshes, transforms and calibration points).
//
// ZENTVQConfigIniFile is a light handle: any number may exist, and all share
// one process-wide ConfigSingleton that owns the two loaded ZENTINIFile
// objects. A handle's load re-reads the files only when it is given a name
// other than the last one loaded by any handle, and tells its own caller
// whether the name differs from the one that handle accepted last. A name
// counts as loaded only once its load has completed: after a load that
// raised, the same name reads the files again.
//
// The application makes the shared configuration during its initialisation
// (ConfigSingleton::getInstance) and deletes it at shutdown (destroyInstance),
// after every handle has gone.
//
// Threads: nothing here locks. load and clear replace the shared files and
// must not run while any other thread uses the configuration; the getters
// read the shared files, each of which is guarded by its own mutex.

#include "ZENTINIFile.h"
#include "ZENTObject.h"
#include "ZENTRect2.h"
#include "ZENTSequence.h"
#include "ZENTSingletonT.h"
#include "ZENTString.h"

#include "SimpleArithmeticParser.h"
#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"

#include <cstdint>
#include <string>
#include <vector>

class ZENTVQConfigIniFile : public ZENTObject {
public:
    // Position-capture device codes, from the probe file's [PositionCapture]
    // Device ("encoder", "arm", "2DEncoder", "RIP", "1DTest", exact case).
    enum Device : std::int32_t { encoder = 0, arm = 1, twoDEncoder = 2, rip = 3, oneDTest = 4 };

    // Never the name of a file: loading it makes the next load of any file
    // name read both files again.
    static const ZENTString reloadNowName;

    // Remembers the last name it accepted.
    class NameChecker : public ZENTObject {
    public:
        NameChecker() = default;
        ~NameChecker() override = default;

        // False for an empty name and for the name accepted last (nothing
        // changes). Otherwise the name becomes the last one and the result is
        // true, except for reloadNowName, which is remembered but refused.
        bool check(const ZENTString& name);
        // Whether check would take name as new (true for reloadNowName too),
        // without changing anything.
        bool getIsNew(const ZENTString& name) const;
        // Forgets the last name, so that check accepts any name again.
        void forget();

    private:
        ZENTString lastName;
    };

    // The configuration shared by every handle.
    class ConfigSingleton : public ZENTSingletonT<ConfigSingleton> {
    public:
        ~ConfigSingleton() override;

        ConfigSingleton(const ConfigSingleton&) = delete;
        ConfigSingleton& operator=(const ConfigSingleton&) = delete;

        using ZENTSingletonT<ConfigSingleton>::getInstance;
        // Deletes the shared configuration, with both files, when it exists.
        static void destroyInstance();

        // Reads the part and probe files that the wizard derives from the
        // settings file fileName, unless fileName is empty or is the name
        // loaded last. Raises a ZENTException when a file cannot be read,
        // the device is unknown, the mapping library cannot measure the
        // part's quad files or a path is too long (over 511 UTF-8 bytes);
        // the configuration is then partly loaded and no name counts as
        // loaded.
        void load(const ZENTString& fileName);
        // Forgets both files and the values derived from them; the name
        // loaded last, the element pitch and the device stay.
        void clear();

        ZENTINIFile* getPartFile() const { return partFile; }
        ZENTINIFile* getProbeFile() const { return probeFile; }
        ZENTString getPartFileName() const { return partFileName; }
        ZENTString getProbeFileName() const { return probeFileName; }

        double getPitch() const { return pitch; }
        double getElementPitch() const { return elementPitch; }
        bool getInvertArray() const { return invertArray; }
        std::int32_t getFirstTransducerIndex() const { return firstTransducerIndex; }
        std::int32_t getDefaultUSize() const { return defaultUSize; }
        std::int32_t getDefaultVSize() const { return defaultVSize; }
        std::int32_t getPositionCaptureDevice() const { return positionCaptureDevice; }

    private:
        friend class ZENTSingletonT<ConfigSingleton>;
        ConfigSingleton();

        void releaseFiles();
        // A new read-only INI file object for path, loaded; raises "File
        // <path> not found" when it cannot be read (the object is kept in
        // slot all the same, holding what could be read).
        static void loadFile(ZENTINIFile*& slot, const std::string& path);
        void readFiles(const std::string& settingsPath);
        void decideDevice();
        void readDeviceValues();
        void readProbeValues();

        ZENTINIFile* partFile = nullptr; // owned
        ZENTINIFile* probeFile = nullptr; // owned
        NameChecker nameChecker;
        ZENTString probeFileName;
        ZENTString partFileName;
        double pitch = 0.0;
        // Until the first completed load: the default of a probe file
        // without [Probe] ElementPitch, and the encoder.
        double elementPitch = 0.8;
        bool invertArray = false;
        std::int32_t firstTransducerIndex = 0;
        std::int32_t defaultUSize = 0;
        std::int32_t defaultVSize = 0;
        std::int32_t positionCaptureDevice = encoder;
    };

    ZENTVQConfigIniFile();
    ~ZENTVQConfigIniFile() override;

    ZENTVQConfigIniFile(const ZENTVQConfigIniFile&) = delete;
    ZENTVQConfigIniFile& operator=(const ZENTVQConfigIniFile&) = delete;

    // Loads the shared configuration (what it raises passes on, leaving this
    // handle unchanged); true when this handle has not accepted fileName
    // before, that is when the configuration may differ from the one this
    // handle saw last.
    bool load(const ZENTString& fileName);
    void clear();

    std::int32_t getPositionCaptureDevice() const;
    double getPitch() const;
    double getElementPitch() const;
    bool getInvertArray() const;
    std::int32_t getFirstTransducerIndex() const;
    ZENTString getTiniFileName() const;
    ZENTString getQiniFileName() const;

    // 0 for [Probe] Type "array", 1 for "multiTransducer", 2 without a probe
    // file; any other type raises "[Probe] Type invalid key of <type>".
    std::uint32_t getProbeType() const;
    // 0 to 3 for an aperture of 8, 16, 24 or 32 elements; any other aperture
    // (0 without a probe file) raises.
    std::uint32_t getApertureSizeCode() const;
    // The [ProbeXDisplacement] X<i> of every element; false (displacements
    // untouched) without a probe file or without X0.
    bool getProbeXDisplacements(ZENTSequence<int>& displacements) const;
    // The scan area in grid cells, from [TwoD] of the part file (arm) or the
    // probe file (other devices). Empty without the file, and while the
    // pitch is 0 (the encoder), for which no cell size exists. Quotients
    // beyond 32 bits are clamped.
    ZENTRect2 getScanArea() const;

    // One key each; the default without the file, the INI file's exception
    // when the file lacks the key or its section.
    std::uint32_t getApertureSize() const;
    std::uint32_t getNumberOfElements() const;
    bool getIsPingPongEnabled() const;
    double getMaximumDistance() const;
    double getMinimumAngle() const;
    std::uint32_t getTriggerEncoderIndex() const;
    std::uint32_t getTriggerEncoderClicksPerMetre() const;
    bool getTriggerEncoderReverseDirection() const;
    std::uint32_t getSecondaryAxisEncoderIndex() const;
    std::uint32_t getSecondaryAxisEncoderClicksPerMetre() const;
    bool getSecondaryAxisEncoderReverseDirection() const;
    bool getFlipUAxis() const;
    bool getFlipVAxis() const;

    // Part and arm sections (ZENTVQConfigIniFilePartSections.cpp). Quad file
    // n (from 0) is the section QuadFile<n + 1>, and for n = 0 the section
    // QuadFile when QuadFile1 is missing, the numbering of the mapping
    // library; a section counts when it holds at least one key. Calibration
    // set p (from 0) is PartCalibrationPoints<p + 1>, and for p = 0
    // PartCalibrationPoints when PartCalibrationPoints1 is missing, the
    // numbering of the arm calibration. Without the file a member returns 0
    // or false and writes nothing (getPartSearchParameters writes its
    // defaults); a key missing from a section found present raises the INI
    // file's exception.
    std::uint32_t getNumberOfQuadFiles() const;
    // The part file's folder + "\" + Name.
    bool getQuadFileName(std::uint32_t index, ZENTString& path) const;
    // False (flip = false) when the section lacks the key.
    bool getQuadFileFlipNormals(std::uint32_t index, bool& flip) const;
    bool getQuadFileFlipUAxis(std::uint32_t index, bool& flip) const;
    bool getQuadFileFlipVAxis(std::uint32_t index, bool& flip) const;
    // The offset and size of quad file index in the common grid. The offsets
    // are expressions over the variables q<k>eu, q<k>ev (sizes of every quad
    // file) and q<k>ou, q<k>ov (offsets of the ones before), built once per
    // accepted load and kept in this handle. False without a part file. An
    // index beyond the list, an expression that names an unknown variable,
    // divides by zero or is over 63 UTF-8 bytes, and a quad file whose header
    // cannot be read raise a ZENTException.
    bool getQuadFileRect(std::uint32_t index, ZENTRect2& rect);
    // Counts of the sections PartLocalToArmGlobal<a + 1>1<n + 1> (part
    // positions of arm position a) and PartLocalToArmGlobal<n + 1>1<p + 1>
    // (arm positions of part position p) holding TranslationX; the plain
    // PartLocalToArmGlobal may stand for n = 0.
    std::uint32_t getNumberOfPartTransforms(std::uint32_t armPosition) const;
    std::uint32_t countPartLocalToArmGlobalFirst(std::uint32_t partPosition) const;
    // The section PartLocalToArmGlobal<a + 1><m + 1><p + 1>: rotation about
    // X, then Y, then Z (degrees in the file), translation and rotation
    // origin.
    bool getPartLocalToArmGlobal(std::uint32_t armPosition, std::uint32_t middle, std::uint32_t partPosition,
        ZENT::Geometry::ThreeDimensional::AffineMap& transform,
        ZENT::Geometry::ThreeDimensional::Point& rotationOrigin) const;
    // Sections ArmLocalTipToActiveLocalCentre<n + 1> of the probe file
    // holding RotationAngleX (the plain name may stand for n = 0); 0 while
    // no part file is loaded.
    std::uint32_t getNumberOfArmLocalTipTransforms() const;
    bool getArmLocalTipToActiveLocalCentre(std::uint32_t index, ZENT::Geometry::ThreeDimensional::LinearMap& rotation,
        ZENT::Geometry::ThreeDimensional::Vector& translation) const;
    // Whether calibration set 0 has its section.
    bool getHasPartCalibrationPoints() const;
    // x<q>, y<q>, z<q> of calibration set p; false when its section is
    // missing or lacks x0.
    bool getPartCalibrationPoint(std::uint32_t p, std::uint32_t q, double& x, double& y, double& z) const;
    // Part<p>Tilt a, b, c, d (p from 0); true only when all four are present.
    bool getPartTilt(std::uint32_t p, double& a, double& b, double& c, double& d) const;
    // Part<p>MaxDoNMoreTimes; absent keys give 0, 4 and false; true only
    // when all three are present.
    bool getPartSearchParameters(std::uint32_t p, std::uint32_t& maxDoNMoreTimes, std::uint32_t& searchDivideByNTimes,
        bool& isEnableFlipAngle) const;

private:
    // Builds quadFileVariables from the part file on disk; the cache is
    // replaced only when every variable could be built.
    void buildQuadFileVariables();

    NameChecker nameChecker;
    ConfigSingleton* config; // shared, not owned
    SimpleArithmeticParser<int>::Variables quadFileVariables;
};
